// The "Open File" dialog on temporary drives and the scripted console: the
// first view, the attribute boxes, choosing a file, typed paths with a
// pattern and typed directories, Refresh, what Ok ends the dialog with, a
// drive that cannot be read, a directory that cannot be listed (as an
// ordinary user), over-long paths, and Cancel and Escape leaving the
// directory where the user browsed.
#include "filedlg.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "mouse.h"
#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "support/ordinary_user.h"
#include "support/temp_drives.h"
#include "wm.h"

namespace {

std::vector<std::string> entries(const listbox &list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) {
        out.push_back(list.item_text(i));
    }
    std::sort(out.begin(), out.end()); // the DOS order is the host's
    return out;
}

std::string text_of(const entry &e) {
    return std::string(e.buffer, e.length);
}

std::string text_of(const label &l) {
    return l.text != nullptr ? l.text : "";
}

std::string current_directory() {
    char cwd[DOS_MAX_PATH];
    return dos_getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
}

const std::string unable = "Unable to change directory";
const std::string unreadable = "Unable to read directory";
const std::string too_long = "Name too long";

// C:\DOCS holds two files, a hidden one and a subdirectory; D:\DATA two
// texts and a program. The dialog starts in C:\DOCS.
class filedlg_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        ASSERT_EQ(mouse_install(), 0);
        std::fill(std::begin(drive_valid), std::end(drive_valid), 0);
        drive_valid[2] = drive_valid[3] = 1;
        drives.make_dir("C:\\DOCS");
        drives.make_dir("C:\\DOCS\\SUB");
        drives.write("C:\\DOCS\\NOTE.TXT", "note");
        drives.write("C:\\DOCS\\RUN.BAT", "run");
        drives.write("C:\\DOCS\\.HIDDEN", "hidden"); // hidden by its leading dot
        drives.make_dir("D:\\DATA");
        drives.write("D:\\DATA\\A.TXT", "a");
        drives.write("D:\\DATA\\B.TXT", "b");
        drives.write("D:\\DATA\\TOOL.EXE", "tool");
        ASSERT_EQ(dos_chdir("C:\\DOCS"), 0);
    }
    void TearDown() override {
        delete dialog;
        mouse_uninstall();
    }
    filedlg &open() {
        dialog = new filedlg(11, 1, 58, 23);
        EXPECT_TRUE(dialog->complete());
        return *dialog;
    }
    static void toggle(button *box) { box->key_event({' ', 0x39}); }
    // A choice from the drop-down of subdirectories, by the keys.
    void choose_directory(filedlg &d, const std::string &name) {
        const listbox &list = d.directory_box->list;
        int index = 0;
        while (index < list.count() && list.item_text(index) != name) {
            ++index;
        }
        ASSERT_LT(index, list.count()) << name << " is not listed";
        for (int i = 0; i < index; ++i) {
            console.key("Down");
        }
        console.key("Enter");
        d.directory_box->drop_down();
    }

    scripted_console console;
    temp_drives drives{2};
    filedlg *dialog = nullptr;
};

using list = std::vector<std::string>;

TEST_F(filedlg_test, the_first_view_shows_the_current_directory_and_what_it_holds) {
    filedlg &d = open();
    EXPECT_EQ(text_of(*d.path_label), "C:\\DOCS");
    EXPECT_EQ(text_of(*d.filter_entry), "*.*");
    EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT", "RUN.BAT"}));
    EXPECT_EQ(entries(d.directory_box->list), (list{"..", "SUB"}));
    EXPECT_EQ(entries(*d.drive_list), (list{"C", "D"}));
    EXPECT_EQ(d.drive_list->selected(), 0);
    EXPECT_EQ(text_of(*d.name_entry), "");
    EXPECT_EQ(text_of(*d.message_label), "");
    EXPECT_EQ(d.wflags, window::border | window::titled);
}

TEST_F(filedlg_test, hidden_adds_hidden_files_at_once_and_read_only_changes_nothing) {
    filedlg &d = open();
    d.draw();
    toggle(d.read_only_box);
    EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT", "RUN.BAT"}));
    toggle(d.hidden_box);
    EXPECT_EQ(entries(*d.file_list), (list{".HIDDEN", "NOTE.TXT", "RUN.BAT"}));
    // The message line is drawn again with the list; the Ok button that
    // lies over its end stays whole.
    EXPECT_EQ(console.text_at(59, 10, 2), "Ok");
    toggle(d.hidden_box);
    EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT", "RUN.BAT"}));
    // The pattern narrows the list; an empty one is "*.*" again.
    d.filter_entry->set_text("*.TXT");
    d.refresh();
    EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT"}));
    d.filter_entry->set_text(nullptr);
    d.refresh();
    EXPECT_EQ(text_of(*d.filter_entry), "*.*");
    EXPECT_EQ(entries(*d.file_list).size(), 2u);
}

