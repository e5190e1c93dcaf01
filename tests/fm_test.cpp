// The file manager window on the scripted console and temporary drives:
// the listing with its filters and its order, the drive list, the history
// of Back, Forward and Up, and the first and second choice of an entry.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "desktop.h"
#include "fm.h"
#include "platform/dos.h"
#include "skin.h"
#include "support/raw_cells.h"
#include "support/shell_session.h"
#include "wm.h"

namespace {

bool disabled(const menuitem &item) {
    return (item.flags & MENUITEM_DISABLED) != 0;
}

bool checked(const menuitem &item) {
    return (item.flags & MENUITEM_CHECKED) != 0;
}

std::vector<std::string> drive_listing() {
    std::vector<std::string> texts;
    for (int i = 0; fm_drive_list->item_text(i) != nullptr; ++i) {
        texts.push_back(fm_drive_list->item_text(i));
    }
    return texts;
}

void set_attributes(const char *path, unsigned attributes) {
    ASSERT_EQ(dos_setfileattr(path, attributes), 0u) << path;
}

#define NEED_XATTRS(session)                                                                       \
    if (!(session).drives.xattrs())                                                                \
    GTEST_SKIP() << "the temporary drives keep no user extended attributes"

TEST(file_manager, starts_hidden_and_shows_once_on_top_of_the_desktop) {
    shell_session s;
    s.drives.write("C:\\README.TXT", "text");
    EXPECT_FALSE(fm_window->flags & widget::visible);
    EXPECT_FALSE(s.screen_shows("File Manager │"));
    EXPECT_TRUE(s.listing().empty()); // nothing listed until first shown
    EXPECT_EQ(fm_window->wflags, window::border | window::titled);

    fm_show_window();
    EXPECT_TRUE(fm_window->flags & widget::visible);
    EXPECT_EQ(wm_active, desktop_window); // the desktop keeps the keyboard
    EXPECT_EQ(s.console.text_at(5, 4, 3), "┌──");
    EXPECT_EQ(s.console.text_at(72, 22, 1), "┘");
    EXPECT_NE(s.console.row_text(4).find("│File Manager│"), std::string::npos);
    EXPECT_EQ(s.console.text_at(7, 5, 20), "File  Edit  View  Go");
    EXPECT_EQ(s.console.text_at(7, 7, 3), "C:\\");
    EXPECT_EQ(s.console.text_at(7, 9, 2), "C:");
    EXPECT_EQ(s.console.text_at(7, 14, 17), "<FILE> README.TXT");
    EXPECT_EQ(s.console.text_at(7, 21, 16), "Item Attributes:");
    EXPECT_EQ(s.console.text_at(32, 21, 4), "A---");

    uint16_t repaints = wm_repaints;
    fm_show_window();
    EXPECT_EQ(wm_repaints, repaints);
}

TEST(file_manager, a_root_lists_no_dot_entries_and_a_subdirectory_lists_its_parent) {
    shell_session s;
    s.drives.make_dir("C:\\SUB");
    s.drives.write("C:\\SUB\\FILE", "x");
    s.open_file_manager();
    EXPECT_EQ(s.listing(), std::vector<std::string>{"<DIR>  SUB"});
    EXPECT_TRUE(disabled(fm_go_items[FM_GO_UP]));

    fm_navigate("SUB", NAV_GO);
    EXPECT_STREQ(fm_path, "C:\\SUB");
    std::vector<std::string> inside = s.listing();
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"<DIR>  ..", "<FILE> FILE"}));
    EXPECT_FALSE(disabled(fm_go_items[FM_GO_UP]));
    EXPECT_TRUE(s.screen_shows("C:\\SUB "));

    fm_up(nullptr, 0);
    EXPECT_STREQ(fm_path, "C:\\");
    EXPECT_TRUE(disabled(fm_go_items[FM_GO_UP]));
}

TEST(file_manager, entries_come_in_the_order_the_directory_gives_them) {
    shell_session s;
    for (const char *name : {"ZETA", "alpha", "Mid.txt", "b", "0001", "_x", "Yak", "c.DAT"}) {
        s.drives.write(std::string("C:\\") + name, "");
    }
    s.drives.make_dir("C:\\DIRECTORY");
    s.open_file_manager();
    std::vector<std::string> host_order;
    DIR *dir = opendir(s.drives.root(0).c_str());
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            host_order.push_back((name == "DIRECTORY" ? "<DIR>  " : "<FILE> ") + name);
        }
    }
    closedir(dir);
    EXPECT_EQ(s.listing(), host_order);
}

