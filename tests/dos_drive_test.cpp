// Drives, current directories and paths on temporary directories mapped as
// drives.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/scripted_console.h"
#include "support/temp_drives.h"

namespace {

// Drive 0 means the current drive. A failed call becomes the text "(null)", so a test can expect
// the failure with the same string comparison it uses for a path.
std::string cwd_text(int drive = 0) {
    char buffer[DOS_MAX_PATH];
    return dos_getdcwd(drive, buffer, sizeof buffer) ? buffer : "(null)";
}

// This asks the host itself, so the tests can compare where the process really stands with what
// the DOS layer reports through cwd_text. A failure gives an empty string, which matches no
// expected directory.
std::string host_cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::string full(const char *path) {
    char buffer[DOS_MAX_PATH];
    return dos_fullpath(buffer, path, sizeof buffer) ? buffer : "(null)";
}

// Turns a host path into the part of a DOS path after the drive, for the case where C: is the host
// root: /tmp/x becomes \tmp\x, and the caller puts "C:" in front.
std::string with_backslashes(std::string text) {
    for (char &c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

TEST(DosDrives, MappedDrivesStartAtTheFirstRootWhenTheHostDirectoryIsOutside) {
    temp_drives drives;
    // Drives are numbered from 1 for A:, so 3 is C: and 4 is D:. The process began outside both
    // roots, and mapping moved it into the first one.
    EXPECT_EQ(dos_getdrive(), 3u);
    EXPECT_EQ(cwd_text(), "C:\\");
    EXPECT_EQ(cwd_text(4), "D:\\");
    EXPECT_EQ(host_cwd(), drives.root(0));
}

TEST(DosDrives, TheHostDirectoryInsideADriveBecomesItsCurrentDirectory) {
    temp_drives drives;
    drives.make_dir("D:\\src");
    drives.make_dir("D:\\src\\deep");
    ASSERT_EQ(chdir(drives.host("D:\\src\\deep").c_str()), 0);
    std::string setting = "C=" + drives.root(0) + ";D=" + drives.root(1);
    // Mapping looks at the process's directory at the time of the call, so the chdir has to come
    // first. The part of that directory below D:'s root becomes D:'s current directory, while C:,
    // which does not contain it, starts at its root.
    ASSERT_EQ(dos_map_drives(setting.c_str()), 0);
    EXPECT_EQ(dos_getdrive(), 4u);
    EXPECT_EQ(cwd_text(), "D:\\src\\deep");
    EXPECT_EQ(cwd_text(3), "C:\\");
}

// Wherever the program starts, the current drive is mapped and its current
// directory is one the process is really in; a directory whose name has no
// DOS form is entered under its stand-in, which leads back to it.
TEST(DosDrives, EveryStartingPlaceGivesAUsableCurrentDriveAndDirectory) {
    temp_drives drives;
    drives.make_dir("C:\\inner");
    drives.make_dir("C:\\inner\\deep");
    drives.make_dir("C:\\gone");
    drives.make_dir("D:\\odd");
    // These two are made through the host because no DOS path can spell them: a colon past the
    // drive letter is refused, and a backslash separates names.
    ASSERT_EQ(mkdir((drives.root(1) + "/odd/a:b").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((drives.root(1) + "/odd/c\\d").c_str(), 0755), 0);
    const std::string pair = "C=" + drives.root(0) + ";D=" + drives.root(1);
    // E:'s root lies inside C:'s, so a directory below it can be reached through two drives. The
    // longer root has to win: C:\inner\deep is expected as E:\deep.
    const std::string nested = pair + ";E=" + drives.host("C:\\inner");
    struct {
        const char *name;
        std::string start, setting;
        unsigned drive;
        // The characters after the mark are not predicted here, only counted.
        std::string dos_cwd; // up to the stand-in's mark, when it ends in one
        bool stand_in;
    } cases[] = {
        {"a name with a colon", drives.root(1) + "/odd/a:b", pair, 4, "D:\\odd\\ab~", true},
        {"a backslash in a name", drives.root(1) + "/odd/c\\d", pair, 4, "D:\\odd\\cd~", true},
        {"the host root unmapped", "/", pair, 3, "C:\\", false},
        {"a drive inside another: the deeper root wins", drives.host("C:\\inner\\deep"), nested, 5,
         "E:\\deep", false},
        {"C: is / and a name with a colon", drives.root(1) + "/odd/a:b", "", 3,
         "C:" + with_backslashes(drives.root(1)) + "\\odd\\ab~", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chdir(c.start.c_str()), 0);
        ASSERT_EQ(dos_map_drives(c.setting.c_str()), 0);
        EXPECT_EQ(dos_getdrive(), c.drive);
        std::string cwd = cwd_text();
        EXPECT_EQ(cwd.substr(0, c.dos_cwd.size()), c.dos_cwd);
        EXPECT_EQ(cwd.size(), c.dos_cwd.size() + (c.stand_in ? 6 : 0)) << cwd;
        // Only the start at "/" lies outside the drives of its setting, so that is the one case
        // where mapping moves the process, to the root of C:. In the others the process must stay
        // where it was.
        std::string expected_host = c.start == "/" ? drives.root(0) : c.start;
        EXPECT_EQ(host_cwd(), expected_host);
        char host[PATH_MAX];
        ASSERT_TRUE(dos_host_path(cwd.c_str(), host, sizeof host));
        EXPECT_EQ(std::string(host), expected_host);
    }

    // A directory removed under the program's feet.
    ASSERT_EQ(chdir(drives.host("C:\\gone").c_str()), 0);
    // The process is still in the removed directory, so the host can no longer name where it is.
    // Mapping then has no place to match against the roots and falls back to the first drive's
    // root.
    ASSERT_EQ(rmdir(drives.host("C:\\gone").c_str()), 0);
    ASSERT_EQ(dos_map_drives(pair.c_str()), 0);
    EXPECT_EQ(dos_getdrive(), 3u);
    EXPECT_EQ(cwd_text(), "C:\\");
    EXPECT_EQ(host_cwd(), drives.root(0));
}

TEST(DosDrives, WithoutASettingCIsTheHostRootFollowingTheHostDirectory) {
    temp_drives drives;
    drives.make_dir("C:\\sub");
    ASSERT_EQ(chdir(drives.host("C:\\sub").c_str()), 0);
    // Empty, blank and null settings all mean that there is none. C: then covers the whole host
    // tree, so its current directory is the full host path, and the D: that temp_drives had mapped
    // is gone.
    for (const char *setting : {"", " \t ", static_cast<const char *>(nullptr)}) {
        ASSERT_EQ(dos_map_drives(setting), 0);
        EXPECT_EQ(dos_getdrive(), 3u);
        EXPECT_EQ(cwd_text(), "C:" + with_backslashes(drives.host("C:\\sub")));
        EXPECT_EQ(cwd_text(4), "(null)");
    }
}

// A setting is taken whole or not at all: any element that cannot be used
// refuses it, names that element and leaves the map as it was.
TEST(DosDrives, ASettingThatCannotBeUsedIsRefusedNamingTheBadElement) {
    temp_drives drives;
    drives.write("D:\\file", "");
    const std::string good = "C=" + drives.root(0);
    const std::string file = drives.host("D:\\file");
    struct {
        std::string setting;
        // The text quotes the refused element with the blanks around it removed, as with "C:=/tmp"
        // after a semicolon and a space. A setting without any element is quoted whole.
        std::string problem;
    } cases[] = {
        {"junk", "\"junk\": not of the form L=/folder"},
        {good + "; C:=/tmp", "\"C:=/tmp\": not of the form L=/folder"},
        {"C=", "\"C=\": not of the form L=/folder"},
        {"1=/tmp", "\"1=/tmp\": not of the form L=/folder"},
        {"C=relative/dir", "\"C=relative/dir\": the folder is not an absolute path"},
        {good + ";D=/no/such/dir/at/all", "\"D=/no/such/dir/at/all\": no such folder"},
        {"C=" + file, "\"C=" + file + "\": not a folder"},
        {"C=" + file + "/below", "\"C=" + file + "/below\": not a folder"},
        {good + ";c=" + drives.root(1), "\"c=" + drives.root(1) + "\": the drive is given twice"},
        {";; ;", "\";; ;\": maps no drive"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(dos_map_drives(c.setting.c_str()), -1);
        EXPECT_EQ(std::string(dos_drive_setting_problem()), c.problem);
        EXPECT_EQ(dos_getdrive(), 3u);
        // Several of the settings begin with a usable C: element and name no usable D:. Had they
        // been applied up to the bad element, D: would have disappeared from the map.
        EXPECT_EQ(cwd_text(4), "D:\\");
        EXPECT_EQ(host_cwd(), drives.root(0));
    }
    // Blanks around elements and empty elements are nothing wrong.
    std::string setting = " E = " + drives.root(1) + " ;;" + good + ";";
    // A setting that is accepted also clears the problem text left by the last refusal. The new
    // map replaces the old one and does not add to it: the second root is now E:, and D: is no
    // longer mapped. The process still stands in the first root, so C: is current although E:
    // comes first in the setting.
    EXPECT_EQ(dos_map_drives(setting.c_str()), 0);
    EXPECT_STREQ(dos_drive_setting_problem(), "");
    EXPECT_EQ(cwd_text(5), "E:\\");
    EXPECT_EQ(cwd_text(4), "(null)");
    EXPECT_EQ(dos_getdrive(), 3u);
}

TEST(DosDrives, SelectingADriveKeepsEachDrivesDirectoryAndMovesTheProcess) {
    temp_drives drives;
    drives.make_dir("C:\\work");
    drives.make_dir("D:\\data");
    ASSERT_EQ(dos_chdir("C:\\work"), 0);
    ASSERT_EQ(dos_chdir("D:data"), 0); // another drive: it stays current
    EXPECT_EQ(dos_getdrive(), 3u);
    EXPECT_EQ(host_cwd(), drives.host("C:\\work"));
    EXPECT_EQ(cwd_text(4), "D:\\data");

    // The result is 26 whether or not the drive could be selected, as the loop below shows, so a
    // caller has to ask dos_getdrive to learn what happened. Selecting D: also moves the process
    // into the directory that was set for D: while C: was current.
    EXPECT_EQ(dos_setdrive(4), 26u);
    EXPECT_EQ(dos_getdrive(), 4u);
    EXPECT_EQ(cwd_text(), "D:\\data");
    EXPECT_EQ(host_cwd(), drives.host("D:\\data"));
    EXPECT_EQ(cwd_text(3), "C:\\work");

    // The numbers 1, 2 and 26 are letters without a mapping; 27 and 0 lie outside the alphabet.
    // None of them may move the current drive.
    for (unsigned unmapped : {1u, 2u, 26u, 27u, 0u}) {
        EXPECT_EQ(dos_setdrive(unmapped), 26u);
        EXPECT_EQ(dos_getdrive(), 4u) << unmapped;
    }
}

TEST(DosDrives, ChangingDirectoryFailsCleanly) {
    temp_drives drives;
    drives.write("C:\\file", "x");
    struct {
        const char *path;
        int error;
    } cases[] = {
        {"C:\\missing", DOS_ENOENT}, {"C:\\file", DOS_ENOTDIR}, {"Q:\\", DOS_ENOENT},
        {"D:\\missing", DOS_ENOENT}, {"C:\\x:y", DOS_EINVAL},
    };
    for (const auto &c : cases) {
        // Cleared before each call, so an error left by the previous case cannot pass for this
        // one's.
        dos_errno = 0;
        EXPECT_EQ(dos_chdir(c.path), -1) << c.path;
        EXPECT_EQ(dos_errno, c.error) << c.path;
    }
    // A failed change must leave the directories as they were, both on the current drive and on
    // the other one named in the cases.
    EXPECT_EQ(cwd_text(), "C:\\");
    EXPECT_EQ(cwd_text(4), "D:\\");
}

TEST(DosDrives, ADriveWhoseDirectoryWentAwayIsEnteredAtItsRoot) {
    temp_drives drives;
    drives.make_dir("D:\\gone");
    ASSERT_EQ(dos_chdir("D:\\gone"), 0);
    // Removed through the host while C: is current, so the DOS layer still remembers D:\gone. When
    // D: is selected, that directory can no longer be entered, and the drive is taken at its root
    // instead of being refused.
    ASSERT_EQ(rmdir(drives.host("D:\\gone").c_str()), 0);
    dos_setdrive(4);
    EXPECT_EQ(dos_getdrive(), 4u);
    EXPECT_EQ(cwd_text(), "D:\\");
}

TEST(DosDrives, GettingTheDirectoryNeedsRoomOrAllocates) {
    temp_drives drives;
    drives.make_dir("C:\\abc");
    ASSERT_EQ(dos_chdir("\\abc"), 0);
    // One byte too few: "C:\abc" has six characters and needs a seventh byte for the terminator.
    // The call must report this rather than return a cut path.
    char small[6];
    dos_errno = 0;
    EXPECT_EQ(dos_getcwd(small, sizeof small), nullptr);
    EXPECT_EQ(dos_errno, DOS_ERANGE);
    // With a null buffer the call allocates the result, which the caller then owns and releases
    // with free.
    char *allocated = dos_getcwd(nullptr, 0);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, "C:\\abc");
    std::free(allocated);
    EXPECT_EQ(dos_getdcwd(7, small, sizeof small), nullptr);
}

TEST(DosPaths, FullPathsResolveAgainstTheDriveDirectories) {
    temp_drives drives;
    drives.make_dir("C:\\home");
    drives.make_dir("C:\\home\\ann");
    drives.make_dir("D:\\data");
    ASSERT_EQ(dos_chdir("C:\\home\\ann"), 0);
    ASSERT_EQ(dos_chdir("D:\\data"), 0);
    struct {
        const char *path, *expected;
    } cases[] = {
        {"notes.txt", "C:\\home\\ann\\notes.txt"},
        {".", "C:\\home\\ann"},
        {"..", "C:\\home"},
        {"..\\..\\..\\..", "C:\\"},
        {"C:\\..\\..", "C:\\"},
        {"\\..\\etc", "C:\\etc"},
        {"/home/./ann//x/", "C:\\home\\ann\\x"},
        {"sub/../other\\f", "C:\\home\\ann\\other\\f"},
        {"D:", "D:\\data"},
        {"d:file", "D:\\data\\file"},
        {"D:..\\..\\up", "D:\\up"},
        {"D:\\", "D:\\"},
        {"*.TXT", "C:\\home\\ann\\*.TXT"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(full(c.path), c.expected) << c.path;
    }
    // Refused are the empty path, a drive that is not mapped, and a colon anywhere but straight
    // after the drive letter.
    for (const char *bad : {"", "Q:\\x", "a\\b:c", "C:\\x:y\\z"}) {
        EXPECT_EQ(full(bad), "(null)") << bad;
    }
    char tiny[4];
    EXPECT_EQ(dos_fullpath(tiny, "C:\\long", sizeof tiny), nullptr);
    EXPECT_EQ(dos_errno, DOS_ERANGE);
}

TEST(DosPaths, HostPathsNeverLeaveTheDrive) {
    temp_drives drives;
    char host[PATH_MAX];
    // Steps above the root are dropped before the path is joined to the host folder, so the result
    // is the folder's own x and not something beside or above it. A drive's root maps to the
    // folder without a trailing slash.
    ASSERT_TRUE(dos_host_path("C:\\..\\..\\x", host, sizeof host));
    EXPECT_EQ(std::string(host), drives.root(0) + "/x");
    ASSERT_TRUE(dos_host_path("D:\\", host, sizeof host));
    EXPECT_EQ(std::string(host), drives.root(1));
    EXPECT_FALSE(dos_host_path("C:\\a:b", host, sizeof host));
    EXPECT_FALSE(dos_host_path("E:\\", host, sizeof host));
    // Three bytes cannot hold the host path, so the call fails instead of giving a shortened path
    // that might name something else.
    EXPECT_FALSE(dos_host_path("C:\\x", host, 3));
}

TEST(DosPaths, SplittingAPath) {
    // Splitting looks at the text alone, so no drives are mapped and a: is accepted. The directory
    // keeps its closing separator and gets backslashes. The extension starts at the last dot and
    // includes it: x.tar.gz gives "x.tar" and ".gz". The names . and .. and a name whose only dot
    // comes first have no extension.
    struct {
        const char *path, *drive, *dir, *name, *ext;
    } cases[] = {
        {"C:\\home\\ann\\notes.txt", "C:", "\\home\\ann\\", "notes", ".txt"},
        {"a:/data/x.tar.gz", "a:", "\\data\\", "x.tar", ".gz"},
        {"README", "", "", "README", ""},
        {"D:file.c", "D:", "", "file", ".c"},
        {"C:\\dir\\", "C:", "\\dir\\", "", ""},
        {"..", "", "", "..", ""},
        {"\\x\\.", "", "\\x\\", ".", ""},
        {".profile", "", "", ".profile", ""},
        {"A:\\DATA\\*.TXT", "A:", "\\DATA\\", "*", ".TXT"},
        {"name.", "", "", "name", "."},
    };
    for (const auto &c : cases) {
        char drive[DOS_MAX_PATH], dir[DOS_MAX_PATH], name[DOS_MAX_PATH], ext[DOS_MAX_PATH];
        dos_splitpath(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char name[DOS_MAX_PATH];
    // A null pointer marks a part the caller does not want.
    dos_splitpath("C:\\x\\y.z", nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "y");
}

TEST(DosDrives, NameParsingAnswersForMappedDrivesOnly) {
    temp_drives drives;
    struct {
        const char *text;
        uint8_t al;
        uint8_t drive;
        const char *name; // 11 FCB characters
    } cases[] = {
        {"C:", 0x00, 3, "           "},
        {"d:", 0x00, 4, "           "},
        {"E:", 0xFF, 5, "           "},
        {"A:", 0xFF, 1, "           "},
        {"C:notes.txt", 0x00, 3, "NOTES   TXT"},
        {"*.c", 0x01, 0, "????????C  "},
        {"C:longername.text", 0x00, 3, "LONGERNATEX"},
    };
    for (const auto &c : cases) {
        uint8_t fcb[37];
        // The block is filled with a value that no expected field contains, so a byte the call
        // fails to write shows up. A missing name must really be stored as eleven blanks.
        std::memset(fcb, 0xAA, sizeof fcb);
        pc_regs regs;
        regs.ax = 0x2900;
        regs.ds_buffer = c.text;
        regs.es_buffer = fcb;
        // The answer in AL is 0 for a plain name, 1 for one with wildcards and FFh for a drive
        // that is not mapped; the block is filled in even then. The name is set in capitals and
        // cut to eight and three characters, so longername.text becomes LONGERNA and TEX. A star
        // fills the rest of its field with question marks.
        pc_int(0x21, regs);
        EXPECT_EQ(regs.al(), c.al) << c.text;
        EXPECT_EQ(fcb[0], c.drive) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(fcb + 1), 11), c.name) << c.text;
    }
    pc_regs regs;
    regs.ax = 0x2900;
    regs.ds_buffer = "Z:";
    pc_int(0x21, regs); // no FCB given: only the answer
    EXPECT_EQ(regs.al(), 0xFF);
}

TEST(DosDrives, TheEquipmentWordCountsTheMappedFloppies) {
    scripted_console console;
    temp_drives drives;
    struct {
        const char *letters;
        int floppies;
    } cases[] = {{"C", 0}, {"AC", 1}, {"ABC", 2}, {"BC", 2}};
    for (const auto &c : cases) {
        std::string setting;
        // Every letter gets the same folder, since the count depends on the letters alone. B:
        // without A: still counts as two.
        for (const char *l = c.letters; *l; ++l) {
            setting += std::string(1, *l) + "=" + drives.root(0) + ";";
        }
        ASSERT_EQ(dos_map_drives(setting.c_str()), 0);
        EXPECT_EQ(dos_floppy_count(), c.floppies) << c.letters;
        pc_regs regs;
        pc_int(0x11, regs);
        // Bit 0 says whether there is any floppy, and bits 6 and 7 hold the number less one. Two
        // floppies give bit 0 set and a field of 1, read here as 1 + 1. With bit 0 clear the field
        // is not looked at.
        int reported = (regs.ax & 1) ? ((regs.ax >> 6) & 3) + 1 : 0;
        EXPECT_EQ(reported, c.floppies) << c.letters;
    }
}

} // namespace