TEST_F(filedlg_test, a_typed_path_with_a_pattern_goes_to_its_drive_and_directory) {
    filedlg &d = open();
    d.name_entry->set_text("d:\\DATA\\*.TXT");
    d.refresh();
    EXPECT_EQ(dos_getdrive(), 4u);
    EXPECT_EQ(current_directory(), "D:\\DATA");
    EXPECT_EQ(text_of(*d.name_entry), "*.TXT");
    EXPECT_EQ(text_of(*d.filter_entry), "*.*"); // the pattern stays in the name
    EXPECT_EQ(text_of(*d.path_label), "D:\\DATA\\");
    EXPECT_EQ(entries(*d.file_list), (list{"A.TXT", "B.TXT", "TOOL.EXE"}));
    EXPECT_EQ(entries(d.directory_box->list), (list{".."}));
    EXPECT_EQ(d.drive_list->item_text(d.drive_list->selected()), std::string("D"));
    EXPECT_EQ(text_of(*d.message_label), "");
}

TEST_F(filedlg_test, refresh_with_an_empty_name_only_reads_the_files_again) {
    filedlg &d = open();
    drives.write("C:\\DOCS\\NEW.TXT", "new");
    drives.make_dir("C:\\DOCS\\LATER");
    d.refresh();
    EXPECT_EQ(entries(*d.file_list), (list{"NEW.TXT", "NOTE.TXT", "RUN.BAT"}));
    EXPECT_EQ(entries(d.directory_box->list), (list{"..", "SUB"}));
    EXPECT_EQ(text_of(*d.path_label), "C:\\DOCS");
    EXPECT_EQ(current_directory(), "C:\\DOCS");
}

TEST_F(filedlg_test, typed_paths_that_cannot_be_entered_show_the_message) {
    const std::string very_long = "C:\\" + std::string(150, 'A');
    struct {
        std::string typed;
        std::string name_after;
        const std::string &message;
    } cases[] = {
        {"C:\\NOWHERE\\X.TXT", "X.TXT", unable}, // no such directory
        {"D:\\NOWHERE\\X.TXT", "X.TXT", unable}, // nor on another drive, which stays unselected
        {"C:\\NOWHERE\\", "", unable},           // a directory to enter that is not there
        {"Q:\\X.TXT", "Q:\\X.TXT", unable},      // no such drive: not even resolved
        {very_long, very_long, too_long},        // longer than any path the dialog keeps
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 20));
        filedlg &d = open();
        d.name_entry->set_text(c.typed.c_str());
        d.refresh();
        EXPECT_EQ(text_of(*d.message_label), c.message);
        EXPECT_EQ(text_of(*d.name_entry), c.name_after);
        EXPECT_EQ(dos_getdrive(), 3u);
        EXPECT_EQ(current_directory(), "C:\\DOCS");
        EXPECT_EQ(d.file_list->count(), 0);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(filedlg_test, a_drive_that_cannot_be_read_shows_the_message_and_empty_lists) {
    filedlg &d = open();
    std::filesystem::remove_all(drives.root(1));
    d.drive_list->choose(1); // D
    EXPECT_EQ(text_of(*d.message_label), unable);
    EXPECT_EQ(d.file_list->count(), 0);
    EXPECT_EQ(d.directory_box->list.count(), 0);
    EXPECT_EQ(text_of(*d.path_label), "");
    // Back on C: everything is read again and the message goes.
    d.drive_list->choose(0);
    EXPECT_EQ(text_of(*d.message_label), "");
    EXPECT_EQ(text_of(*d.path_label), "C:\\DOCS");
    EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT", "RUN.BAT"}));
}

TEST_F(filedlg_test, choosing_a_subdirectory_enters_it) {
    filedlg &d = open();
    int sub = d.directory_box->list.item_text(0) == std::string("SUB") ? 0 : 1;
    for (int i = 0; i < sub; ++i) {
        console.key("Down");
    }
    console.key("Enter");
    d.directory_box->drop_down();
    EXPECT_EQ(current_directory(), "C:\\DOCS\\SUB");
    EXPECT_EQ(text_of(*d.path_label), "C:\\DOCS\\SUB");
    EXPECT_EQ(entries(d.directory_box->list), (list{".."}));
    EXPECT_EQ(d.file_list->count(), 0);
}