// Attributes: A archive, H hidden, R read-only, S system. An entry is
// listed only when every attribute it has is being shown.
TEST(file_manager, the_filters_show_an_entry_only_when_all_its_attributes_are_shown) {
    shell_session s;
    NEED_XATTRS(s);
    struct {
        const char *name;
        unsigned attributes;
    } files[] = {
        {"PLAIN", DOS_A_ARCH},
        {"NONE", 0},
        {"HIDDEN", DOS_A_ARCH | DOS_A_HIDDEN},
        {"SYSTEM", DOS_A_SYSTEM},
        {"LOCKED", DOS_A_RDONLY | DOS_A_ARCH},
        {"BOTH", DOS_A_RDONLY | DOS_A_HIDDEN},
    };
    for (const auto &f : files) {
        std::string path = std::string("C:\\") + f.name;
        s.drives.write(path, "");
        set_attributes(path.c_str(), f.attributes);
    }
    struct {
        uint8_t archive, hidden, read_only, system;
        std::vector<std::string> listed;
    } cases[] = {
        {1, 0, 1, 0, {"LOCKED", "NONE", "PLAIN"}}, // the filters at start
        {1, 1, 1, 0, {"BOTH", "HIDDEN", "LOCKED", "NONE", "PLAIN"}},
        {1, 1, 0, 0, {"HIDDEN", "NONE", "PLAIN"}},
        {0, 0, 0, 0, {"NONE"}},
        {0, 0, 0, 1, {"NONE", "SYSTEM"}},
        {1, 1, 1, 1, {"BOTH", "HIDDEN", "LOCKED", "NONE", "PLAIN", "SYSTEM"}},
    };
    s.open_file_manager();
    for (const auto &c : cases) {
        show_archive = c.archive;
        show_hidden = c.hidden;
        show_read_only = c.read_only;
        show_system = c.system;
        fm_refresh();
        std::vector<std::string> names;
        for (const std::string &text : s.listing()) {
            names.push_back(text.substr(FM_PREFIX_LENGTH));
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.listed)
            << int{c.archive} << int{c.hidden} << int{c.read_only} << int{c.system};
    }
}

TEST(file_manager, the_view_items_start_as_the_filters_and_switch_them) {
    shell_session s;
    s.drives.write("C:\\.hidden", ""); // hidden by its name
    s.open_file_manager();
    EXPECT_TRUE(checked(fm_view_items[FM_VIEW_ARCHIVE]));
    EXPECT_FALSE(checked(fm_view_items[FM_VIEW_HIDDEN]));
    EXPECT_TRUE(checked(fm_view_items[FM_VIEW_READ_ONLY]));
    EXPECT_FALSE(checked(fm_view_items[FM_VIEW_SYSTEM]));
    EXPECT_EQ(s.index_of(".hidden"), -1);
    // View, then down past Refresh and Show Archive Items to Show Hidden.
    s.keys({"V", "Down", "Down", "Enter"});
    s.run_script();
    EXPECT_EQ(show_hidden, 1);
    EXPECT_TRUE(checked(fm_view_items[FM_VIEW_HIDDEN]));
    EXPECT_GE(s.index_of(".hidden"), 0);
    EXPECT_TRUE(s.screen_shows("<FILE> .hidden"));
}

