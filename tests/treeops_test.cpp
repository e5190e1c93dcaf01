// Copy and delete of files and directory trees on temporary drives: every
// byte copied, hidden and system files in a copied tree, read-only files
// surviving a delete, and the safety rules (nothing copied onto or into
// itself, no walk through a link, no path cut short, no partial copy left).
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "support/ordinary_user.h"
#include "support/small_disk.h"
#include "support/temp_drives.h"
#include "treeops.h"

namespace fs = std::filesystem;

namespace {

std::string every_byte_value(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i + i / 253) & 0xFF);
    }
    return bytes;
}

// What a host tree holds: each entry by its path below the root, as its
// bytes, "<dir>" or "-> target" for a link. Links are not followed.
std::map<std::string, std::string> tree_of(const std::string &root) {
    std::map<std::string, std::string> found;
    if (!fs::exists(fs::symlink_status(root))) {
        return found;
    }
    fs::path base = fs::path(root).lexically_normal();
    if (!base.has_filename()) {
        base = base.parent_path();
    }
    for (const auto &entry : fs::recursive_directory_iterator(base)) {
        std::string name = entry.path().lexically_relative(base).string();
        if (entry.is_symlink()) {
            found[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            found[name] = "<dir>";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            found[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return found;
}

void set_attributes(const char *path, unsigned attributes) {
    ASSERT_EQ(dos_setfileattr(path, attributes), 0u) << path;
}

// Writes past a size limit fail for the length of a test, as on a full disk.
class file_size_limit {
  public:
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(copy_file, copies_every_byte_and_overwrites_the_destination) {
    temp_drives drives;
    for (size_t size : {size_t{0}, size_t{256}, size_t{3 * 1024 * 1024 + 11}}) {
        SCOPED_TRACE(size);
        std::string bytes = every_byte_value(size);
        drives.write("C:\\SOURCE.BIN", bytes);
        drives.write("D:\\COPY.BIN", "an older and longer file that is overwritten");
        EXPECT_EQ(copy_file("C:\\SOURCE.BIN", "D:\\COPY.BIN"), 0);
        EXPECT_TRUE(drives.read("D:\\COPY.BIN") == bytes);
        EXPECT_TRUE(drives.read("C:\\SOURCE.BIN") == bytes);
    }
}

TEST(copy_file, a_copy_is_a_plain_file) {
    temp_drives drives;
    drives.write("C:\\LOCKED.TXT", "text");
    set_attributes("C:\\LOCKED.TXT", DOS_A_RDONLY | DOS_A_ARCH);
    EXPECT_EQ(copy_file("C:\\LOCKED.TXT", "C:\\FREE.TXT"), 0);
    EXPECT_EQ(attributes_or_error("C:\\FREE.TXT"), unsigned{DOS_A_ARCH});
    EXPECT_EQ(drives.read("C:\\FREE.TXT"), "text");
}

// Opening the destination for writing would empty the source before it is
// read: a file reached under another name is refused before that.
TEST(copy_file, never_copies_a_file_onto_itself) {
    temp_drives drives;
    drives.make_dir("C:\\DIR");
    drives.write("C:\\DIR\\FILE.TXT", "precious");
    drives.make_link("DIR", "C:\\DIRLINK");
    drives.make_link("FILE.TXT", "C:\\DIR\\FILELINK");
    ASSERT_EQ(link(drives.host("C:\\DIR\\FILE.TXT").c_str(), drives.host("C:\\HARD.TXT").c_str()),
              0);
    for (const char *destination :
         {"C:\\DIR\\FILE.TXT", "C:\\DIR\\..\\DIR\\FILE.TXT", "DIR\\FILE.TXT",
          "C:\\DIRLINK\\FILE.TXT", "C:\\DIR\\FILELINK", "C:\\HARD.TXT"}) {
        SCOPED_TRACE(destination);
        EXPECT_EQ(copy_file("C:\\DIR\\FILE.TXT", destination), -1);
        EXPECT_EQ(drives.read("C:\\DIR\\FILE.TXT"), "precious");
    }
}

// A link at the destination may lead anywhere, outside the drives too: a
// copy that met one would overwrite what it leads to. The link is left as
// it was, and so is its target.
TEST(copy_file, never_writes_through_a_link_at_the_destination) {
    temp_drives drives;
    drives.make_dir("D:\\OUTSIDE");
    drives.write("D:\\OUTSIDE\\FILE.TXT", "outside the drive");
    drives.write("C:\\FILE.TXT", "pasted");
    drives.make_link(drives.host("D:\\OUTSIDE\\FILE.TXT"), "C:\\LINK.TXT");
    drives.make_link(drives.host("D:\\OUTSIDE\\NEW.TXT"), "C:\\DANGLING.TXT");
    for (const char *destination : {"C:\\LINK.TXT", "C:\\DANGLING.TXT"}) {
        SCOPED_TRACE(destination);
        EXPECT_EQ(copy_file("C:\\FILE.TXT", destination), -1);
        EXPECT_TRUE(dos_is_link(destination));
    }
    EXPECT_EQ(drives.read("D:\\OUTSIDE\\FILE.TXT"), "outside the drive");
    EXPECT_FALSE(drives.exists("D:\\OUTSIDE\\NEW.TXT"));
}

TEST(copy_file, what_cannot_be_opened_is_left_as_it_was) {
    temp_drives drives;
    drives.write("C:\\FILE.TXT", "new");
    drives.write("C:\\KEEP.TXT", "old");
    set_attributes("C:\\KEEP.TXT", DOS_A_RDONLY);
    drives.make_dir("C:\\DIR");
    struct {
        const char *source;
        const char *destination;
    } cases[] = {
        {"C:\\MISSING.TXT", "C:\\NEW.TXT"}, {"C:\\DIR", "C:\\NEW.TXT"},
        {"C:\\FILE.TXT", "C:\\KEEP.TXT"},   {"C:\\FILE.TXT", "C:\\NODIR\\NEW.TXT"},
        {"C:\\FILE.TXT", "C:\\DIR"},        {"C:\\FILE.TXT", "Q:\\NEW.TXT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        EXPECT_EQ(copy_file(c.source, c.destination), -1);
        EXPECT_FALSE(drives.exists("C:\\NEW.TXT"));
    }
    EXPECT_EQ(drives.read("C:\\KEEP.TXT"), "old");
    EXPECT_EQ(drives.read("C:\\FILE.TXT"), "new");
    EXPECT_TRUE(fs::is_directory(drives.host("C:\\DIR")));
}

// A path cut at the limit would name another file, here one that exists.
TEST(copy_file, a_path_too_long_is_refused_not_cut_short) {
    temp_drives drives;
    std::string dir = "C:\\" + std::string(100, 'D');
    drives.make_dir(dir);
    std::string too_long = dir + "\\" + std::string(160, 'N'); // 264 characters
    std::string cut = too_long.substr(0, TREE_PATH_MAX);
    drives.write(cut, "another file");
    drives.write("C:\\SOURCE", "data");
    EXPECT_EQ(copy_file("C:\\SOURCE", too_long.c_str()), -1);
    EXPECT_EQ(copy_file(too_long.c_str(), "C:\\COPY"), -1);
    EXPECT_EQ(drives.read(cut), "another file");
    EXPECT_FALSE(drives.exists(too_long));
    EXPECT_FALSE(drives.exists("C:\\COPY"));
}

// A copy that fails part-way leaves no partial file, and the file it
// would have replaced exactly as it was: the copy went to a file of its
// own beside it, which is gone too.
TEST(copy_file, a_copy_that_fails_part_way_leaves_the_old_file_as_it_was) {
    temp_drives drives;
    std::string bytes = every_byte_value(1024 * 1024);
    drives.write("C:\\BIG.BIN", bytes);
    drives.write("C:\\OLD.BIN", "an older copy");
    tree_report report;
    {
        file_size_limit full(64 * 1024);
        EXPECT_EQ(copy_file("C:\\BIG.BIN", "D:\\BIG.BIN", &report), -1);
        EXPECT_EQ(report.failed, 1u);
        EXPECT_EQ(report.done, 0u);
        EXPECT_EQ(copy_file("C:\\BIG.BIN", "C:\\OLD.BIN"), -1);
    }
    EXPECT_TRUE(tree_of(drives.root(1)).empty());
    std::map<std::string, std::string> left = {{"BIG.BIN", bytes}, {"OLD.BIN", "an older copy"}};
    EXPECT_EQ(tree_of(drives.root(0)), left);
}

// The disk fills up the way it does for users: E: holds a 1 MB VAL.BIN,
// and a 4 MB one pasted over it fits neither beside it nor in its place.
TEST(copy_file, a_full_disk_leaves_the_file_it_would_replace_as_it_was) {
    temp_drives drives;
    small_disk disk(3 * 1024 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why_not();
    }
    char e = drives.add_drive(disk.root());
    std::string target = std::string(1, e) + ":\\VAL.BIN";
    std::string old_bytes(1024 * 1024, 'o');
    drives.write(target, old_bytes);
    std::string bytes = every_byte_value(4 * 1024 * 1024);
    drives.write("C:\\VAL.BIN", bytes);
    size_t free_before = disk.free_bytes();
    tree_report report;
    EXPECT_EQ(copy_file("C:\\VAL.BIN", target.c_str(), &report), -1);
    EXPECT_EQ(report.failed, 1u);
    EXPECT_EQ(report.error, DOS_ENOSPC);
    EXPECT_STREQ(report.first, "");
    std::map<std::string, std::string> left = {{"VAL.BIN", old_bytes}};
    EXPECT_TRUE(tree_of(disk.root()) == left);
    EXPECT_EQ(disk.free_bytes(), free_before);

    // Where the copy fits, it replaces the old file whole.
    drives.write("C:\\VAL.BIN", bytes.substr(0, 1536 * 1024));
    EXPECT_EQ(copy_file("C:\\VAL.BIN", target.c_str(), &report), 0);
    EXPECT_EQ(report.done, 1u);
    left["VAL.BIN"] = bytes.substr(0, 1536 * 1024);
    EXPECT_TRUE(tree_of(disk.root()) == left);
}

// A user who may write a file but not the directory it is in cannot have
// a complete copy put beside it: the file is not replaced but stays as it
// was, and the copy says why. Where the user may write, the file is
// replaced whole and keeps its access rights. (Root passes every access
// check: this runs as an ordinary user.)
TEST(copy_file, as_an_ordinary_user_a_file_that_cannot_be_replaced_whole_stays) {
    as_ordinary_user([] {
        temp_drives drives;
        drives.make_dir("D:\\LOCKED");
        drives.make_dir("D:\\OPEN");
        drives.write("C:\\NEW.TXT", "the new text");
        for (const char *path : {"D:\\LOCKED\\OLD.TXT", "D:\\OPEN\\OLD.TXT"}) {
            drives.write(path, "the old text");
            ASSERT_EQ(chmod(drives.host(path).c_str(), 0640), 0);
        }
        ASSERT_EQ(chmod(drives.host("D:\\LOCKED").c_str(), 0555), 0);
        tree_report report;
        EXPECT_EQ(copy_file("C:\\NEW.TXT", "D:\\LOCKED\\OLD.TXT", &report), -1);
        EXPECT_EQ(report.error, DOS_EACCES);
        EXPECT_EQ(drives.read("D:\\LOCKED\\OLD.TXT"), "the old text");
        EXPECT_EQ(tree_of(drives.host("D:\\LOCKED")).size(), 1u);
        EXPECT_EQ(copy_file("C:\\NEW.TXT", "D:\\OPEN\\OLD.TXT"), 0);
        EXPECT_EQ(drives.read("D:\\OPEN\\OLD.TXT"), "the new text");
        EXPECT_EQ(drives.mode("D:\\OPEN\\OLD.TXT"), 0640u);
    });
}

TEST(copy_directory, copies_the_whole_tree_with_hidden_and_system_files_as_plain_files) {
    temp_drives drives;
    drives.make_dir("C:\\TREE");
    drives.make_dir("C:\\TREE\\SUB");
    drives.make_dir("C:\\TREE\\SUB\\DEEP");
    drives.make_dir("C:\\TREE\\EMPTY");
    drives.write("C:\\TREE\\README.TXT", "read me");
    drives.write("C:\\TREE\\HIDDEN.DAT", "hidden");
    drives.write("C:\\TREE\\SUB\\IO.SYS", "system");
    drives.write("C:\\TREE\\SUB\\DEEP\\LOCKED", "read-only");
    drives.write("C:\\TREE\\SUB\\DEEP\\BYTES.BIN", every_byte_value(70000));
    drives.write("C:\\TREE\\.profile", "dot");
    set_attributes("C:\\TREE\\SUB\\DEEP\\LOCKED", DOS_A_RDONLY | DOS_A_ARCH);
    if (drives.xattrs()) {
        set_attributes("C:\\TREE\\HIDDEN.DAT", DOS_A_HIDDEN | DOS_A_ARCH);
        set_attributes("C:\\TREE\\SUB\\IO.SYS", DOS_A_SYSTEM | DOS_A_HIDDEN | DOS_A_RDONLY);
        set_attributes("C:\\TREE\\SUB", DOS_A_SUBDIR | DOS_A_HIDDEN);
    }
    auto source = tree_of(drives.host("C:\\TREE"));

    for (const char *destination : {"D:\\", "D:\\COPY", "C:\\TREE2"}) {
        SCOPED_TRACE(destination);
        EXPECT_EQ(copy_directory("C:\\TREE", destination), 0);
        EXPECT_EQ(tree_of(drives.host(destination)), source);
        EXPECT_EQ(tree_of(drives.host("C:\\TREE")), source);
        std::string to = destination;
        if (to.back() != '\\') {
            to += '\\';
        }
        for (const char *file : {"README.TXT", "HIDDEN.DAT", "SUB\\IO.SYS", "SUB\\DEEP\\LOCKED"}) {
            EXPECT_EQ(attributes_or_error((to + file).c_str()), unsigned{DOS_A_ARCH}) << file;
        }
        EXPECT_EQ(attributes_or_error((to + "SUB").c_str()), unsigned{DOS_A_SUBDIR});
    }
}

TEST(copy_directory, pastes_into_an_existing_directory_and_overwrites_its_files) {
    temp_drives drives;
    drives.make_dir("C:\\TREE");
    drives.write("C:\\TREE\\A.TXT", "new a");
    drives.make_dir("D:\\TREE");
    drives.write("D:\\TREE\\A.TXT", "old a, longer");
    drives.write("D:\\TREE\\B.TXT", "old b");
    EXPECT_EQ(copy_directory("C:\\TREE", "D:\\TREE"), 0);
    EXPECT_EQ(drives.read("D:\\TREE\\A.TXT"), "new a");
    EXPECT_EQ(drives.read("D:\\TREE\\B.TXT"), "old b");
}

// Copying a directory into itself would copy the copy again without end.
TEST(copy_directory, never_copies_a_directory_into_itself) {
    struct {
        const char *destination;
        bool copied;
    } cases[] = {
        {"C:\\TREE", false},
        {"C:\\TREE\\TREE", false},
        {"C:\\TREE\\SUB\\TREE", false},
        {"C:\\tree\\..\\TREE\\SUB\\X", false},
        {"C:\\LINK\\TREE", false},           // the link leads to the source
        {"C:\\SUBLINK\\TREE", false},        // and this one below it
        {"C:\\LINK\\SUB\\NEW\\TREE", false}, // to be made below the source
        {"C:\\TREEHOUSE", true},             // a name that only begins the same
        {"C:\\OTHER\\TREE", true},
        {"C:\\TREE\\OUT\\TREE", true}, // a link in the source leads out of it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.destination);
        temp_drives drives(1);
        drives.make_dir("C:\\TREE");
        drives.make_dir("C:\\TREE\\SUB");
        drives.make_dir("C:\\OTHER");
        drives.write("C:\\TREE\\SUB\\FILE", "file");
        drives.make_link("TREE", "C:\\LINK");
        drives.make_link("TREE/SUB", "C:\\SUBLINK");
        drives.make_link("../OTHER", "C:\\TREE\\OUT");
        auto before = tree_of(drives.host("C:\\TREE"));
        EXPECT_EQ(copy_directory("C:\\TREE", c.destination), c.copied ? 0 : -1);
        EXPECT_EQ(tree_of(drives.host("C:\\TREE")), before);
        if (c.copied) {
            auto copied = before;
            copied.erase("OUT"); // a link to a directory is left out
            EXPECT_EQ(tree_of(drives.host(c.destination)), copied);
        }
    }
}

TEST(copy_directory, never_walks_through_a_link) {
    temp_drives drives;
    drives.make_dir("C:\\TREE");
    drives.make_dir("C:\\OUTSIDE");
    drives.write("C:\\OUTSIDE\\SECRET", "outside the tree");
    drives.write("C:\\TREE\\FILE", "file");
    drives.make_link("../OUTSIDE", "C:\\TREE\\DIRLINK");
    drives.make_link("..", "C:\\TREE\\LOOP");
    drives.make_link("FILE", "C:\\TREE\\FILELINK");
    drives.make_link("NOWHERE", "C:\\TREE\\DANGLING");
    // Links to directories are left out, a link to a file is copied as the
    // file it names, and one to nothing cannot be copied.
    tree_report report;
    EXPECT_EQ(copy_directory("C:\\TREE", "D:\\COPY", &report), -1);
    EXPECT_EQ(report.failed, 1u);
    EXPECT_STREQ(report.first, "DANGLING");
    EXPECT_EQ(report.error, DOS_ENOENT);
    EXPECT_EQ(report.done, 3u); // FILE, FILELINK and the tree itself
    std::map<std::string, std::string> expected = {{"FILE", "file"}, {"FILELINK", "file"}};
    EXPECT_EQ(tree_of(drives.host("D:\\COPY")), expected);
    EXPECT_EQ(drives.read("C:\\OUTSIDE\\SECRET"), "outside the tree");
}

// A directory pasted where a link of its name stands, or whose tree meets
// one there, would be merged into what the link leads to.
TEST(copy_directory, never_merges_into_a_link_at_the_destination) {
    temp_drives drives;
    drives.make_dir("D:\\OUTSIDE");
    drives.write("D:\\OUTSIDE\\KEEP", "outside the drive");
    drives.make_dir("C:\\TREE");
    drives.make_dir("C:\\TREE\\SUB");
    drives.write("C:\\TREE\\SUB\\NEW", "pasted");
    drives.make_dir("C:\\DEST");
    drives.make_link(drives.host("D:\\OUTSIDE"), "C:\\DEST\\SUB");
    drives.make_link(drives.host("D:\\OUTSIDE"), "C:\\LINKED");
    EXPECT_EQ(copy_directory("C:\\TREE", "C:\\LINKED"), -1);
    EXPECT_EQ(copy_directory("C:\\TREE", "C:\\DEST"), -1);
    std::map<std::string, std::string> outside = {{"KEEP", "outside the drive"}};
    EXPECT_EQ(tree_of(drives.host("D:\\OUTSIDE")), outside);
    EXPECT_TRUE(dos_is_link("C:\\DEST\\SUB"));
    EXPECT_TRUE(dos_is_link("C:\\LINKED"));
}

TEST(copy_directory, entries_with_paths_too_long_are_skipped_and_the_rest_copied) {
    temp_drives drives;
    std::string source = "C:\\" + std::string(120, 'S');
    drives.make_dir(source);
    drives.write(source + "\\SHORT", "short");
    std::string long_name(130, 'L');
    drives.write(source + "\\" + long_name, "long");
    // There the name makes a path of 264 characters; cut at the limit it
    // would name this file.
    std::string destination = "D:\\" + std::string(130, 'T');
    drives.make_dir(destination);
    std::string cut = (destination + "\\" + long_name).substr(0, TREE_PATH_MAX);
    drives.write(cut, "untouched");
    EXPECT_EQ(copy_directory(source.c_str(), destination.c_str()), -1);
    EXPECT_EQ(drives.read(destination + "\\SHORT"), "short");
    EXPECT_EQ(drives.read(cut), "untouched");
    EXPECT_FALSE(drives.exists(destination + "\\" + long_name));
    std::string over_long = "C:\\" + std::string(TREE_PATH_MAX, 'X');
    EXPECT_EQ(copy_directory(source.c_str(), over_long.c_str()), -1);
    EXPECT_EQ(copy_directory(over_long.c_str(), "D:\\X"), -1);
    EXPECT_FALSE(drives.exists("D:\\X"));
}

TEST(copy_directory, refuses_what_is_no_directory) {
    temp_drives drives;
    drives.write("C:\\FILE", "file");
    drives.make_dir("C:\\TREE");
    drives.write("D:\\TAKEN", "a file");
    EXPECT_EQ(copy_directory("C:\\FILE", "D:\\COPY"), -1);
    EXPECT_EQ(copy_directory("C:\\MISSING", "D:\\COPY"), -1);
    EXPECT_EQ(copy_directory("C:\\TREE", "D:\\TAKEN"), -1);
    EXPECT_FALSE(drives.exists("D:\\COPY"));
    EXPECT_EQ(drives.read("D:\\TAKEN"), "a file");
}

TEST(delete_directory, removes_the_tree_but_read_only_files_and_their_directories_stay) {
    temp_drives drives;
    drives.make_dir("C:\\TREE");
    drives.make_dir("C:\\TREE\\GONE");
    drives.make_dir("C:\\TREE\\KEPT");
    drives.make_dir("C:\\TREE\\KEPT\\GONE");
    drives.write("C:\\TREE\\A.TXT", "a");
    drives.write("C:\\TREE\\GONE\\B.TXT", "b");
    drives.write("C:\\TREE\\KEPT\\C.TXT", "c");
    drives.write("C:\\TREE\\KEPT\\LOCKED.TXT", "locked");
    drives.write("C:\\TREE\\KEPT\\GONE\\D.TXT", "d");
    set_attributes("C:\\TREE\\KEPT\\LOCKED.TXT", DOS_A_RDONLY);
    if (drives.xattrs()) {
        drives.write("C:\\TREE\\HIDDEN.SYS", "hidden system");
        set_attributes("C:\\TREE\\HIDDEN.SYS", DOS_A_HIDDEN | DOS_A_SYSTEM);
    }
    tree_report report;
    EXPECT_EQ(delete_directory("C:\\TREE", &report), -1);
    // The read-only file, and the two directories that stay for it.
    EXPECT_EQ(report.failed, 3u);
    EXPECT_STREQ(report.first, "KEPT\\LOCKED.TXT");
    EXPECT_EQ(report.error, DOS_EACCES);
    EXPECT_EQ(report.done, drives.xattrs() ? 7u : 6u);
    std::map<std::string, std::string> left = {{"KEPT", "<dir>"}, {"KEPT/LOCKED.TXT", "locked"}};
    EXPECT_EQ(tree_of(drives.host("C:\\TREE")), left);

    set_attributes("C:\\TREE\\KEPT\\LOCKED.TXT", DOS_A_ARCH);
    EXPECT_EQ(delete_directory("C:\\TREE"), 0);
    EXPECT_FALSE(drives.exists("C:\\TREE"));
    EXPECT_EQ(delete_directory("C:\\TREE"), -1);
}

TEST(delete_directory, deletes_links_as_links_and_never_what_they_lead_to) {
    temp_drives drives;
    drives.make_dir("C:\\TREE");
    drives.make_dir("C:\\OUTSIDE");
    drives.write("C:\\OUTSIDE\\KEEP", "keep");
    drives.make_link("../OUTSIDE", "C:\\TREE\\DIRLINK");
    drives.make_link("../OUTSIDE/KEEP", "C:\\TREE\\FILELINK");
    drives.make_link("..", "C:\\TREE\\LOOP");
    drives.make_link("NOWHERE", "C:\\TREE\\DANGLING");
    drives.make_link("OUTSIDE", "C:\\LINK");
    auto outside = tree_of(drives.host("C:\\OUTSIDE"));

    EXPECT_EQ(delete_directory("C:\\LINK"), -1);
    EXPECT_TRUE(drives.exists("C:\\LINK"));
    EXPECT_EQ(delete_directory("C:\\TREE"), 0);
    EXPECT_FALSE(drives.exists("C:\\TREE"));
    EXPECT_EQ(tree_of(drives.host("C:\\OUTSIDE")), outside);
    EXPECT_TRUE(drives.exists("C:\\LINK"));
}

TEST(delete_directory, entries_with_paths_too_long_stay_with_their_directories) {
    temp_drives drives;
    std::string dir = "C:\\" + std::string(120, 'D');
    drives.make_dir(dir);
    drives.write(dir + "\\SHORT", "short");
    std::string long_name(140, 'L');
    drives.write(dir + "\\" + long_name, "long");
    EXPECT_EQ(delete_directory(dir.c_str()), -1);
    EXPECT_EQ(drives.read(dir + "\\" + long_name), "long");
    EXPECT_FALSE(drives.exists(dir + "\\SHORT"));
    EXPECT_EQ(delete_directory(("C:\\" + std::string(TREE_PATH_MAX, 'X')).c_str()), -1);
}

// A tree that does not fit: what was copied is whole, the rest is counted
// and the first that did not fit is named; no file is left cut short.
TEST(copy_directory, a_full_disk_stops_no_file_half_way_and_counts_what_was_not_copied) {
    temp_drives drives;
    small_disk disk(1024 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.why_not();
    }
    std::string e = std::string(1, drives.add_drive(disk.root())) + ":";
    drives.make_dir("C:\\TREE");
    std::string bytes = every_byte_value(100 * 1024);
    const int files = 30;
    for (int i = 0; i < files; ++i) {
        drives.write("C:\\TREE\\F" + std::to_string(i), bytes);
    }
    tree_report report;
    EXPECT_EQ(copy_directory("C:\\TREE", (e + "\\TREE").c_str(), &report), -1);
    EXPECT_EQ(report.error, DOS_ENOSPC);
    EXPECT_EQ(std::string(report.first).rfind("F", 0), 0u) << report.first;
    auto copied = tree_of(disk.root() + "/TREE");
    EXPECT_GT(copied.size(), 0u);
    for (const auto &[name, contents] : copied) {
        EXPECT_TRUE(contents == bytes) << name << " is not whole";
    }
    EXPECT_EQ(report.done, copied.size() + 1); // the files and the tree they are in
    EXPECT_EQ(report.failed, files - copied.size());
    EXPECT_EQ(report.bytes, copied.size() * bytes.size());
}

// What the walks tell their watch, and what a stop leaves: the file being
// copied removed (the one it would replace as it was), what was done done.
class stopping_watch : public tree_watch {
  public:
    explicit stopping_watch(int go_ons) : left_(go_ons) {}
    void begin(const char *entry, uint64_t size) override {
        begun.push_back(std::string(entry) + " " + std::to_string(size));
    }
    bool go_on(const tree_report &so_far) override {
        bytes.push_back(so_far.bytes);
        return left_-- != 0;
    }
    std::vector<std::string> begun;
    std::vector<uint64_t> bytes;

  private:
    int left_;
};

TEST(tree_watch, hears_every_entry_and_block_and_a_stop_removes_the_file_being_copied) {
    temp_drives drives;
    const size_t block = 4 << 20;
    std::string bytes = every_byte_value(2 * block + 100);
    drives.write("C:\\BIG.BIN", bytes);
    stopping_watch whole(-1); // never stops
    tree_report report;
    EXPECT_EQ(copy_file("C:\\BIG.BIN", "D:\\BIG.BIN", &report, &whole), 0);
    EXPECT_EQ(whole.begun, std::vector<std::string>{" " + std::to_string(bytes.size())});
    EXPECT_EQ(whole.bytes, (std::vector<uint64_t>{0, block, 2 * block}));
    EXPECT_TRUE(drives.read("D:\\BIG.BIN") == bytes);

    drives.write("D:\\OLD.BIN", "the old file");
    for (const char *destination : {"D:\\OLD.BIN", "D:\\NEW.BIN"}) {
        SCOPED_TRACE(destination);
        stopping_watch stop(2); // after the second block
        EXPECT_EQ(copy_file("C:\\BIG.BIN", destination, &report, &stop), -1);
        EXPECT_TRUE(report.stopped);
        EXPECT_STREQ(report.stopped_at, "");
        EXPECT_EQ(report.bytes, 2 * block);
        EXPECT_EQ(report.done + report.failed, 0u);
    }
    std::map<std::string, std::string> left = {{"BIG.BIN", bytes}, {"OLD.BIN", "the old file"}};
    EXPECT_TRUE(tree_of(drives.root(1)) == left);
}

TEST(tree_watch, a_stopped_tree_keeps_what_was_copied_or_deleted_and_goes_no_further) {
    temp_drives drives;
    drives.make_dir("C:\\TREE");
    for (int i = 0; i < 6; ++i) {
        drives.write("C:\\TREE\\F" + std::to_string(i), "file " + std::to_string(i));
    }
    auto source = tree_of(drives.host("C:\\TREE"));
    // One look before the tree, and one before each file (small enough for one block).
    stopping_watch copy_stop(1 + 3);
    tree_report report;
    EXPECT_EQ(copy_directory("C:\\TREE", "D:\\TREE", &report, &copy_stop), -1);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.done, 3u);
    EXPECT_EQ(copy_stop.begun.size(), 5u); // the tree and four files, the last not copied
    auto copied = tree_of(drives.host("D:\\TREE"));
    EXPECT_EQ(copied.size(), 3u);
    for (const auto &[name, contents] : copied) {
        EXPECT_EQ(contents, source[name]);
    }
    EXPECT_NE(copied.count(std::string(report.stopped_at)), 1u) << report.stopped_at;
    EXPECT_EQ(source.count(std::string(report.stopped_at)), 1u) << report.stopped_at;

    stopping_watch delete_stop(1 + 2);
    EXPECT_EQ(delete_directory("C:\\TREE", &report, &delete_stop), -1);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.done, 2u);
    EXPECT_EQ(tree_of(drives.host("C:\\TREE")).size(), 4u);
}

} // namespace
