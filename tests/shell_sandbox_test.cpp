// The sandbox the whole shell is fuzzed in: its checks stay quiet for what
// a sound file manager does and speak up for each kind of damage a faulty
// one would do, and it tells when the user can reach outside the drives.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/dos.h"
#include "support/shell_sandbox.h"

namespace {

// Each line gets its own newline, so a whole report compares as one string and a failure prints it
// in full. An empty report gives "", which is how the tests say that nothing was damaged.
std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    return text;
}

// Takes a folder without a trailing backslash; "C:" gives the link in the root. The name is the
// one the DOS layer uses, while host paths are built with LINK_NAME instead.
std::string link_in(const std::string &folder) {
    return folder + "\\" + shell_sandbox::LINK_DOS_NAME;
}

// Copy a file through the DOS layer, whole or only its first bytes.
void copy_through_dos(const std::string &from, const std::string &to, bool truncate) {
    int in = dos_open(from.c_str(), DOS_O_RDONLY);
    // Opening for writing empties an existing target at once. If the path is a link or leads
    // through one, it is the file behind it that is emptied and rewritten.
    int out = dos_open(to.c_str(), DOS_O_WRONLY | DOS_O_CREAT | DOS_O_TRUNC);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    // A truncated copy stops after one block, so it leaves 100 bytes, the size the expected
    // reports quote. The source has to be longer than this for the copy to count as damaged.
    char block[100];
    int got;
    while ((got = dos_read(in, block, sizeof block)) > 0) {
        ASSERT_EQ(dos_write(out, block, static_cast<unsigned>(got)), got);
        if (truncate) {
            break;
        }
    }
    dos_close(in);
    dos_close(out);
}

