// Directory search and directory streams on temporary drives.
#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "support/temp_drives.h"

namespace {

using names = std::multiset<std::string>;

// C:\ with plain files, a hidden one, a directory, a link to it, and a
// directory a holding b.
class DosSearch : public testing::Test {
  protected:
    // The contents matter to later tests: "n" makes notes.txt one byte long, and the text in a\b
    // tells that file apart from a host file whose own name holds a backslash.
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

    // Takes a raw host path and so goes round the DOS path rules, which lets a test create names
    // that no DOS path can spell.
    static void drives_write_host(const std::string &host, const std::string &text) {
        FILE *f = std::fopen(host.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    // A failed open comes back as "(none)", so it shows up as a text mismatch in the caller. At
    // most 63 bytes are read into the zeroed buffer, which keeps the text terminated.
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

    // Collects into a multiset, so order is ignored but an entry returned twice still fails the
    // comparison. first_code receives the answer of dos_findfirst, not the code that later ends
    // the loop.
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
        // Reached after a failed first search too. As find starts uninitialised, dos_findfirst
        // itself has to leave state null when it fails.
        EXPECT_EQ(find.state, nullptr) << "a search that ran out is closed";
        return found;
    }

    temp_drives drives;
};

// The mask adds entries to the ordinary files and never takes those away. Matching ignores case,
// "*.*" also takes names without a dot, and "*." takes only those. "C:a\b*" has no leading
// backslash, so it starts from the current directory of C:, here the root.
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
    // An entry is found only if the mask covers all its special bits. msdos.sys carries both
    // system and hidden, so the system bit alone finds just io.sys; the read-only and archive bits
    // change nothing.
    for (const auto &c : cases) {
        EXPECT_EQ(find_all("C:\\*.sys", c.mask), c.expected) << "mask " << c.mask;
    }
}

// Code 2 means the directory was reached but nothing in it matched, as with "C:\sub" when
// directories are not asked for. Code 3 means the directory part itself cannot be reached: it is
// missing, is a plain file, or lies on an unknown drive.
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
    // A closed search answers like one that ran out, with 18 for no more files.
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
    // Asks for every attribute except the volume label, since a search for the label finds no
    // files.
    names everything = find_all("C:\\*.*", 0xFF & ~DOS_A_VOLID);
    // Nine entries from the fixture, counting "." and "..", plus the two host files written above.
    EXPECT_EQ(everything.size(), 11u);
    std::map<std::string, std::string> stand_ins;
    for (const std::string &name : everything) {
        EXPECT_EQ(name.find_first_of("\\:"), std::string::npos) << name;
        if (name.find('~') != std::string::npos) {
            // The forbidden character is dropped before the "~", so "a\b" is keyed as "ab~" and
            // "x:y" as "xy~".
            stand_ins[name.substr(0, 3)] = name;
        }
    }
    ASSERT_EQ(stand_ins.size(), 2u);
    EXPECT_EQ(read_text(("C:\\" + stand_ins["ab~"]).c_str()), "trap a\\b");
    EXPECT_EQ(read_text(("C:\\" + stand_ins["xy~"]).c_str()), "trap x:y");
    EXPECT_EQ(read_text("C:\\a\\b"), "the real a\\b");
    // A colon after the drive part is refused outright, even though a host file of exactly that
    // name exists.
    EXPECT_EQ(dos_open("C:\\x:y", DOS_O_RDONLY), -1);
    EXPECT_EQ(dos_errno, DOS_EINVAL);
}

TEST_F(DosSearch, FoundEntriesCarryTheirStatus) {
    dos_find_t find;
    // The pattern fits both sub and the link to it; either may come first, and both must report
    // just the directory bit.
    ASSERT_EQ(dos_findfirst("C:\\sub*", DOS_A_SUBDIR, &find), 0u);
    EXPECT_EQ(find.attrib, DOS_A_SUBDIR);
    dos_findclose(&find);
    ASSERT_EQ(dos_findfirst("C:\\notes.txt", 0, &find), 0u);
    EXPECT_EQ(find.attrib, DOS_A_ARCH);
    EXPECT_EQ(find.size, 1u);
    EXPECT_NE(find.wr_date, 0);
    // The exact name has one match, so this call also ends the search and no close is needed.
    EXPECT_EQ(dos_findnext(&find), 18u);
}

// The host's order is not predictable, so it is read with readdir first and compared as a
// sequence. Nothing may change in the root between the two readings.
TEST_F(DosSearch, AStreamGivesEveryEntryInTheHostsOrder) {
    std::vector<std::string> host_order;
    DIR *dir = opendir(drives.root(0).c_str());
    while (dirent *entry = readdir(dir)) {
        host_order.push_back(entry->d_name);
    }
    closedir(dir);

    // Moving into sub makes ".." name the root, which checks that a relative path is resolved
    // against the current directory.
    ASSERT_EQ(dos_chdir("C:\\sub"), 0);
    dos_dir *stream = dos_opendir("..");
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> order;
    while (dos_dirent *entry = dos_readdir(stream)) {
        order.push_back(entry->name);
        std::string name = entry->name;
        bool directory =
            name == "." || name == ".." || name == "sub" || name == "sublink" || name == "a";
        // A stream takes no mask, so hidden entries and directories all appear. sublink counts as
        // a directory because its attributes come from the link's target.
        EXPECT_EQ((entry->attrib & DOS_A_SUBDIR) != 0, directory) << name;
        if (name == ".hidden") {
            EXPECT_EQ(entry->attrib, DOS_A_HIDDEN | DOS_A_ARCH);
        }
        if (name == "." || name == "..") {
            // The leading dot that makes .hidden hidden must not do so for these two.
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

} // namespace
