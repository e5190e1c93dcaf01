// DOS attributes when writing the extended attribute fails partway: the
// host's call is replaced in this test program so that a test can make its
// next calls fail with the errors it names; every other call is the real one.
#include <cerrno>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "support/temp_drives.h"

namespace {

std::deque<int> failures; // errno values for the next calls; 0 lets a call through

} // namespace

extern "C" int lsetxattr(const char *path, const char *name, const void *value, size_t size,
                         int flags) {
    int failure = 0;
    if (!failures.empty()) {
        failure = failures.front();
        failures.pop_front();
    }
    if (failure != 0) {
        errno = failure;
        return -1;
    }
    return static_cast<int>(syscall(SYS_lsetxattr, path, name, value, size, flags));
}

namespace {

std::string stored(const temp_drives &drives, const std::string &path) {
    char value[64];
    ssize_t length = lgetxattr(drives.host(path).c_str(), "user.DOSATTRIB", value, sizeof value);
    return length < 0 ? "(none)" : std::string(value, static_cast<size_t>(length));
}

// However the change fails, the entry keeps the mode and the attributes it
// had, also when its write bit was lifted for the moment of the change
// (refused the first time as for an ordinary user, then failing anyway).
TEST(DosAttributesFailing, AFailedChangeLeavesModeAndAttributesAsTheyWere) {
    struct {
        const char *name;
        unsigned mode;
        const char *stored;
        unsigned asked;
        std::deque<int> fail;
        int dos_error;
    } cases[] = {
        {"hidden on a read-only file, failing after the lift",
         0444,
         "0x21",
         DOS_A_RDONLY | DOS_A_ARCH | DOS_A_HIDDEN,
         {EACCES, ENOSPC},
         DOS_ENOSPC},
        {"read-only cleared, failing after the lift",
         0444,
         "0x21",
         DOS_A_ARCH,
         {EACCES, EIO},
         DOS_EIO},
        {"read-only set, the write failing", 0644, "0x20", DOS_A_RDONLY, {EIO}, DOS_EIO},
        {"refused for good",
         0444,
         "0x21",
         DOS_A_RDONLY | DOS_A_SYSTEM,
         {EACCES, EACCES},
         DOS_EACCES},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_drives drives(1);
        if (!drives.xattrs()) {
            GTEST_SKIP() << "the temporary drives keep no user extended attributes";
        }
        drives.write("C:\\file", "");
        ASSERT_EQ(lsetxattr(drives.host("C:\\file").c_str(), "user.DOSATTRIB", c.stored,
                            std::string(c.stored).size(), 0),
                  0);
        chmod(drives.host("C:\\file").c_str(), c.mode);
        failures = c.fail;
        EXPECT_EQ(dos_setfileattr("C:\\file", c.asked), 5u);
        EXPECT_EQ(dos_errno, c.dos_error);
        EXPECT_TRUE(failures.empty()) << "the write was tried fewer times than expected";
        failures.clear();
        EXPECT_EQ(drives.mode("C:\\file"), c.mode);
        EXPECT_EQ(stored(drives, "C:\\file"), c.stored);
    }
}

} // namespace