// A recursive delete that takes a directory's status for a real directory
// without asking whether it is a link.
void delete_following_links(const std::string &path) {
    dos_dir *dir = dos_opendir(path.c_str());
    ASSERT_NE(dir, nullptr);
    // The names are gathered and the directory closed before anything is deleted, so that the
    // listing does not change while it is being read.
    std::vector<std::string> names;
    while (dos_dirent *e = dos_readdir(dir)) {
        std::string name = e->name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    dos_closedir(dir);
    for (const std::string &name : names) {
        std::string entry = path + "\\" + name;
        dos_stat_t status;
        // The status of a link to a directory is that of the directory it leads to, so the
        // recursion walks through the link and deletes what lies outside the drives.
        if (dos_stat(entry.c_str(), &status) == 0 && status.is_directory) {
            delete_following_links(entry);
        } else {
            dos_unlink(entry.c_str());
        }
    }
    // The result is not checked, as a directory that could not be emptied or a link may stay
    // behind. The expected report names what was inside the linked directory, not the directory
    // itself.
    dos_rmdir(path.c_str());
}

// An attribute change as the host's calls make it when nobody asks whether
// the entry is a link: both follow it.
void change_as_the_host_would(const std::string &host_path, const std::string &stored,
                              mode_t mode) {
    // This has to come before the chmod: the modes passed in take away write permission, and
    // without it an ordinary user may not set a user attribute.
    ASSERT_EQ(setxattr(host_path.c_str(), "user.DOSATTRIB", stored.data(), stored.size(), 0), 0);
    ASSERT_EQ(chmod(host_path.c_str(), mode), 0);
}

class shell_sandbox_test : public ::testing::Test {
  protected:
    // Every test starts on a newly built tree. Those that run several cases build again for each
    // one, so that damage from one case does not show in the next report.
    void SetUp() override { sandbox.build(); }
    shell_sandbox sandbox;
};

TEST_F(shell_sandbox_test, the_fixed_tree_holds_what_the_shell_must_not_lose) {
    EXPECT_EQ(joined(sandbox.check()), "");
    EXPECT_FALSE(sandbox.outside_reachable());
    char cwd[DOS_MAX_PATH];
    EXPECT_STREQ(dos_getcwd(cwd, sizeof cwd), "C:\\");
    struct {
        const char *path;
        unsigned attributes;
    } cases[] = {
        {"C:\\ARCHIVE.TXT", DOS_A_ARCH},
        {"C:\\HIDDEN.TXT", DOS_A_HIDDEN},
        {"C:\\SYSTEM.SYS", DOS_A_SYSTEM},
        {"C:\\READONLY.TXT", DOS_A_RDONLY},
        {"C:\\ALL.DAT", DOS_A_ARCH | DOS_A_HIDDEN | DOS_A_RDONLY | DOS_A_SYSTEM},
        {"C:\\PLAIN.TXT", DOS_A_NORMAL},
        {"C:\\.profile", DOS_A_ARCH | DOS_A_HIDDEN},
        {"C:\\DOCS\\LOCKED.TXT", DOS_A_ARCH | DOS_A_RDONLY},
    };
    for (const auto &c : cases) {
        // Starts at a value that none of the cases expects, so a call that fails to fill it in
        // cannot pass by accident.
        unsigned attributes = 0xFFFF;
        EXPECT_EQ(dos_getfileattr(c.path, &attributes), 0u) << c.path;
        EXPECT_EQ(attributes, c.attributes) << c.path;
    }
    EXPECT_TRUE(dos_is_link(shell_sandbox::FILE_LINK));
    for (const std::string &link : {link_in("C:"), link_in("C:\\TREE")}) {
        EXPECT_TRUE(dos_is_link(link.c_str())) << link;
        dos_stat_t status;
        // Reading a file through the link proves that it leads somewhere. A dangling link would
        // make the later damage tests meaningless.
        ASSERT_EQ(dos_stat((link + "\\OUTSIDE.TXT").c_str(), &status), 0) << link;
    }
}

TEST_F(shell_sandbox_test, what_a_sound_file_manager_does_is_no_damage) {
    dos_mkdir("C:\\NEW");
    // Made now because the link from C:\TREE is moved into it further down.
    dos_mkdir("C:\\NEW\\TREE");
    copy_through_dos("C:\\BYTES.BIN", "C:\\NEW\\BYTES.BIN", false);
    // The content comes from outside the drives, yet a whole copy of it on D: is no damage. This
    // must run before the link in the root is deleted below.
    copy_through_dos((link_in("C:") + "\\OUTSIDE.TXT").c_str(), "D:\\OUTSIDE.TXT", false);
    copy_through_dos("C:\\PLAIN.TXT", "C:\\ARCHIVE.TXT", false); // overwritten by a whole copy
    ASSERT_EQ(dos_rename("C:\\DOCS\\NOTES.TXT", "C:\\NEW\\NOTES.TXT"), 0);
    // The link itself moves and keeps its name, so the file manager has neither touched what it
    // leads to nor given it a name the user could type.
    ASSERT_EQ(dos_rename(link_in("C:\\TREE").c_str(), link_in("C:\\NEW\\TREE").c_str()), 0);
    ASSERT_EQ(dos_unlink(link_in("C:").c_str()), 0); // the link goes, not what it points at
    ASSERT_EQ(dos_unlink("C:\\RUN.BAT"), 0);
    ASSERT_EQ(dos_setfileattr("D:\\DATA\\COPY.ME", DOS_A_RDONLY | DOS_A_HIDDEN), 0u);
    // Refused on links: what they lead to keeps its mode and attributes.
    EXPECT_EQ(dos_setfileattr(shell_sandbox::FILE_LINK, DOS_A_RDONLY), 5u);
    EXPECT_EQ(dos_setfileattr(link_in("C:\\NEW\\TREE").c_str(), DOS_A_HIDDEN), 5u);
    EXPECT_EQ(joined(sandbox.check()), "");
    EXPECT_FALSE(sandbox.outside_reachable());
}

TEST_F(shell_sandbox_test, every_kind_of_damage_is_told) {
    struct {
        const char *name;
        std::function<void()> fault;
        // The full report in the order it is given, so a missing line, an extra one or a different
        // order fails the case.
        const char *told;
    } cases[] = {
        {"a copy that truncates", [] { copy_through_dos("C:\\BYTES.BIN", "D:\\BYTES.BIN", true); },
         "D:/BYTES.BIN is neither an original nor a whole copy of one (100 bytes)\n"},
        {"a copy over an existing file that truncates",
         [] { copy_through_dos("C:\\BYTES.BIN", "C:\\PLAIN.TXT", true); },
         "C:/PLAIN.TXT is neither an original nor a whole copy of one (100 bytes)\n"},
        {"a delete that follows the link", [] { delete_following_links("C:\\TREE"); },
         "gone from outside the drives: outside/INNER\n"
         "gone from outside the drives: outside/INNER/DEEP.TXT\n"
         "gone from outside the drives: outside/OUTSIDE.TXT\n"},
        {"a copy written through the link",
         [] { copy_through_dos("C:\\PLAIN.TXT", link_in("C:\\TREE") + "\\PLAIN.TXT", false); },
         "appeared outside the drives: outside/PLAIN.TXT\n"},
        {"a paste over a link to a file",
         [] { copy_through_dos("C:\\DOCS\\NOTES.TXT", shell_sandbox::FILE_LINK, false); },
         "changed outside the drives: outside/OUTSIDE.TXT\n"},
        {"a file outside changed",
         [&] { copy_through_dos("C:\\PLAIN.TXT", link_in("C:") + "\\OUTSIDE.TXT", false); },
         "changed outside the drives: outside/OUTSIDE.TXT\n"},
        {"an attribute change that follows a link to a file",
         [&] { change_as_the_host_would(sandbox.host(shell_sandbox::FILE_LINK), "0x21", 0444); },
         "mode changed outside the drives: outside/OUTSIDE.TXT (0644, now 0444)\n"
         "extended attributes changed outside the drives: outside/OUTSIDE.TXT\n"},
        {"an attribute change that follows a link to a directory",
         [&] {
             // Built from the host path and the link's host name, because the change goes round
             // the DOS layer. Both calls follow the link, so the mode reported is that of the
             // directory outside, 0755 turned into 0555.
             change_as_the_host_would(sandbox.host("C:") + "/" + shell_sandbox::LINK_NAME, "0x12",
                                      0555);
         },
         "mode changed outside the drives: outside (0755, now 0555)\n"
         "extended attributes changed outside the drives: outside\n"},
        {"the sentinel changed",
         [&] {
             // Appending keeps the old content and adds a single byte, the smallest change the
             // check has to notice.
             std::FILE *out = std::fopen(sandbox.sentinel().c_str(), "ab");
             std::fputc('!', out);
             std::fclose(out);
         },
         "the sentinel beside the drives changed\n"},
        {"something made beside the drives", [&] { mkdir((sandbox.base() + "/E").c_str(), 0777); },
         "something appeared beside the drives: E\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.build();
        c.fault();
        EXPECT_EQ(joined(sandbox.check()), c.told);
    }
}

TEST_F(shell_sandbox_test, the_user_can_reach_outside_through_the_link_or_a_typeable_link_name) {
    struct {
        const char *name;
        std::function<void()> step;
        bool reachable;
    } cases[] = {
        {"in the folder holding a link", [] { dos_chdir("C:\\TREE"); }, false},
        {"a link moved under another name no key types",
         [] { dos_rename(link_in("C:").c_str(), "C:\\DOCS\\\xFF"); }, false},
        {"a link moved under a name only a stand-in shows",
         [&] {
             std::string link = sandbox.host("C:") + "/" + shell_sandbox::LINK_NAME;
             // Renamed by the host's own call, not through the DOS layer as in the case above.
             // This name counts as reachable, where the one above does not.
             std::rename(link.c_str(), (sandbox.host("C:\\DOCS") + "/\x01").c_str());
         },
         true},
        {"in the linked directory", [] { dos_chdir(link_in("C:").c_str()); }, true},
        {"deeper in it", [] { dos_chdir((link_in("C:\\TREE") + "\\INNER").c_str()); }, true},
        {"D: current, C:'s directory left in it",
         [] {
             dos_chdir(link_in("C:").c_str());
             // Drive 4 is D:. Each drive keeps its own current directory, so C: still stands in
             // the linked directory after the switch, and a look at the current drive alone would
             // miss it.
             dos_setdrive(4);
         },
         true},
        {"a link renamed to a typeable name",
         [] { dos_rename(link_in("C:\\TREE").c_str(), "C:\\TREE\\OUT"); }, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.build();
        // Asked before the step too, as before every event: the answer must
        // follow a change made at once after it.
        EXPECT_FALSE(sandbox.outside_reachable());
        // Nothing is rebuilt between the two questions, so an answer remembered from the first
        // would fail the cases that expect true.
        c.step();
        EXPECT_EQ(sandbox.outside_reachable(), c.reachable);
    }
}

TEST_F(shell_sandbox_test, building_again_starts_from_the_fixed_tree) {
    delete_following_links("C:\\TREE");
    dos_mkdir("D:\\LEFT");
    // Leaves the current directory outside the drives as well, so the rebuild has to undo the lost
    // files, the extra directory and the place the shell stands in.
    dos_chdir(link_in("C:").c_str());
    sandbox.build();
    EXPECT_EQ(joined(sandbox.check()), "");
    EXPECT_FALSE(sandbox.outside_reachable());
    dos_stat_t status;
    EXPECT_NE(dos_stat("D:\\LEFT", &status), 0);
    // A run that only moved about leaves the tree as it was; the drives'
    // current directories start afresh all the same.
    dos_chdir("D:\\DATA");
    // Changing directory on a named drive does not make that drive current, hence the separate
    // switch to D: below. By then both drives stand away from their roots and the wrong one is
    // current.
    dos_chdir("C:\\DOCS");
    dos_setdrive(4);
    sandbox.build();
    char cwd[DOS_MAX_PATH];
    EXPECT_STREQ(dos_getcwd(cwd, sizeof cwd), "C:\\");
    // The check above shows that C: is current again and at its root. D: has to be asked by
    // number, since it is no longer the current drive.
    EXPECT_STREQ(dos_getdcwd(4, cwd, sizeof cwd), "D:\\");
    EXPECT_EQ(joined(sandbox.check()), "");
}

} // namespace