TEST(file_manager, the_drive_list_holds_the_drives_that_can_be_made_current) {
    struct {
        const char *letters; // drive letters mapped to the temporary roots
        std::vector<std::string> listed;
    } cases[] = {
        {"CD", {"C:", "D:"}},
        {"CE", {"C:", "E:"}}, // D: between them is no drive
        {"EC", {"C:", "E:"}},
        {"AZ", {"A:", "Z:"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letters);
        shell_session s;
        std::string setting = std::string(1, c.letters[0]) + "=" + s.drives.root(0) + ";" +
                              c.letters[1] + "=" + s.drives.root(1);
        ASSERT_EQ(dos_map_drives(setting.c_str()), 0);
        unsigned current = dos_getdrive();
        fm_read_start_directory();
        s.open_file_manager();
        EXPECT_EQ(drive_listing(), c.listed);
        EXPECT_EQ(dos_getdrive(), current); // the current drive is selected again
    }
}

TEST(file_manager, a_drive_chosen_once_is_marked_and_chosen_again_is_entered) {
    shell_session s;
    s.drives.make_dir("C:\\WORK");
    s.drives.write("D:\\ON_D.TXT", "");
    ASSERT_EQ(dos_chdir("C:\\WORK"), 0);
    fm_read_start_directory();
    s.open_file_manager();
    ASSERT_EQ(drive_listing(), (std::vector<std::string>{"C:", "D:"}));
    // Right after the start the first drive's entry counts as chosen last:
    // choosing it enters C:'s root at once.
    fm_drive_list->choose(0);
    EXPECT_STREQ(fm_path, "C:\\");
    EXPECT_EQ(fm_last_drive, -1);
    EXPECT_EQ(fm_history_pos, 1);

    fm_drive_list->choose(1); // only marked
    EXPECT_STREQ(fm_path, "C:\\");
    EXPECT_EQ(fm_last_drive, 1);
    fm_drive_list->choose(1);
    EXPECT_STREQ(fm_path, "D:\\");
    EXPECT_EQ(dos_getdrive(), 4u);
    EXPECT_EQ(fm_history_pos, 2);
    EXPECT_STREQ(fm_history[2], "D:\\");
    EXPECT_EQ(s.listing(), std::vector<std::string>{"<FILE> ON_D.TXT"});
    EXPECT_STREQ(fm_attr_text, "A---");

    // Back goes to C: again, selecting the drive first.
    fm_back(nullptr, 0);
    EXPECT_EQ(dos_getdrive(), 3u);
    EXPECT_STREQ(fm_path, "C:\\");
    fm_back(nullptr, 0);
    EXPECT_STREQ(fm_path, "C:\\WORK");
    fm_forward(nullptr, 0);
    fm_forward(nullptr, 0);
    EXPECT_EQ(dos_getdrive(), 4u);
    EXPECT_STREQ(fm_path, "D:\\");
}

TEST(file_manager, the_history_keeps_ten_directories_and_drops_the_oldest) {
    shell_session s(1);
    std::string path = "C:";
    for (int i = 1; i <= 11; ++i) {
        path += "\\D" + std::to_string(i);
        s.drives.make_dir(path);
    }
    s.open_file_manager();
    EXPECT_TRUE(disabled(fm_go_items[FM_GO_BACK]));
    EXPECT_TRUE(disabled(fm_go_items[FM_GO_FORWARD]));
    for (int i = 1; i <= 11; ++i) {
        fm_navigate(("D" + std::to_string(i)).c_str(), NAV_GO);
    }
    EXPECT_EQ(fm_history_pos, 9);
    EXPECT_STREQ(fm_path, path.c_str());
    for (int back = 1; back <= 9; ++back) {
        EXPECT_FALSE(disabled(fm_go_items[FM_GO_BACK])) << back;
        fm_back(nullptr, 0);
        EXPECT_FALSE(disabled(fm_go_items[FM_GO_FORWARD])) << back;
    }
    // Ten slots: the start directory and D1 were dropped; D2 is the oldest.
    EXPECT_STREQ(fm_path, "C:\\D1\\D2");
    EXPECT_TRUE(disabled(fm_go_items[FM_GO_BACK]));
    fm_back(nullptr, 0);
    EXPECT_STREQ(fm_path, "C:\\D1\\D2");

    // Going somewhere new from the middle of the history empties what was
    // ahead of it.
    fm_forward(nullptr, 0);
    fm_forward(nullptr, 0);
    EXPECT_STREQ(fm_path, "C:\\D1\\D2\\D3\\D4");
    fm_navigate("..", NAV_GO);
    EXPECT_STREQ(fm_path, "C:\\D1\\D2\\D3");
    EXPECT_TRUE(disabled(fm_go_items[FM_GO_FORWARD]));
    for (int slot = fm_history_pos + 1; slot < FM_HISTORY_SLOTS; ++slot) {
        EXPECT_STREQ(fm_history[slot], "") << slot;
    }
    fm_forward(nullptr, 0);
    EXPECT_STREQ(fm_path, "C:\\D1\\D2\\D3");
}

TEST(file_manager, going_back_twice_then_somewhere_new_leaves_nothing_to_go_forward_to) {
    shell_session s(1);
    s.drives.make_dir("C:\\A");
    s.drives.make_dir("C:\\B");
    s.drives.make_dir("C:\\C");
    s.open_file_manager();
    for (const char *to : {"C:\\A", "C:\\B", "C:\\C"}) {
        fm_navigate(to, NAV_GO);
    }
    fm_back(nullptr, 0);
    fm_back(nullptr, 0);
    EXPECT_STREQ(fm_path, "C:\\A");
    EXPECT_FALSE(disabled(fm_go_items[FM_GO_FORWARD]));
    fm_navigate("C:\\C", NAV_GO);
    EXPECT_TRUE(disabled(fm_go_items[FM_GO_FORWARD]));
    EXPECT_EQ(fm_history_pos, 2);
    EXPECT_STREQ(fm_history[3], "");
    // A directory that cannot be entered is recorded as where we stayed.
    fm_navigate("C:\\MISSING", NAV_GO);
    EXPECT_STREQ(fm_path, "C:\\C");
    EXPECT_STREQ(fm_history[3], "C:\\C");
}

TEST(file_manager, an_entry_chosen_once_shows_its_attributes_and_chosen_again_opens) {
    shell_session s(1);
    s.drives.write("C:\\LOCKED.TXT", "");
    s.drives.make_dir("C:\\DIR");
    set_attributes("C:\\LOCKED.TXT", DOS_A_ARCH | DOS_A_RDONLY);
    s.open_file_manager();
    int locked = s.index_of("LOCKED.TXT");
    EXPECT_EQ(fm_last_file, -1); // after a refresh no entry counts as chosen
    fm_file_list->choose(locked);
    EXPECT_STREQ(fm_attr_text, "A-R-");
    EXPECT_EQ(s.console.text_at(32, 21, 4), "A-R-");
    EXPECT_TRUE(checked(fm_edit_items[FM_EDIT_ARCHIVE]));
    EXPECT_FALSE(checked(fm_edit_items[FM_EDIT_HIDDEN]));
    EXPECT_TRUE(checked(fm_edit_items[FM_EDIT_READ_ONLY]));
    EXPECT_FALSE(checked(fm_edit_items[FM_EDIT_SYSTEM]));
    EXPECT_EQ(fm_last_file, locked);

    // Chosen again it is opened: handed to the command interpreter, which
    // cannot run a text file; the key wait follows all the same.
    int clears = s.console.console_clears();
    s.console.key("Space");
    fm_file_list->choose(locked);
    EXPECT_EQ(s.console.console_clears(), clears + 1);
    EXPECT_EQ(s.console.steps_left(), 0u);
    EXPECT_EQ(fm_last_file, -1); // refreshed

    // A directory chosen twice is entered.
    int dir = s.index_of("DIR");
    fm_file_list->choose(dir);
    EXPECT_STREQ(fm_path, "C:\\");
    fm_file_list->choose(dir);
    EXPECT_STREQ(fm_path, "C:\\DIR");
    EXPECT_EQ(fm_history_pos, 1);
}

// Entering a directory lists it once and repaints the screen once; a move
// through the list repaints only what it changed (the list's rows, the
// attribute line), and the screen is then what a whole repaint gives.
TEST(file_manager, a_directory_entered_is_listed_once_and_a_move_repaints_only_what_changed) {
    shell_session s(1);
    NEED_XATTRS(s);
    s.drives.make_dir("C:\\DIR");
    s.drives.make_dir("C:\\DIR\\SUB");
    s.drives.write("C:\\DIR\\PLAIN.TXT", "");
    s.drives.write("C:\\DIR\\LOCKED.TXT", "");
    s.drives.write("C:\\DIR\\HIDDEN.TXT", "");
    set_attributes("C:\\DIR\\LOCKED.TXT", DOS_A_RDONLY);
    set_attributes("C:\\DIR\\HIDDEN.TXT", DOS_A_HIDDEN);
    show_hidden = 1;
    s.open_file_manager();
    ASSERT_EQ(s.listing(), std::vector<std::string>{"<DIR>  DIR"});
    // Chosen once already, it is entered by Enter.
    s.mark("DIR");
    uint16_t repaints = wm_repaints;
    fm_file_list->key_event({13, SCAN_ENTER});
    EXPECT_STREQ(fm_path, "C:\\DIR");
    EXPECT_EQ(s.listing().size(), 5u);
    EXPECT_EQ(wm_repaints, repaints + 1) << "entered: listed and shown once";

    // Down to the last entry and back up to the first.
    std::set<std::string> shown;
    int entries = static_cast<int>(s.listing().size());
    for (int move = 1; move < 2 * entries - 1; ++move) {
        repaints = wm_repaints;
        fm_file_list->key_event({0, move < entries ? SCAN_DOWN : SCAN_UP});
        EXPECT_EQ(wm_repaints, repaints) << "a move repainted the whole screen";
        std::vector<uint8_t> moved = video_cells();
        shown.insert(s.console.text_at(32, 21, 4));
        wm_redraw_all(nullptr);
        EXPECT_EQ(moved, video_cells()) << "after move " << move;
    }
    EXPECT_EQ(shown, (std::set<std::string>{"----", "A---", "--R-", "-H--"}));
}

// The first entry is no exception: one click, Enter, Space or Home (after
// the wheel scrolled the list) on it after a refresh only marks it; a
// program there runs only when it is chosen a second time.
TEST(file_manager, one_choice_of_the_first_entry_after_a_refresh_never_opens_it) {
    shell_session s(1);
    for (int i = 0; i < 12; ++i) {
        std::string path = "C:\\RUN" + std::to_string(i) + ".BAT";
        s.drives.write(path, "#!/bin/sh\ntouch RAN\n");
        ASSERT_EQ(chmod(s.drives.host(path).c_str(), 0755), 0);
    }
    s.open_file_manager();
    s.keys({"Tab", "Tab"}); // past the menu bar and the drive list
    s.run_script();
    ASSERT_EQ(fm_file_list->flags & widget::focused, widget::focused);
    struct {
        const char *name;
        std::vector<std::string> keys;
        bool click, wheel;
    } ways[] = {
        {"Home", {"Home"}, false, true},
        {"Enter", {"Enter"}, false, false},
        {"Space", {"Space"}, false, false},
        {"a click", {}, true, false},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        fm_refresh();
        if (way.wheel) {
            s.console.wheel(9, 15, 2);
        }
        s.keys(way.keys);
        if (way.click) {
            s.console.press(9, 14).release(9, 14);
        }
        s.run_script();
        EXPECT_EQ(s.console.console_clears(), 0);
        EXPECT_EQ(fm_last_file, 0);
        EXPECT_FALSE(s.drives.exists("C:\\RAN"));
    }
    s.keys({"Enter", "Space"}); // chosen again: it runs, then the key wait
    s.run_script();
    EXPECT_EQ(s.console.console_clears(), 1);
    EXPECT_TRUE(s.drives.exists("C:\\RAN"));
}

TEST(file_manager, what_has_no_attributes_to_show_shows_four_dashes) {
    shell_session s(1);
    s.drives.make_dir("C:\\SUB");
    s.open_file_manager();
    fm_navigate("SUB", NAV_GO);
    for (int16_t index : {int16_t{0}, int16_t{5}, int16_t{-1}}) {
        fm_show_attributes(index); // "..", and no entry at all
        EXPECT_STREQ(fm_attr_text, "----") << index;
        EXPECT_FALSE(checked(fm_edit_items[FM_EDIT_ARCHIVE]));
    }
    EXPECT_EQ(fm_entry_name(5), nullptr);
    char *name = fm_entry_name(0);
    EXPECT_STREQ(name, "..");
    std::free(name);
}

// No byte of a name reaches the terminal as a command: the cells hold the
// bytes, which show as their code page 437 glyphs; and a long name is cut
// at the list's frame.
// A name full of control bytes is listed under its stand-in, which holds
// none of them; a name in UTF-8 shows its letters.
TEST(file_manager, names_show_in_their_dos_form_and_are_cut_to_the_list) {
    shell_session s(1);
    s.drives.write("C:\\\x1b[31mRED\x07\x01", "");
    s.drives.write("C:\\Grüße.txt", ""); // in UTF-8 on the host
    std::string long_name = "L" + std::string(99, 'o') + "NG";
    s.drives.write("C:\\" + long_name, "");
    s.open_file_manager();
    std::vector<std::string> rows = s.console.screen_text();
    bool stand_in = false, letters = false, cut = false;
    for (int row = 14; row < 20; ++row) {
        std::string text = s.console.row_text(row);
        size_t at = text.find("<FILE> [31mRED~");
        stand_in = stand_in || (at != std::string::npos && text.substr(at + 21, 2) == "  ");
        letters = letters || text.find("<FILE> Grüße.txt") != std::string::npos;
        if (text.find("<FILE> Loo") != std::string::npos) {
            cut = s.console.text_at(7, row, 64) == "<FILE> L" + std::string(56, 'o') &&
                  s.console.text_at(71, row, 1) == "│";
        }
    }
    EXPECT_TRUE(stand_in);
    EXPECT_TRUE(letters);
    EXPECT_TRUE(cut);
}

TEST(file_manager, labels_come_from_the_catalog_and_forward_is_spelled_right) {
    shell_session s(1);
    EXPECT_STREQ(fm_go_items[FM_GO_FORWARD].label, "Forward");
    EXPECT_STREQ(fm_titles[3].label, "Go");
    EXPECT_STREQ(fm_edit_items[FM_EDIT_READ_ONLY].label, "Read Only");
    EXPECT_STREQ(fm_attr_caption->text, "Item Attributes:");
}

} // namespace