// Names in UTF-8 on the host show with their letters in the lists, and a
// directory so named is entered.
TEST_F(filedlg_test, names_show_their_letters_and_a_directory_so_named_is_entered) {
    drives.make_dir("C:\\DOCS\\Größe");
    drives.write("C:\\DOCS\\Größe\\Grüße.txt", "greetings");
    filedlg &d = open();
    const std::string directory = "Gr\x94\xE1"
                                  "e",
                      file = "Gr\x81\xE1"
                             "e.txt";
    EXPECT_EQ(entries(d.directory_box->list), (list{"..", directory, "SUB"}));
    choose_directory(d, directory);
    EXPECT_EQ(current_directory(), "C:\\DOCS\\" + directory);
    EXPECT_EQ(text_of(*d.path_label), "C:\\DOCS\\" + directory);
    EXPECT_EQ(entries(*d.file_list), (list{file}));
}

// The whole dialog through its modal loop, with the mouse: the dialog is at
// (11, 1); the first file row is screen row 14, Refresh, Cancel and Ok are
// at column 60 on rows 3, 6 and 9.
TEST_F(filedlg_test, a_chosen_file_comes_back_as_its_full_path) {
    // One file only, so its row is known whatever the host's order.
    std::filesystem::remove(drives.host("C:\\DOCS\\RUN.BAT"));
    console.press(15, 14).release(15, 14).press(60, 9).release(60, 9);
    char *path = file_open_dialog();
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "C:\\DOCS\\NOTE.TXT");
    std::free(path);
}

TEST_F(filedlg_test, cancel_and_escape_return_nothing_and_leave_the_directory_browsed_to) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        ASSERT_EQ(dos_chdir("C:\\DOCS"), 0);
        console.type("SUB\\").press(60, 3).release(60, 3); // the name field has the focus
        if (escape) {
            console.key("Esc");
        } else {
            console.press(60, 6).release(60, 6);
        }
        EXPECT_EQ(file_open_dialog(), nullptr);
        EXPECT_EQ(current_directory(), "C:\\DOCS\\SUB");
    }
}

