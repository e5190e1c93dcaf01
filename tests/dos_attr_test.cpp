// DOS attributes in user.DOSATTRIB and the write permission.
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "support/ordinary_user.h"
#include "support/temp_drives.h"

namespace {

// Reads in binary through the stream buffer, so NUL bytes inside a stored record survive. A file
// that cannot be opened gives an empty string and no failure here; the mismatch shows up only in
// the test that uses it.
std::string fixture(const char *name) {
    std::ifstream in(std::string(KESTREL_TEST_DATA) + "/dos/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the attribute straight to the host file, past the DOS layer, and replaces a value already
// there. The assertion leaves only this helper, so after a failed write the calling test still
// runs on.
void store(const temp_drives &drives, const std::string &path, const std::string &value) {
    ASSERT_EQ(setxattr(drives.host(path).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0),
              0);
}

// Reads the raw value past the DOS layer and without following a link. The value carries no
// terminator, so the string is built from the returned length. An absent attribute, a value over
// 64 bytes and other errors all come back as "(none)".
std::string stored(const temp_drives &drives, const std::string &path) {
    char value[64];
    ssize_t length = lgetxattr(drives.host(path).c_str(), "user.DOSATTRIB", value, sizeof value);
    return length < 0 ? "(none)" : std::string(value, static_cast<size_t>(length));
}

// A macro because the skip returns from the function it stands in: inside a helper it would leave
// only the helper and the test would go on. Within a lambda it likewise ends just the lambda.
#define NEED_XATTRS(drives)                                                                        \
    if (!(drives).xattrs())                                                                        \
    GTEST_SKIP() << "the temporary drives keep no user extended attributes"

TEST(DosAttributes, StoredFormsFromOtherProgramsAreRead) {
    temp_drives drives;
    NEED_XATTRS(drives);
    drives.write("C:\\text", "");
    drives.write("C:\\samba", "");
    store(drives, "C:\\text", fixture("dosattrib_text"));
    store(drives, "C:\\samba", fixture("dosattrib_v5"));
    EXPECT_EQ(attributes_or_error("C:\\text"), unsigned{DOS_A_HIDDEN | DOS_A_ARCH});
    EXPECT_EQ(attributes_or_error("C:\\samba"), unsigned{DOS_A_ARCH});

    // The directory search has to report the same attributes as the direct query. Hidden is named
    // in the mask because a DOS search passes over hidden entries unless asked for them.
    dos_find_t find;
    ASSERT_EQ(dos_findfirst("C:\\text", DOS_A_HIDDEN, &find), 0u);
    EXPECT_EQ(find.attrib, DOS_A_HIDDEN | DOS_A_ARCH);
    dos_findclose(&find);
}

TEST(DosAttributes, DecodingTheStoredValue) {
    using bytes = std::string;
    // Used twice below: whole, and without its first two bytes behind a text of its own. An empty
    // fixture would make substr(2) throw instead of failing a check.
    const bytes v5 = fixture("dosattrib_v5");
    struct {
        // Values with embedded NULs are built with an explicit length, as a plain literal would
        // end at the first NUL. That count has to be kept in step when a literal is edited.
        bytes value;
        bool ok;
        unsigned attributes;
    } cases[] = {
        {"0x22", true, 0x22},
        {bytes("0x7\0", 4), true, 0x07},
        {"0X2f", true, 0x2F},
        {v5, true, 0x20},
        // Samba's own layout: its hex text, then the record, which wins.
        {bytes("0x21\0\0", 6) + v5.substr(2), true, 0x20},
        // Version 3 without the "attributes valid" flag: the text holds.
        {bytes("0x02\0\0\3\0\3\0\0\0\0\0\0\0\x20\0\0\0", 20), true, 0x02},
        {bytes("\0\0\1\0\1\0\0\0\x21\0\0\0", 12), true, 0x21},
        {bytes("\0\0\2\0\2\0\0\0\0\0\0\0\x06\0\0\0", 16), true, 0x06},
        {bytes("\0\0\xff\xff\xff\xff\0\0\x01\0\0\0", 12), true, 0x01},
        {bytes("\0\0\5\0\4\0\0\0\x11\0\0\0\x20\0\0\0", 16), false, 0}, // level differs
        {bytes("\0\0\5\0\5\0\0\0\x11\0", 10), false, 0},               // cut short
        {bytes("\0\0\7\0\7\0\0\0\x11\0\0\0\x20\0\0\0", 16), false, 0}, // unknown version
        {"0x", false, 0},
        {"0xZZ", false, 0},
        {"hidden", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        unsigned value = 0;
        bool ok = dos_host::decode_attributes(reinterpret_cast<const uint8_t *>(c.value.data()),
                                              c.value.size(), value);
        EXPECT_EQ(ok, c.ok) << testing::PrintToString(c.value);
        // The decoded number is compared only when decoding succeeded and was meant to, so a
        // rejected value says nothing about what the output holds.
        if (ok && c.ok) {
            EXPECT_EQ(value, c.attributes) << testing::PrintToString(c.value);
        }
    }
}

TEST(DosAttributes, WithoutTheStoredValueNameAndPermissionDecide) {
    temp_drives drives;
    drives.write("C:\\plain", "");
    drives.write("C:\\.profile", "");
    drives.write("C:\\locked", "");
    chmod(drives.host("C:\\locked").c_str(), 0444);
    drives.make_dir("C:\\dir");
    drives.make_dir("C:\\.config");
    EXPECT_EQ(attributes_or_error("C:\\plain"), unsigned{DOS_A_ARCH});
    EXPECT_EQ(attributes_or_error("C:\\.profile"), unsigned{DOS_A_HIDDEN | DOS_A_ARCH});
    EXPECT_EQ(attributes_or_error("C:\\locked"), unsigned{DOS_A_RDONLY | DOS_A_ARCH});
    EXPECT_EQ(attributes_or_error("C:\\dir"), unsigned{DOS_A_SUBDIR});
    EXPECT_EQ(attributes_or_error("C:\\.config"), unsigned{DOS_A_SUBDIR | DOS_A_HIDDEN});
    // Errors come back with 0x1000 added to the DOS code, which keeps them apart from attribute
    // bits: 2 when only the last name is missing, 3 when the path before it fails, be it an absent
    // directory, a plain file used as one, or the drive.
    EXPECT_EQ(attributes_or_error("C:\\missing"), 0x1002u);
    EXPECT_EQ(attributes_or_error("C:\\nodir\\missing"), 0x1003u);
    EXPECT_EQ(attributes_or_error("C:\\plain\\x"), 0x1003u);
    EXPECT_EQ(attributes_or_error("Q:\\x"), 0x1003u);
    // The setter returns the bare DOS code, without the 0x1000 mark.
    EXPECT_EQ(dos_setfileattr("C:\\missing", DOS_A_ARCH), 2u);
}

TEST(DosAttributes, WhatIsWrittenIsReadBackAndReadOnlyIsThePermission) {
    temp_drives drives;
    NEED_XATTRS(drives);
    drives.write("C:\\file", "");
    // Starts with group write set, so the later steps show what is lost: 0664 becomes 0444 when
    // read-only is set, and clearing it gives 0644, not 0664.
    chmod(drives.host("C:\\file").c_str(), 0664);
    ASSERT_EQ(dos_setfileattr("C:\\file", DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCH), 0u);
    EXPECT_EQ(stored(drives, "C:\\file"), "0x26");
    EXPECT_EQ(attributes_or_error("C:\\file"), unsigned{DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCH});

    ASSERT_EQ(dos_setfileattr("C:\\file", DOS_A_RDONLY), 0u);
    // A change replaces the whole set: hidden, system and archive from 0x26 are gone, and the
    // number is written without padding.
    EXPECT_EQ(stored(drives, "C:\\file"), "0x1");
    EXPECT_EQ(drives.mode("C:\\file"), 0444u);
    EXPECT_EQ(attributes_or_error("C:\\file"), unsigned{DOS_A_RDONLY});

    ASSERT_EQ(dos_setfileattr("C:\\file", DOS_A_ARCH), 0u);
    EXPECT_EQ(drives.mode("C:\\file"), 0644u); // the owner's write permission comes back
    EXPECT_EQ(attributes_or_error("C:\\file"), unsigned{DOS_A_ARCH});

    // A stored value overrides the name's hidden rule; a directory keeps its bit.
    drives.write("C:\\.shown", "");
    ASSERT_EQ(dos_setfileattr("C:\\.shown", DOS_A_ARCH), 0u);
    EXPECT_EQ(attributes_or_error("C:\\.shown"), unsigned{DOS_A_ARCH});
    drives.make_dir("C:\\dir");
    ASSERT_EQ(dos_setfileattr("C:\\dir", DOS_A_HIDDEN | DOS_A_SUBDIR | DOS_A_VOLID), 0u);
    // 0x02 for hidden plus 0x10 for the directory bit; the volume label bit that was asked for is
    // dropped.
    EXPECT_EQ(stored(drives, "C:\\dir"), "0x12");
    EXPECT_EQ(attributes_or_error("C:\\dir"), unsigned{DOS_A_SUBDIR | DOS_A_HIDDEN});
}

// An attribute change on a link would change what it leads to, which may
// lie outside the drives: it is refused, and neither the link nor its
// target changes, whatever was asked.
TEST(DosAttributes, AChangeOnALinkIsRefusedAndChangesNothing) {
    temp_drives drives;
    NEED_XATTRS(drives);
    drives.write("D:\\file", "");
    chmod(drives.host("D:\\file").c_str(), 0644);
    store(drives, "D:\\file", "0x20");
    drives.write("D:\\locked", "");
    // Stored before the chmod below, since writing a user attribute needs write permission on the
    // file.
    store(drives, "D:\\locked", "0x21");
    chmod(drives.host("D:\\locked").c_str(), 0444);
    drives.make_dir("D:\\dir");
    chmod(drives.host("D:\\dir").c_str(), 0755);
    struct {
        const char *link;
        const char *target; // null: the link leads nowhere
    } links[] = {
        {"C:\\file", "D:\\file"},
        {"C:\\locked", "D:\\locked"},
        {"C:\\dir", "D:\\dir"},
        {"C:\\nowhere", nullptr},
    };
    // Covers both directions: the first would take the write bit from D:\file, and those without
    // read-only would give it back to D:\locked, so a change that followed the link would show in
    // the mode.
    const unsigned asked[] = {DOS_A_RDONLY, DOS_A_HIDDEN | DOS_A_SYSTEM, DOS_A_ARCH, DOS_A_NORMAL};
    for (const auto &l : links) {
        // D:\none is never created, which leaves the last link dangling.
        drives.make_link(drives.host(l.target ? l.target : "D:\\none"), l.link);
        unsigned mode_before = l.target ? drives.mode(l.target) : 0;
        std::string stored_before = l.target ? stored(drives, l.target) : "";
        for (unsigned attributes : asked) {
            SCOPED_TRACE(std::string(l.link) + " asked " + std::to_string(attributes));
            // Cleared on each pass, so that an error left by the previous one cannot satisfy the
            // check.
            dos_errno = 0;
            EXPECT_EQ(dos_setfileattr(l.link, attributes), 5u);
            EXPECT_EQ(dos_errno, DOS_ELOOP);
            EXPECT_TRUE(dos_is_link(l.link));
            if (l.target) {
                EXPECT_EQ(drives.mode(l.target), mode_before);
                EXPECT_EQ(stored(drives, l.target), stored_before);
            }
        }
    }
}

// The extended attribute needs write permission, which a read-only entry
// lacks; its owner can still change hidden, system and archive, and the
// entry stays read-only. Run as an ordinary user: root may write it anyway.
TEST(DosAttributes, TheOwnerChangesTheOtherAttributesOfAReadOnlyEntry) {
    as_ordinary_user([] {
        // Created inside the lambda so that the files belong to the ordinary user, as only an
        // owner may change a mode.
        temp_drives drives;
        NEED_XATTRS(drives);
        drives.write("C:\\file", "");
        chmod(drives.host("C:\\file").c_str(), 0644);
        drives.make_dir("C:\\dir");
        chmod(drives.host("C:\\dir").c_str(), 0755);
        struct {
            const char *path;
            unsigned attributes;
            const char *stored;
            unsigned mode;
        } steps[] = {
            {"C:\\file", DOS_A_RDONLY | DOS_A_ARCH, "0x21", 0444},
            {"C:\\file", DOS_A_RDONLY | DOS_A_ARCH | DOS_A_HIDDEN, "0x23", 0444},
            {"C:\\file", DOS_A_RDONLY | DOS_A_SYSTEM, "0x5", 0444},
            {"C:\\file", DOS_A_SYSTEM, "0x4", 0644},
            {"C:\\dir", DOS_A_RDONLY | DOS_A_SUBDIR, "0x11", 0555},
            {"C:\\dir", DOS_A_RDONLY | DOS_A_SUBDIR | DOS_A_HIDDEN, "0x13", 0555},
            {"C:\\dir", DOS_A_SUBDIR | DOS_A_HIDDEN, "0x12", 0755},
        };
        // The steps build on one another, so their order matters. The second finds the file at
        // 0444 and has to end there again with 0x23 stored; the fourth leaves out read-only and so
        // ends at 0644 with 0x4.
        for (const auto &step : steps) {
            SCOPED_TRACE(std::string(step.path) + " " + step.stored);
            EXPECT_EQ(dos_setfileattr(step.path, step.attributes), 0u);
            EXPECT_EQ(stored(drives, step.path), step.stored);
            EXPECT_EQ(drives.mode(step.path), step.mode);
            EXPECT_EQ(attributes_or_error(step.path), step.attributes);
        }
    });
}

// Another user's read-only file: only its owner may lift the write bit, so
// the change fails and the file stays exactly as it was.
TEST(DosAttributes, AReadOnlyEntryOfAnotherUserStaysAsItWas) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to leave a file of its own to another user";
    }
    temp_drives drives;
    NEED_XATTRS(drives);
    drives.write("C:\\theirs", "");
    store(drives, "C:\\theirs", "0x21");
    chmod(drives.host("C:\\theirs").c_str(), 0444);
    // Opens the drive's root directory to everyone, so that the refusal comes from the file's own
    // owner and mode and not from a path the user cannot enter.
    chmod(drives.root(0).c_str(), 0777);
    as_ordinary_user([&] {
        // Maps C: to the directory root filled; new temporary drives made here would belong to the
        // ordinary user and defeat the test.
        ASSERT_EQ(dos_map_drives(("C=" + drives.root(0)).c_str()), 0);
        EXPECT_EQ(dos_setfileattr("C:\\theirs", DOS_A_RDONLY | DOS_A_HIDDEN), 5u);
        // The host refuses a chmod by a non-owner with EPERM, but the error expected here is the
        // access error of the attribute write.
        EXPECT_EQ(dos_errno, DOS_EACCES);
        EXPECT_EQ(drives.mode("C:\\theirs"), 0444u);
        EXPECT_EQ(stored(drives, "C:\\theirs"), "0x21");
    });
}

} // namespace
