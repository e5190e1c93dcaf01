// DOS attributes on a file system without user extended attributes. The
// host's attribute calls are replaced in this test program so that every
// one of them fails with ENOTSUP, as on such a file system.
#include <cerrno>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "support/temp_drives.h"

extern "C" {
// C linkage and the host's exact signatures let the linker bind calls by these names to the
// functions here instead of the C library's. The path, link and descriptor forms are all replaced,
// so the result does not depend on which one the library calls.
ssize_t getxattr(const char *, const char *, void *, size_t) {
    errno = ENOTSUP;
    return -1;
}
ssize_t lgetxattr(const char *, const char *, void *, size_t) {
    errno = ENOTSUP;
    return -1;
}
ssize_t fgetxattr(int, const char *, void *, size_t) {
    errno = ENOTSUP;
    return -1;
}
int setxattr(const char *, const char *, const void *, size_t, int) {
    errno = ENOTSUP;
    return -1;
}
int lsetxattr(const char *, const char *, const void *, size_t, int) {
    errno = ENOTSUP;
    return -1;
}
int fsetxattr(int, const char *, const void *, size_t, int) {
    errno = ENOTSUP;
    return -1;
}
}

namespace {

// With no stored attributes, a plain file reads as archive alone, a leading dot in the name gives
// hidden, and the host's file type gives the directory bit. The last two checks mask one bit and
// leave the others open.
TEST(DosAttributesUnsupported, ReadingFallsBackToNameAndPermission) {
    temp_drives drives;
    drives.write("C:\\plain.txt", "x");
    drives.write("C:\\.hidden", "x");
    drives.make_dir("C:\\dir");
    EXPECT_EQ(attributes_or_error("C:\\plain.txt"), unsigned{DOS_A_ARCH});
    EXPECT_EQ(attributes_or_error("C:\\.hidden") & DOS_A_HIDDEN, unsigned{DOS_A_HIDDEN});
    EXPECT_EQ(attributes_or_error("C:\\dir") & DOS_A_SUBDIR, unsigned{DOS_A_SUBDIR});
}

TEST(DosAttributesUnsupported, ArchiveHiddenAndSystemCannotChangeAndNothingDoes) {
    temp_drives drives;
    drives.write("C:\\file", "contents");
    unsigned before = drives.mode("C:\\file");
    // Each value differs from plain archive in a bit that has no place in the permissions. The
    // last one also asks for read-only, which the permissions could hold; the unchanged mode shows
    // that such a request is refused whole and not half applied.
    for (unsigned wanted :
         {0u, unsigned{DOS_A_HIDDEN | DOS_A_ARCH}, unsigned{DOS_A_SYSTEM | DOS_A_ARCH},
          unsigned{DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_ARCH}}) {
        SCOPED_TRACE(wanted);
        EXPECT_EQ(dos_setfileattr("C:\\file", wanted), 5u);
        EXPECT_EQ(attributes_or_error("C:\\file"), unsigned{DOS_A_ARCH});
        EXPECT_EQ(drives.mode("C:\\file"), before);
    }
    EXPECT_EQ(drives.read("C:\\file"), "contents");
}

TEST(DosAttributesUnsupported, ReadOnlyAloneStillGoesThroughThePermission) {
    temp_drives drives;
    drives.write("C:\\file", "contents");
    EXPECT_EQ(dos_setfileattr("C:\\file", DOS_A_RDONLY | DOS_A_ARCH), 0u);
    EXPECT_EQ(attributes_or_error("C:\\file"), unsigned{DOS_A_RDONLY | DOS_A_ARCH});
    EXPECT_EQ(drives.mode("C:\\file") & 0222, 0u);
    // A host unlink asks for write permission on the directory, not on the file, so this refusal
    // has to come from the DOS layer looking at the read-only state.
    EXPECT_EQ(dos_unlink("C:\\file"), -1);
    EXPECT_EQ(dos_setfileattr("C:\\file", DOS_A_ARCH), 0u);
    EXPECT_NE(drives.mode("C:\\file") & 0200, 0u);
    EXPECT_EQ(dos_unlink("C:\\file"), 0);
}

} // namespace