TEST_F(filedlg_test, ok_refuses_a_name_whose_full_path_does_not_fit) {
    std::string deep = "C:\\DOCS";
    while (deep.size() < 130) {
        deep += "\\LONGNAME";
        drives.make_dir(deep);
    }
    ASSERT_EQ(dos_chdir(deep.c_str()), 0);
    std::string shown;
    // The name fits; its full path does not.
    console.type("A-NAME-OF-TWENTY.TXT").press(60, 9).release(60, 9).then([&] {
        shown = console.text_at(13, 10, 13);
    });
    console.key("Esc");
    EXPECT_EQ(file_open_dialog(), nullptr);
    EXPECT_EQ(shown, too_long);

    // What full_name gives for each name (null: nothing, and the message).
    struct {
        std::string name;
        const char *expected;
    } cases[] = {
        {"SHORT.TXT", nullptr},           {"A-NAME-OF-TWENTY.TXT", nullptr}, {"", nullptr},
        {"Q:\\X.TXT", "Q:\\X.TXT"}, // cannot be resolved: the typed text, whole
        {std::string(150, 'A'), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        filedlg &d = open();
        d.name_entry->set_text(c.name.c_str());
        char *path = d.full_name();
        std::string expected = c.expected != nullptr ? c.expected : "";
        if (c.name == "SHORT.TXT") {
            expected = deep + "\\SHORT.TXT";
        }
        EXPECT_EQ(path != nullptr ? std::string(path) : "", expected);
        bool refused = path == nullptr && !c.name.empty();
        EXPECT_EQ(text_of(*d.message_label), refused ? too_long : "");
        if (path != nullptr) {
            EXPECT_LT(std::string(path).size(), size_t{FILEDLG_PATH_SIZE}); // ends in its buffer
        }
        std::free(path);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(filedlg_test, the_system_box_adds_system_files_and_both_boxes_hidden_system_ones) {
    if (!drives.xattrs()) {
        GTEST_SKIP() << "the temporary drives keep no DOS attributes";
    }
    drives.write("C:\\DOCS\\IO.SYS", "io");
    drives.write("C:\\DOCS\\MSDOS.SYS", "msdos");
    ASSERT_EQ(dos_setfileattr("C:\\DOCS\\IO.SYS", DOS_A_SYSTEM), 0u);
    ASSERT_EQ(dos_setfileattr("C:\\DOCS\\MSDOS.SYS", DOS_A_SYSTEM | DOS_A_HIDDEN), 0u);
    filedlg &d = open();
    EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT", "RUN.BAT"}));
    toggle(d.system_box);
    EXPECT_EQ(entries(*d.file_list), (list{"IO.SYS", "NOTE.TXT", "RUN.BAT"}));
    toggle(d.hidden_box);
    EXPECT_EQ(entries(*d.file_list),
              (list{".HIDDEN", "IO.SYS", "MSDOS.SYS", "NOTE.TXT", "RUN.BAT"}));
    toggle(d.system_box);
    EXPECT_EQ(entries(*d.file_list), (list{".HIDDEN", "NOTE.TXT", "RUN.BAT"}));
}

// A typed path that names a directory enters that very directory, by
// Refresh and by Ok alike, and leaves nothing in the name field; only a
// path with a name goes to the directory holding it. The dialog starts in
// C:\DOCS\SUB.
TEST_F(filedlg_test, a_typed_directory_is_entered_whole_by_refresh_and_by_ok) {
    drives.make_dir("C:\\DOCS\\SUB\\DEEPER");
    drives.write("C:\\DOCS\\SUB\\DEEPER\\IN.TXT", "in");
    struct {
        const char *typed;
        const char *directory;
        const char *name;
    } cases[] = {
        {"..", "C:\\DOCS", ""},
        {".", "C:\\DOCS\\SUB", ""},
        {"DEEPER", "C:\\DOCS\\SUB\\DEEPER", ""},
        {"DEEPER\\", "C:\\DOCS\\SUB\\DEEPER", ""},
        {"..\\..", "C:\\", ""},
        {"D:", "D:\\", ""},
        {"..\\*.TXT", "C:\\DOCS", "*.TXT"}, // a pattern stays in the name
    };
    for (bool by_ok : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(by_ok ? "Ok " : "Refresh ") + c.typed);
            ASSERT_EQ(dos_setdrive(3), 26u);
            ASSERT_EQ(dos_chdir("C:\\DOCS\\SUB"), 0);
            filedlg &d = open();
            d.name_entry->set_text(c.typed);
            if (by_ok) {
                EXPECT_EQ(d.confirm(), nullptr); // a directory is never the chosen file
            } else {
                d.refresh();
            }
            EXPECT_EQ(current_directory(), c.directory);
            EXPECT_EQ(text_of(*d.name_entry), c.name);
            EXPECT_EQ(text_of(*d.message_label), "");
            EXPECT_EQ(d.drive_list->item_text(d.drive_list->selected()),
                      std::string(1, c.directory[0]));
            if (std::string(c.directory) == "C:\\DOCS") {
                EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT", "RUN.BAT"}));
                EXPECT_EQ(entries(d.directory_box->list), (list{"..", "SUB"}));
            }
            delete dialog;
            dialog = nullptr;
        }
    }
}

// Ok with nothing in the name field, with a pattern or with a directory
// goes on with the dialog; only a file's name ends it. The dialog is at
// (11, 1): the name field starts at (19, 3), the path at (13, 9), Ok is at
// (60, 9).
TEST_F(filedlg_test, ok_ends_the_dialog_only_with_the_name_of_a_file) {
    std::vector<std::string> seen;
    auto note = [&] {
        seen.push_back(console.text_at(19, 3, 12) + "|" + console.text_at(13, 9, 12));
    };
    auto ok = [&] { console.press(60, 9).release(60, 9); };
    console.type("x").key("Backspace"); // an emptied name
    ok();
    console.then(note).press(19, 3).release(19, 3).type("*.TXT");
    ok();
    console.then(note).press(19, 3).release(19, 3);
    for (int i = 0; i < 5; ++i) {
        console.key("Delete");
    }
    console.type("SUB");
    ok();
    console.then(note).press(19, 3).release(19, 3).type("NEW.TXT");
    ok();
    char *path = file_open_dialog();
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "C:\\DOCS\\SUB\\NEW.TXT");
    std::free(path);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        std::string(12, ' ') + "|C:\\DOCS     ",
                        "*.TXT       |C:\\DOCS\\    ",
                        std::string(12, ' ') + "|C:\\DOCS\\SUB\\",
                    }));
}

