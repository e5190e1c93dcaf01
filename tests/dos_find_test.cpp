// Directory search and directory streams on temporary drives.
#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "support/ordinary_user.h"
#include "support/temp_drives.h"

namespace {

using names = std::multiset<std::string>;

// C:\ with plain files, a hidden one, a directory, a link to it, and a
// directory a holding b.
class DosSearch : public testing::Test {
  protected:
    void SetUp() override {
        drives.write("C:\\notes.txt", "n");
        drives.write("C:\\README", "r");
        drives.write("C:\\Report.TXT", "R");
        drives.write("C:\\.hidden", "h");
        drives.make_dir("C:\\sub");
        drives.make_link("sub", "C:\\sublink");
        drives.make_dir("C:\\a");
        drives.write("C:\\a\\b", "the real a\\b");
        drives.write("C:\\a\\b.txt", "x");
    }

    static void drives_write_host(const std::string &host, const std::string &text) {
        FILE *f = std::fopen(host.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    static std::string read_text(const char *path) {
        dos_file *file = dos_fopen(path, "r");
        if (file == nullptr) {
            return "(none)";
        }
        char text[64] = {};
        dos_fread(text, 1, sizeof text - 1, file);
        dos_fclose(file);
        return text;
    }

    names find_all(const char *pattern, unsigned mask, unsigned *first_code = nullptr) {
        names found;
        dos_find_t find;
        unsigned code = dos_findfirst(pattern, mask, &find);
        if (first_code) {
            *first_code = code;
        }
        while (code == 0) {
            found.insert(find.name);
            code = dos_findnext(&find);
        }
        EXPECT_EQ(find.state, nullptr) << "a search that ran out is closed";
        return found;
    }

    temp_drives drives;
};

TEST_F(DosSearch, PatternsAndMasksChooseTheEntries) {
    const unsigned D = DOS_A_SUBDIR, H = DOS_A_HIDDEN;
    struct {
        const char *pattern;
        unsigned mask;
        names expected;
    } cases[] = {
        {"C:\\*.*", 0, {"notes.txt", "README", "Report.TXT"}},
        {"*", 0, {"notes.txt", "README", "Report.TXT"}},
        {"C:\\*.TXT", 0, {"notes.txt", "Report.TXT"}},
        {"C:\\*.*", H, {"notes.txt", "README", "Report.TXT", ".hidden"}},
        {"C:\\*.*", D, {"notes.txt", "README", "Report.TXT", ".", "..", "sub", "sublink", "a"}},
        {"C:\\*.*",
         D | H | DOS_A_SYSTEM,
         {"notes.txt", "README", "Report.TXT", ".hidden", ".", "..", "sub", "sublink", "a"}},
        {"C:\\readme.*", 0, {"README"}},
        {"C:\\?otes.*", 0, {"notes.txt"}},
        {"C:\\*.", 0, {"README"}},
        {"C:\\re*", 0, {"README", "Report.TXT"}},
        {"C:\\NOTES.TXT", 0, {"notes.txt"}},
        {"C:\\a\\*.*", 0, {"b", "b.txt"}},
        {"C:a\\b*", 0, {"b", "b.txt"}},
        {"C:\\sublink\\*.*", D, {".", ".."}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(find_all(c.pattern, c.mask), c.expected) << c.pattern << " mask " << c.mask;
    }
}

// System files, like hidden ones, are found only when the mask asks for
// each of their special attributes.
TEST_F(DosSearch, SystemFilesOnlyWhenAsked) {
    if (!drives.xattrs()) {
        GTEST_SKIP() << "the temporary drives keep no user extended attributes";
    }
    drives.write("C:\\io.sys", "s");
    drives.write("C:\\msdos.sys", "hs");
    ASSERT_EQ(dos_setfileattr("C:\\io.sys", DOS_A_SYSTEM), 0u);
    ASSERT_EQ(dos_setfileattr("C:\\msdos.sys", DOS_A_SYSTEM | DOS_A_HIDDEN), 0u);
    const unsigned H = DOS_A_HIDDEN, S = DOS_A_SYSTEM;
    struct {
        unsigned mask;
        names expected;
    } cases[] = {
        {0, {}},
        {H, {}},
        {S, {"io.sys"}},
        {H | S, {"io.sys", "msdos.sys"}},
        {H | S | DOS_A_RDONLY | DOS_A_ARCH, {"io.sys", "msdos.sys"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(find_all("C:\\*.sys", c.mask), c.expected) << "mask " << c.mask;
    }
}

TEST_F(DosSearch, FailuresAnswerWithTheDosCodes) {
    struct {
        const char *pattern;
        unsigned mask;
        unsigned code;
    } cases[] = {
        {"C:\\*.zip", 0, 2},          {"C:\\.hidden", 0, 2},     {"C:\\sub", 0, 2},
        {"C:\\*.*", DOS_A_VOLID, 2},  {"C:\\", DOS_A_SUBDIR, 2}, {"C:\\nodir\\*.*", 0, 3},
        {"C:\\notes.txt\\*.*", 0, 3}, {"Q:\\*.*", 0, 3},
    };
    for (const auto &c : cases) {
        unsigned code = 0;
        EXPECT_EQ(find_all(c.pattern, c.mask, &code), names{}) << c.pattern;
        EXPECT_EQ(code, c.code) << c.pattern;
    }
    dos_find_t find;
    ASSERT_EQ(dos_findfirst("C:\\*.*", 0, &find), 0u);
    dos_findclose(&find); // ended early
    EXPECT_EQ(find.state, nullptr);
    EXPECT_EQ(dos_findnext(&find), 18u);
    dos_findclose(&find); // closing twice is harmless
}

// Host names holding "\\" or ":" are listed under stand-ins that hold
// neither, and what a listing shows always reopens the entry it showed:
// the host file "a\\b" is never reached as C:\\a\\b.
TEST_F(DosSearch, NamesADosPathCannotHoldAreListedUnderStandIns) {
    std::string root = drives.root(0);
    drives_write_host(root + "/a\\b", "trap a\\b");
    drives_write_host(root + "/x:y", "trap x:y");
    names everything = find_all("C:\\*.*", 0xFF & ~DOS_A_VOLID);
    EXPECT_EQ(everything.size(), 11u);
    std::map<std::string, std::string> stand_ins;
    for (const std::string &name : everything) {
        EXPECT_EQ(name.find_first_of("\\:"), std::string::npos) << name;
        if (name.find('~') != std::string::npos) {
            stand_ins[name.substr(0, 3)] = name;
        }
    }
    ASSERT_EQ(stand_ins.size(), 2u);
    EXPECT_EQ(read_text(("C:\\" + stand_ins["ab~"]).c_str()), "trap a\\b");
    EXPECT_EQ(read_text(("C:\\" + stand_ins["xy~"]).c_str()), "trap x:y");
    EXPECT_EQ(read_text("C:\\a\\b"), "the real a\\b");
    EXPECT_EQ(dos_open("C:\\x:y", DOS_O_RDONLY), -1);
    EXPECT_EQ(dos_errno, DOS_EINVAL);
}

TEST_F(DosSearch, FoundEntriesCarryTheirStatus) {
    dos_find_t find;
    ASSERT_EQ(dos_findfirst("C:\\sub*", DOS_A_SUBDIR, &find), 0u);
    EXPECT_EQ(find.attrib, DOS_A_SUBDIR);
    dos_findclose(&find);
    ASSERT_EQ(dos_findfirst("C:\\notes.txt", 0, &find), 0u);
    EXPECT_EQ(find.attrib, DOS_A_ARCH);
    EXPECT_EQ(find.size, 1u);
    EXPECT_NE(find.wr_date, 0);
    EXPECT_EQ(dos_findnext(&find), 18u);
}

TEST_F(DosSearch, AStreamGivesEveryEntryInTheHostsOrder) {
    std::vector<std::string> host_order;
    DIR *dir = opendir(drives.root(0).c_str());
    while (dirent *entry = readdir(dir)) {
        host_order.push_back(entry->d_name);
    }
    closedir(dir);

    ASSERT_EQ(dos_chdir("C:\\sub"), 0);
    dos_dir *stream = dos_opendir("..");
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> order;
    while (dos_dirent *entry = dos_readdir(stream)) {
        order.push_back(entry->name);
        std::string name = entry->name;
        bool directory =
            name == "." || name == ".." || name == "sub" || name == "sublink" || name == "a";
        EXPECT_EQ((entry->attrib & DOS_A_SUBDIR) != 0, directory) << name;
        if (name == ".hidden") {
            EXPECT_EQ(entry->attrib, DOS_A_HIDDEN | DOS_A_ARCH);
        }
        if (name == "." || name == "..") {
            EXPECT_EQ(entry->attrib, DOS_A_SUBDIR);
        }
    }
    EXPECT_EQ(dos_closedir(stream), 0);
    EXPECT_EQ(order, host_order);
    EXPECT_NE(std::find(order.begin(), order.end(), ".."), order.end());

    EXPECT_EQ(dos_opendir("C:\\notes.txt"), nullptr);
    EXPECT_EQ(dos_errno, DOS_ENOTDIR);
    EXPECT_EQ(dos_opendir("C:\\missing"), nullptr);
    EXPECT_EQ(dos_errno, DOS_ENOENT);
    EXPECT_EQ(dos_readdir(nullptr), nullptr);
    EXPECT_EQ(dos_closedir(nullptr), -1);
}

// Entries whose attributes come from every source: the stored value
// (also one that says read-only on a writable file), the write permission,
// a leading dot, a directory, links through to what they name, and a link
// to nothing.
class DosStreamAttributes : public testing::Test {
  protected:
    using attribute_map = std::map<std::string, unsigned>;

    void SetUp() override {
        if (!drives.xattrs()) {
            GTEST_SKIP() << "the temporary drives keep no user extended attributes";
        }
        make_entries("C:\\LIST");
    }
    void TearDown() override { dos_host::read_attributes_at_directory(true); }

    void make_entries(const std::string &dir, const char *stored_hidden = "0x22") {
        drives.make_dir(dir);
        for (const char *name : {"plain", "hid", "sys", "ro_stored", "locked", ".dot"}) {
            drives.write(dir + "\\" + name, "");
        }
        store(dir + "\\hid", stored_hidden);
        store(dir + "\\sys", "0x4");
        store(dir + "\\ro_stored", "0x21");
        chmod(drives.host(dir + "\\locked").c_str(), 0444);
        drives.make_dir(dir + "\\hdir");
        store(dir + "\\hdir", "0x12");
        drives.make_link("hid", dir + "\\to_hid");
        drives.make_link("nothing", dir + "\\dangling");
    }

    void store(const std::string &path, const char *value) {
        ASSERT_EQ(setxattr(drives.host(path).c_str(), "user.DOSATTRIB", value,
                           std::char_traits<char>::length(value), 0),
                  0)
            << path;
    }

    static attribute_map expected() {
        return {{".", DOS_A_SUBDIR},
                {"..", DOS_A_SUBDIR},
                {"plain", DOS_A_ARCH},
                {"hid", DOS_A_HIDDEN | DOS_A_ARCH},
                {"sys", DOS_A_SYSTEM},
                {"ro_stored", DOS_A_RDONLY | DOS_A_ARCH},
                {"locked", DOS_A_RDONLY | DOS_A_ARCH},
                {".dot", DOS_A_HIDDEN | DOS_A_ARCH},
                {"hdir", DOS_A_SUBDIR | DOS_A_HIDDEN},
                {"to_hid", DOS_A_HIDDEN | DOS_A_ARCH},
                {"dangling", DOS_A_ARCH}};
    }

    // Every entry of a stream with its attribute byte; with `needed` the
    // entries read with only those bits asked for, whose size and time
    // must then read as 0.
    static attribute_map read_stream(const char *path, int needed = -1) {
        attribute_map found;
        dos_dir *dir = dos_opendir(path);
        EXPECT_NE(dir, nullptr) << path;
        while (dir != nullptr) {
            dos_dirent *entry = needed < 0
                                    ? dos_readdir(dir)
                                    : dos_readdir_attributes(dir, static_cast<unsigned>(needed));
            if (entry == nullptr) {
                break;
            }
            found[entry->name] = entry->attrib;
            if (needed >= 0) {
                EXPECT_EQ(entry->size, 0u) << entry->name;
                EXPECT_EQ(entry->wr_date, 0u) << entry->name;
            }
        }
        dos_closedir(dir);
        return found;
    }

    temp_drives drives;
};

// The kernel's read relative to the open directory where it has one, the
// bare name where the directory is the working one, the whole path where
// it is neither: each reads the same attributes.
TEST_F(DosStreamAttributes, EveryWayOfReadingTheStoredValueReadsTheSame) {
    struct {
        const char *way;
        bool at_directory;
        const char *working;
    } ways[] = {
        {"relative to the open directory", true, "C:\\"},
        {"by the bare name in the working directory", false, "C:\\LIST"},
        {"by the whole path from elsewhere", false, "C:\\"},
    };
    for (const auto &way : ways) {
        dos_host::read_attributes_at_directory(way.at_directory);
        ASSERT_EQ(dos_chdir(way.working), 0);
        EXPECT_EQ(read_stream("C:\\LIST"), expected()) << way.way;
    }
}

// A stream that reads by bare names relative to the working directory
// notices when the working directory moves on mid-way: the entries still
// come with their own attributes, not those of the same names there.
TEST_F(DosStreamAttributes, AWorkingDirectoryThatMovesMidWayIsNotReadInstead) {
    make_entries("C:\\OTHER", "0x20"); // the same names; "hid" is not hidden there
    dos_host::read_attributes_at_directory(false);
    ASSERT_EQ(dos_chdir("C:\\LIST"), 0);
    dos_dir *dir = dos_opendir("C:\\LIST");
    ASSERT_NE(dir, nullptr);
    attribute_map found;
    bool moved = false;
    while (dos_dirent *entry = dos_readdir(dir)) {
        found[entry->name] = entry->attrib;
        if (!moved) {
            ASSERT_EQ(dos_chdir("C:\\OTHER"), 0);
            moved = true;
        }
    }
    dos_closedir(dir);
    EXPECT_EQ(found, expected());
}

// Asked for some bits only, a stream gives exactly those (and the
// directory bit) as the full read has them.
TEST_F(DosStreamAttributes, AStreamAskedForSomeBitsGivesThoseAsTheFullReadDoes) {
    attribute_map full = read_stream("C:\\LIST");
    ASSERT_EQ(full, expected());
    for (unsigned needed :
         {0u, unsigned{DOS_A_HIDDEN | DOS_A_SYSTEM}, unsigned{DOS_A_RDONLY}, unsigned{DOS_A_ARCH},
          unsigned{DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCH}}) {
        attribute_map some = read_stream("C:\\LIST", static_cast<int>(needed));
        attribute_map want;
        for (const auto &[name, attributes] : full) {
            want[name] = attributes & (needed | DOS_A_SUBDIR);
        }
        EXPECT_EQ(some, want) << "bits asked for: " << needed;
    }
}

} // namespace

namespace {

// A stream's entries taken by a tree walk relative to the open directory:
// a file deleted unless it is read-only (by its permission or its stored
// attribute), a link deleted as a link and never opened, a directory
// opened as a stream of its own and removed once empty, never while a
// drive stands in it; and, the user's own rights counting, nothing in a
// directory the user may not write. Run as an ordinary user: root may
// delete anything.
void walk_deletes() {
    temp_drives drives;
    drives.make_dir("C:\\T");
    drives.make_dir("C:\\T\\SUB");
    drives.make_dir("C:\\T\\BUSY");
    drives.make_dir("C:\\T\\SHUT");
    drives.make_dir("C:\\OUT");
    for (const char *name : {"C:\\T\\FILE", "C:\\T\\LOCKED", "C:\\T\\SUB\\INNER",
                             "C:\\T\\SHUT\\INNER", "C:\\OUT\\KEEP"}) {
        drives.write(name, "x");
    }
    chmod(drives.host("C:\\T\\LOCKED").c_str(), 0444);
    chmod(drives.host("C:\\T\\SHUT").c_str(), 0555); // its entries cannot be deleted
    bool stored = drives.xattrs();
    if (stored) {
        drives.write("C:\\T\\MARKED", "x"); // read-only by its stored attribute alone
        ASSERT_EQ(setxattr(drives.host("C:\\T\\MARKED").c_str(), "user.DOSATTRIB", "0x21", 4, 0),
                  0);
    }
    drives.make_link("../OUT/KEEP", "C:\\T\\TO_FILE");
    drives.make_link("../OUT", "C:\\T\\TO_DIR");
    ASSERT_EQ(dos_chdir("D:\\"), 0);
    ASSERT_EQ(dos_chdir("C:\\T\\BUSY"), 0); // C:'s directory, D: current

    dos_dir *dir = dos_opendir("C:\\T");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dos_unlink_entry(dir), -1);
    EXPECT_EQ(dos_errno, DOS_EBADF);
    std::set<std::string> seen;
    while (dos_dirent *entry = dos_readdir_attributes(dir, 0)) {
        std::string name = entry->name;
        seen.insert(name);
        SCOPED_TRACE(name);
        if (name == "." || name == "..") {
            continue;
        }
        bool goes = name == "FILE" || name == "TO_FILE" || name == "TO_DIR";
        EXPECT_EQ(dos_unlink_entry(dir), goes ? 0 : -1);
        if (!goes) {
            EXPECT_EQ(dos_errno, DOS_EACCES);
        }
        if (name == "SUB" || name == "SHUT") {
            bool shut = name == "SHUT";
            dos_dir *sub = dos_opendir_entry(dir);
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(dos_rmdir_entry(dir), -1); // not empty yet
            while (dos_dirent *inner = dos_readdir_attributes(sub, 0)) {
                if (std::string(inner->name) == "INNER") {
                    EXPECT_EQ(dos_unlink_entry(sub), shut ? -1 : 0);
                }
            }
            dos_closedir(sub);
            EXPECT_EQ(dos_rmdir_entry(dir), shut ? -1 : 0);
        }
        if (name == "BUSY") {
            EXPECT_EQ(dos_rmdir_entry(dir), -1);
            EXPECT_EQ(dos_errno, DOS_EACCES);
        }
    }
    dos_closedir(dir);
    EXPECT_EQ(seen.count("TO_DIR"), 1u);
    for (const char *gone : {"C:\\T\\FILE", "C:\\T\\TO_FILE", "C:\\T\\TO_DIR", "C:\\T\\SUB"}) {
        EXPECT_FALSE(drives.exists(gone)) << gone;
    }
    for (const char *kept :
         {"C:\\T\\LOCKED", "C:\\T\\BUSY", "C:\\T\\SHUT\\INNER", "C:\\OUT\\KEEP"}) {
        EXPECT_TRUE(drives.exists(kept)) << kept;
    }
    EXPECT_EQ(drives.read("C:\\OUT\\KEEP"), "x");
    if (stored) {
        EXPECT_TRUE(drives.exists("C:\\T\\MARKED"));
    }
    chmod(drives.host("C:\\T\\SHUT").c_str(), 0755); // for the clean-up
}

TEST(DosStreamEntries, AWalkDeletesFilesAndLinksAndRemovesEmptyDirectories) {
    as_ordinary_user([] { walk_deletes(); });
}

// Opening an entry never goes through a link, even one that leads to a
// directory: the walk cannot be taken out of its tree.
TEST(DosStreamEntries, ALinkIsNeverOpenedAsADirectory) {
    temp_drives drives;
    drives.make_dir("C:\\T");
    drives.make_dir("C:\\OUT");
    drives.write("C:\\T\\FILE", "x");
    drives.make_link("../OUT", "C:\\T\\TO_DIR");
    dos_dir *dir = dos_opendir("C:\\T");
    ASSERT_NE(dir, nullptr);
    while (dos_dirent *entry = dos_readdir_attributes(dir, 0)) {
        std::string name = entry->name;
        if (name == "TO_DIR" || name == "FILE") {
            EXPECT_EQ(dos_opendir_entry(dir), nullptr) << name;
            EXPECT_EQ(dos_errno, name == "FILE" ? DOS_ENOTDIR : DOS_ELOOP) << name;
        }
    }
    dos_closedir(dir);
}

} // namespace
