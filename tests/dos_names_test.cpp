// Host names of every kind as the program sees them through the DOS layer:
// in code page 437 where they have that form, under a stand-in where they
// have not; each listed once, opened, copied to another drive, moved,
// renamed, changed and deleted, always as exactly that host file, with
// nothing else on the host touched.
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "support/temp_drives.h"
#include "treeops.h"

namespace {

// One host name and what the program sees: the whole DOS name, or for a
// stand-in what stands before its "~" and mark and what follows them.
struct host_name_case {
    const char *what;
    std::string host;
    bool stand_in;
    std::string dos; // the name, or the stand-in's part before the mark
    std::string extension = "";
};

const std::vector<host_name_case> &cases() {
    static const std::vector<host_name_case> table = {
        {"ASCII", "plain.txt", false, "plain.txt"},
        {"German", "Grüße.txt", false, "Gr\x81\xE1" "e.txt"},
        {"French", "café", false, "caf\x82"},
        {"Spanish", "ñandú", false, "\xA4" "and\xA3"},
        {"Cyrillic", "Москва.txt", true, "", ".txt"},
        {"CJK", "東京", true, ""},
        {"emoji", "smile 😀.png", true, "smile ", ".png"},
        {"bytes that are not UTF-8", "bad \xff\xfe", true, "bad "},
        {"a backslash", "back\\slash", true, "backslash"},
        {"a colon", "co:lon", true, "colon"},
        {"a line feed", "line\nfeed.txt", true, "linefeed", ".txt"},
    };
    return table;
}

bool is_mark(const std::string &text) {
    if (text.size() != 7 || text[0] != '~') {
        return false;
    }
    for (size_t i = 1; i < text.size(); ++i) {
        if (std::strchr("0123456789ABCDEFGHJKMNPQRSTVWXYZ", text[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

bool seen_as(const host_name_case &c, const std::string &dos) {
    if (!c.stand_in) {
        return dos == c.dos;
    }
    size_t mark_end = dos.size() - c.extension.size();
    return dos.size() == c.dos.size() + 7 + c.extension.size() && dos.rfind(c.dos, 0) == 0 &&
           dos.compare(mark_end, std::string::npos, c.extension) == 0 &&
           is_mark(dos.substr(c.dos.size(), 7));
}

std::string body_of(const std::string &host) {
    return "the file whose host name is " + host + "\n";
}

std::string read_host(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_host(const std::string &path, const std::string &contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Everything below a host folder: relative path -> contents, "<dir>" for a
// directory, with the permission bits.
using host_tree = std::map<std::string, std::string>;

void snapshot(const std::string &root, const std::string &relative, host_tree &tree) {
    DIR *dir = opendir((root + relative).c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = relative + "/" + name;
        struct stat status;
        lstat((root + path).c_str(), &status);
        std::string mode = " " + std::to_string(status.st_mode & 0777);
        if (S_ISDIR(status.st_mode)) {
            tree[path] = "<dir>" + mode;
            snapshot(root, path, tree);
        } else {
            tree[path] = read_host(root + path) + mode;
        }
    }
    closedir(dir);
}

host_tree snapshot(const std::string &root) {
    host_tree tree;
    snapshot(root, "", tree);
    return tree;
}

// The names a directory lists, "." and ".." left out, with the host path
// each one leads to.
std::map<std::string, std::string> listed(const std::string &directory) {
    std::map<std::string, std::string> names;
    dos_dir *dir = dos_opendir(directory.c_str());
    EXPECT_NE(dir, nullptr) << directory;
    while (dos_dirent *entry = dir ? dos_readdir(dir) : nullptr) {
        std::string name = entry->name;
        if (name == "." || name == "..") {
            continue;
        }
        char host[4096];
        std::string path = directory + "\\" + name;
        EXPECT_TRUE(dos_host_path(path.c_str(), host, sizeof host)) << path;
        EXPECT_EQ(names.count(name), 0u) << "listed twice: " << name;
        names[name] = host;
    }
    dos_closedir(dir);
    return names;
}

std::string read_dos(const std::string &path) {
    dos_file *file = dos_fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "(cannot open)";
    }
    std::string text;
    for (int c; (c = dos_fgetc(file)) != DOS_EOF;) {
        text += static_cast<char>(c);
    }
    dos_fclose(file);
    return text;
}

// C:\NAMES holds one file of each case, a folder whose name only a
// stand-in shows holding one more, and a real name that is what the
// stand-in of "co:lon" would have been.
class host_names : public testing::Test {
  protected:
    void SetUp() override {
        folder = drives.root(0) + "/NAMES";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        for (const host_name_case &c : cases()) {
            write_host(folder + "/" + c.host, body_of(c.host));
        }
        std::string colon;
        ASSERT_TRUE(dos_names::dos_name(folder, "co:lon", colon));
        taker = colon;
        write_host(folder + "/" + taker, body_of(taker));
        ASSERT_EQ(mkdir((folder + "/Ordner\x01").c_str(), 0755), 0);
        write_host(folder + "/Ordner\x01/Привет.txt", body_of("Привет.txt"));
    }

    // The DOS name under which C:\NAMES lists a host name.
    std::string dos_name_of(const std::string &directory, const std::string &host) {
        for (const auto &[name, path] : listed(directory)) {
            if (path.substr(path.find_last_of('/') + 1) == host) {
                return name;
            }
        }
        return "(not listed)";
    }

    temp_drives drives;
    std::string folder;
    std::string taker;
};

TEST_F(host_names, each_is_listed_once_under_its_dos_form_and_opens_its_own_file) {
    std::map<std::string, std::string> names = listed("C:\\NAMES");
    EXPECT_EQ(names.size(), cases().size() + 2);
    std::set<std::string> hosts;
    for (const auto &[name, path] : names) {
        hosts.insert(path.substr(folder.size() + 1));
        EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos) << name;
        for (unsigned char ch : name) {
            EXPECT_GE(ch, 0x20) << name;
            EXPECT_NE(ch, 0x7F) << name;
        }
    }
    EXPECT_EQ(hosts.size(), names.size()) << "two names lead to one host file";
    for (const host_name_case &c : cases()) {
        SCOPED_TRACE(c.what);
        std::string name = dos_name_of("C:\\NAMES", c.host);
        EXPECT_TRUE(seen_as(c, name)) << name;
        EXPECT_EQ(read_dos("C:\\NAMES\\" + name), body_of(c.host));
        // A search finds it too, by its DOS name and by a pattern.
        dos_find_t find;
        ASSERT_EQ(dos_findfirst(("C:\\NAMES\\" + name).c_str(), 0, &find), 0u);
        EXPECT_EQ(find.name, name);
        dos_findclose(&find);
    }
    // The real name keeps its text, the stand-in it would have had moves on.
    EXPECT_EQ(read_dos("C:\\NAMES\\" + taker), body_of(taker));
    std::string colon = dos_name_of("C:\\NAMES", "co:lon");
    EXPECT_NE(colon, taker);
    EXPECT_EQ(colon.substr(0, 5), "colon");

    // The same names the next time, and in a folder listing them in
    // another order (made the other way round).
    EXPECT_EQ(listed("C:\\NAMES"), names);
    std::string other = drives.root(1) + "/NAMES";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    write_host(other + "/" + taker, "");
    for (auto c = cases().rbegin(); c != cases().rend(); ++c) {
        write_host(other + "/" + c->host, "");
    }
    std::set<std::string> here, there;
    for (const auto &entry : names) {
        if (entry.first.rfind("Ordner", 0) != 0) {
            here.insert(entry.first);
        }
    }
    for (const auto &entry : listed("D:\\NAMES")) {
        there.insert(entry.first);
    }
    EXPECT_EQ(here, there);

    // Inside the folder shown under a stand-in.
    std::string inner = "C:\\NAMES\\" + dos_name_of("C:\\NAMES", "Ordner\x01");
    EXPECT_EQ(inner.substr(0, 15), "C:\\NAMES\\Ordner");
    std::string file = dos_name_of(inner, "Привет.txt");
    EXPECT_TRUE(seen_as({"", "", true, "", ".txt"}, file)) << file;
    EXPECT_EQ(read_dos(inner + "\\" + file), body_of("Привет.txt"));
    ASSERT_EQ(dos_chdir(inner.c_str()), 0);
    char cwd[DOS_MAX_PATH];
    EXPECT_EQ(std::string(dos_getcwd(cwd, sizeof cwd)), inner);
    EXPECT_EQ(read_dos(file), body_of("Привет.txt"));
}

TEST_F(host_names, a_tree_copied_to_another_drive_keeps_every_host_name_and_byte) {
    host_tree before = snapshot(drives.root(0));
    listed("C:\\NAMES"); // the user sees the folder before copying it
    ASSERT_EQ(copy_directory("C:\\NAMES", "D:\\NAMES"), 0);
    EXPECT_EQ(snapshot(drives.root(0)), before);
    host_tree copied = snapshot(drives.root(1) + "/NAMES");
    host_tree original = snapshot(folder);
    EXPECT_EQ(copied.size(), original.size());
    for (const auto &[path, contents] : original) {
        auto found = copied.find(path);
        ASSERT_NE(found, copied.end()) << "not copied under its host name: " << path;
        // Contents exact; a copy is a plain file, so only its bits may differ.
        EXPECT_EQ(found->second.substr(0, found->second.rfind(' ')),
                  contents.substr(0, contents.rfind(' ')))
            << path;
    }
    // One file at a time too, and the copied tree deleted whole.
    for (const host_name_case &c : cases()) {
        SCOPED_TRACE(c.what);
        std::string name = dos_name_of("C:\\NAMES", c.host);
        ASSERT_EQ(copy_file(("C:\\NAMES\\" + name).c_str(), ("D:\\" + name).c_str()), 0);
        EXPECT_EQ(read_host(drives.root(1) + "/" + c.host), body_of(c.host));
    }
    // On D:\ "co:lon" now meets no real name: it is listed under the text
    // the real name holds on C:, and a copy of that real file must still
    // come as a file of its own, whichever of the two comes first.
    EXPECT_EQ(dos_name_of("D:", "co:lon"), taker);
    ASSERT_EQ(copy_file(("C:\\NAMES\\" + taker).c_str(), ("D:\\" + taker).c_str()), 0);
    EXPECT_EQ(read_host(drives.root(1) + "/" + taker), body_of(taker));
    EXPECT_EQ(read_host(drives.root(1) + "/co:lon"), body_of("co:lon"));
    ASSERT_EQ(dos_mkdir("D:\\TWO"), 0);
    std::string colon = dos_name_of("C:\\NAMES", "co:lon");
    ASSERT_EQ(copy_file(("C:\\NAMES\\" + taker).c_str(), ("D:\\TWO\\" + taker).c_str()), 0);
    ASSERT_EQ(copy_file(("C:\\NAMES\\" + colon).c_str(), ("D:\\TWO\\" + colon).c_str()), 0);
    EXPECT_EQ(read_host(drives.root(1) + "/TWO/" + taker), body_of(taker));
    EXPECT_EQ(read_host(drives.root(1) + "/TWO/co:lon"), body_of("co:lon"));

    EXPECT_EQ(delete_directory("D:\\NAMES"), 0);
    EXPECT_EQ(snapshot(drives.root(1)).size(), cases().size() + 4);
    EXPECT_EQ(snapshot(drives.root(0)), before);
}

// Each host file moved to another folder (keeping its host name), renamed
// there, given and relieved of read-only, and deleted: only it changes. The
// real name like a stand-in goes first, and "co:lon" then takes its text.
TEST_F(host_names, each_is_moved_renamed_changed_and_deleted_alone) {
    ASSERT_EQ(mkdir((drives.root(0) + "/MOVED").c_str(), 0755), 0);
    std::vector<host_name_case> all = {{"a real name like a stand-in", taker, false, taker}};
    all.insert(all.end(), cases().begin(), cases().end());
    for (const host_name_case &c : all) {
        SCOPED_TRACE(c.what);
        host_tree expected = snapshot(drives.root(0));
        std::string name = dos_name_of("C:\\NAMES", c.host);
        std::string body = expected.at("/NAMES/" + c.host);

        ASSERT_EQ(dos_setfileattr(("C:\\NAMES\\" + name).c_str(), DOS_A_RDONLY | DOS_A_ARCH), 0u);
        unsigned attributes = 0;
        ASSERT_EQ(dos_getfileattr(("C:\\NAMES\\" + name).c_str(), &attributes), 0u);
        EXPECT_EQ(attributes, unsigned{DOS_A_RDONLY | DOS_A_ARCH});
        expected["/NAMES/" + c.host] = body.substr(0, body.rfind(' ')) + " 292"; // 0444
        EXPECT_EQ(snapshot(drives.root(0)), expected);
        ASSERT_EQ(dos_setfileattr(("C:\\NAMES\\" + name).c_str(), DOS_A_ARCH), 0u);
        expected["/NAMES/" + c.host] = body;
        EXPECT_EQ(snapshot(drives.root(0)), expected);

        ASSERT_EQ(dos_rename(("C:\\NAMES\\" + name).c_str(), ("C:\\MOVED\\" + name).c_str()), 0);
        expected.erase("/NAMES/" + c.host);
        expected["/MOVED/" + c.host] = body;
        EXPECT_EQ(snapshot(drives.root(0)), expected);
        name = dos_name_of("C:\\MOVED", c.host); // "co:lon" meets no real name there
        EXPECT_TRUE(seen_as(c, name)) << name;

        const char *renamed = "R\x82nomm\x82"; // Rénommé
        ASSERT_EQ(dos_rename(("C:\\MOVED\\" + name).c_str(),
                             (std::string("C:\\MOVED\\") + renamed).c_str()),
                  0);
        expected.erase("/MOVED/" + c.host);
        expected["/MOVED/Rénommé"] = body;
        EXPECT_EQ(snapshot(drives.root(0)), expected);

        ASSERT_EQ(dos_unlink((std::string("C:\\MOVED\\") + renamed).c_str()), 0);
        expected.erase("/MOVED/Rénommé");
        EXPECT_EQ(snapshot(drives.root(0)), expected);
    }
}

// Once the real name that took its stand-in goes, "co:lon" is listed
// under that stand-in again, and the stand-in opens it.
TEST_F(host_names, a_stand_in_a_real_name_held_returns_to_its_file_when_the_name_goes) {
    EXPECT_NE(dos_name_of("C:\\NAMES", "co:lon"), taker);
    ASSERT_EQ(dos_unlink(("C:\\NAMES\\" + taker).c_str()), 0);
    EXPECT_EQ(read_dos("C:\\NAMES\\" + taker), body_of("co:lon"));
    EXPECT_EQ(dos_name_of("C:\\NAMES", "co:lon"), taker);
    EXPECT_EQ(read_host(folder + "/co:lon"), body_of("co:lon"));
}

TEST_F(host_names, names_the_program_gives_are_written_in_utf8_and_control_characters_refused) {
    ASSERT_EQ(dos_mkdir("C:\\\x9A" "ber gr\x94\xE1" "e"), 0);
    struct stat status;
    EXPECT_EQ(stat((drives.root(0) + "/Über größe").c_str(), &status), 0);
    for (const char *refused : {"C:\\line\nfeed", "C:\\bell\x07", "C:\\del\x7F"}) {
        EXPECT_EQ(dos_mkdir(refused), -1) << refused;
        EXPECT_EQ(dos_errno, DOS_EINVAL) << refused;
    }
    // Box lines, Greek and the rest of code page 437 have UTF-8 forms too.
    int handle = dos_open("C:\\\xC9\xCD\xBB \xE0\xE2", DOS_O_WRONLY | DOS_O_CREAT);
    ASSERT_GE(handle, 0);
    dos_close(handle);
    EXPECT_EQ(read_host(drives.root(0) + "/╔═╗ αΓ"), "");
}

// With a locale that names another character set, names are read and
// written in it; a set iconv does not know leaves them in UTF-8.
TEST(host_names_charset, a_locale_set_reads_and_writes_names_in_that_set) {
    temp_drives drives(1);
    ASSERT_TRUE(dos_names::set_charset("ISO-8859-1"));
    write_host(drives.root(0) + "/Gr\xFC\xDF" "e.txt", "latin");
    write_host(drives.root(0) + "/café", "utf-8 read as Latin-1");
    std::map<std::string, std::string> names = listed("C:");
    EXPECT_EQ(names.count("Gr\x81\xE1" "e.txt"), 1u);
    std::string other;
    for (const auto &entry : names) {
        if (entry.first.rfind("caf~", 0) == 0) {
            other = entry.first; // Ã has no code page 437 form
        }
    }
    EXPECT_EQ(read_dos("C:\\" + other), "utf-8 read as Latin-1");
    ASSERT_EQ(dos_mkdir("C:\\\x9A" "ber"), 0);
    struct stat status;
    EXPECT_EQ(stat((drives.root(0) + "/\xDC" "ber").c_str(), &status), 0);
    EXPECT_EQ(dos_mkdir("C:\\\xC4\xC4"), -1) << "Latin-1 has no box lines";
    EXPECT_EQ(dos_errno, DOS_EINVAL);

    EXPECT_FALSE(dos_names::set_charset("NO-SUCH-SET"));
    EXPECT_EQ(dos_names::charset(), "");
    EXPECT_EQ(listed("C:").count("caf\x82"), 1u);
    ASSERT_TRUE(dos_names::set_charset(nullptr));
}

} // namespace