// A directory whose full path is longer than the dialog's paths can be
// entered by the drop-down and by the drive list: the dialog is then in it
// and shows the end of its path; only a name there cannot be returned.
TEST_F(filedlg_test, a_directory_with_a_long_path_is_entered_and_shows_its_end) {
    std::string deep = "C:\\DOCS";
    std::string d_deep = "D:\\DATA";
    while (deep.size() < 160) {
        deep += "\\LONGNAME";
        d_deep += "\\LONGNAME";
        drives.make_dir(deep);
        drives.make_dir(d_deep);
    }
    deep += "\\LAST";
    drives.make_dir(deep);
    drives.write(deep + "\\IN.TXT", "in");
    ASSERT_EQ(dos_chdir(deep.substr(0, deep.rfind('\\')).c_str()), 0);
    ASSERT_EQ(dos_chdir(d_deep.c_str()), 0); // D:'s own directory
    // The label shows 41 columns, up to the buttons.
    auto end_of = [](const std::string &path) { return "..." + path.substr(path.size() - 38); };
    filedlg &d = open();
    EXPECT_EQ(text_of(*d.path_label), end_of(deep.substr(0, deep.rfind('\\'))));
    choose_directory(d, "LAST");
    EXPECT_EQ(current_directory(), deep);
    EXPECT_EQ(text_of(*d.message_label), "");
    EXPECT_EQ(text_of(*d.path_label), end_of(deep));
    EXPECT_EQ(console.text_at(13, 9, 41), end_of(deep));
    EXPECT_EQ(entries(*d.file_list), (list{"IN.TXT"}));
    EXPECT_EQ(entries(d.directory_box->list), (list{".."}));
    d.file_list->choose(0);
    EXPECT_EQ(d.confirm(), nullptr);
    EXPECT_EQ(text_of(*d.message_label), too_long);
    // Up again by the drop-down, then onto D:, whose directory is as long.
    choose_directory(d, "..");
    EXPECT_EQ(current_directory(), deep.substr(0, deep.rfind('\\')));
    EXPECT_EQ(entries(d.directory_box->list), (list{"..", "LAST"}));
    d.drive_list->choose(1);
    EXPECT_EQ(dos_getdrive(), 4u);
    EXPECT_EQ(current_directory(), d_deep);
    EXPECT_EQ(text_of(*d.message_label), "");
    EXPECT_EQ(text_of(*d.path_label), end_of(d_deep));
    EXPECT_EQ(entries(d.directory_box->list), (list{".."}));
}

// A directory the user may enter but not read: the dialog is in it, says
// it cannot be read, and keeps ".." to go back up, whether it was entered
// by the drop-down, by a click on the current drive or by a typed name.
// Run as an ordinary user, on drives of that user's own: to root every
// directory is readable.
TEST_F(filedlg_test, a_directory_that_can_be_entered_but_not_read_keeps_the_way_up) {
    as_ordinary_user([this] {
        temp_drives own(1);
        own.make_dir("C:\\DOCS");
        own.make_dir("C:\\DOCS\\LOCKED");
        own.write("C:\\DOCS\\NOTE.TXT", "note");
        own.write("C:\\DOCS\\LOCKED\\SECRET.TXT", "secret");
        ASSERT_EQ(chmod(own.host("C:\\DOCS\\LOCKED").c_str(), 0111), 0);
        ASSERT_EQ(dos_chdir("C:\\DOCS"), 0);
        filedlg d(11, 1, 58, 23);
        auto expect_locked = [&](const char *how) {
            SCOPED_TRACE(how);
            EXPECT_EQ(current_directory(), "C:\\DOCS\\LOCKED");
            EXPECT_EQ(text_of(*d.message_label), unreadable);
            EXPECT_EQ(entries(d.directory_box->list), (list{".."}));
            EXPECT_EQ(d.file_list->count(), 0);
        };
        choose_directory(d, "LOCKED");
        expect_locked("by the drop-down");
        d.drive_list->choose(0); // C:, the current drive
        expect_locked("by the current drive");
        choose_directory(d, "..");
        EXPECT_EQ(current_directory(), "C:\\DOCS");
        EXPECT_EQ(text_of(*d.message_label), "");
        EXPECT_EQ(entries(d.directory_box->list), (list{"..", "LOCKED"}));
        EXPECT_EQ(entries(*d.file_list), (list{"NOTE.TXT"}));
        d.name_entry->set_text("LOCKED");
        d.refresh();
        expect_locked("by its typed name");
        ASSERT_EQ(chmod(own.host("C:\\DOCS\\LOCKED").c_str(), 0755), 0);
    });
}

} // namespace
