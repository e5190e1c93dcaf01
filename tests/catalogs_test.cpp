// The catalogs that ship with the shell (nls/catalogs/KESTREL.ll): each one
// loads, holds every shell text exactly once, and every text fits where the
// shell shows it: menu labels in their menus on the 80-column screen, the
// help lines on the console, the captions and prompts in their widgets.
#include <cctype>
#include <cstring>
#include <fstream>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog.h"
#include "desktop.h"
#include "fm.h"
#include "fmcommands.h"
#include "fmerror.h"
#include "menu.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "progress.h"
#include "screen.h"
#include "support/shell_session.h"
#include "support/temp_drives.h"

namespace {

const std::string catalog_directory = std::string(KESTREL_TEST_DATA) + "/../../nls/catalogs";
const char *const languages[] = {"de", "fr", "es"};

// Where a text is shown, and how many columns it has there.
enum class place {
    console,
    menu,
    window_title,
    dialog_title,
    prompt,
    caption,
    message,       // a message box's text, with its arguments filled in
    reason,        // a short error text within a message
    path_line,     // the file manager's path line
    progress_line, // a line of the progress window, with its numbers
    button,        // the progress window's Cancel
};

struct shell_text {
    int16_t set, number;
    const char *default_text;
    place where;
};

// Every text of the shell. A 68-column window shows a title of 39
// characters at most, the 40-column input dialog one of 30; the dialog's
// prompt label is 35 wide, the file manager's attribute caption 24.
const shell_text shell_texts[] = {
    {0, 0, "  KESTREL is a TUI Shell for FreeDOS.", place::console},
    {0, 1, "  This program comes with ABSOLUTELY NO WARRANTY.", place::console},
    {0, 2, "  Usage: KESTREL [/?]    /? shows this help.", place::console},
    {1, 0, "Unable to initialize the QUARTZ subsystem.", place::console},
    {1, 1, "\r\nPress any key to return to the RARIRODA.", place::console},
    {2, 0, "Internal Applications", place::menu},
    {2, 1, "File Manager", place::menu},
    {2, 2, "Run", place::menu},
    {3, 0, "Exit", place::menu},
    {3, 1, "Quit", place::menu},
    {4, 0, "File Manager", place::window_title},
    {5, 0, "File", place::menu},
    {5, 1, "Open", place::menu},
    {5, 2, "New Directory", place::menu},
    {5, 3, "Exit", place::menu},
    {6, 0, "Edit", place::menu},
    {6, 1, "Cut", place::menu},
    {6, 2, "Copy", place::menu},
    {6, 3, "Paste", place::menu},
    {6, 4, "Rename", place::menu},
    {6, 5, "Change Attribute", place::menu},
    {6, 6, "Archive", place::menu},
    {6, 7, "Hidden", place::menu},
    {6, 8, "Read Only", place::menu},
    {6, 9, "System", place::menu},
    {6, 10, "Delete", place::menu},
    {7, 0, "View", place::menu},
    {7, 1, "Refresh", place::menu},
    {7, 2, "Show Archive Items", place::menu},
    {7, 3, "Show Hidden Items", place::menu},
    {7, 4, "Show Read Only Items", place::menu},
    {7, 5, "Show System Items", place::menu},
    {8, 0, "Go", place::menu},
    {8, 1, "Back", place::menu},
    {8, 2, "Forward", place::menu},
    {8, 3, "Up", place::menu},
    {9, 0, "New Directory", place::dialog_title},
    {9, 1, "Directory Name:", place::prompt},
    {10, 0, "Rename", place::dialog_title},
    {10, 1, "New Name:", place::prompt},
    {11, 0, "Item Attributes:", place::caption},
    {12, 0, "Run", place::dialog_title},
    {12, 1, "Command to Run:", place::prompt},
    {13, 0, "Cannot open %1: the command interpreter cannot be started (%2).", place::message},
    {13, 1, "Cannot open %1: %2.", place::message},
    {13, 2, "Cannot create the directory %1: %2.", place::message},
    {13, 3, "Cannot rename %1 to %2: %3.", place::message},
    {13, 4, "Cannot copy %1: %2.", place::message},
    {13, 5, "%1 was not copied whole. Entries not copied: %2. The first: %3, %4.", place::message},
    {13, 6, "Cannot move %1: %2. Nothing was moved.", place::message},
    {13, 7, "Cannot delete %1: %2.", place::message},
    {13, 8, "%1 was not deleted whole. Entries not deleted: %2. The first: %3, %4.",
     place::message},
    {13, 9, "Cannot change the attributes of %1: %2.", place::message},
    {13, 10, "Paste stopped at %1, which was not copied. Entries copied: %2.", place::message},
    {13, 11, "Delete stopped at %1. Entries deleted: %2.", place::message},
    {13, 12, "%1: the path is too long to work with here. Nothing was done.", place::message},
    {13, 13, "Cannot paste %1 onto or into itself.", place::message},
    {13, 14, "This directory is too deep to show.", place::path_line},
    {14, 0, "not enough space", place::reason},
    {14, 1, "access denied", place::reason},
    {14, 2, "file exists", place::reason},
    {14, 3, "path too long", place::reason},
    {14, 4, "no such file or directory", place::reason},
    {14, 5, "not the same drive", place::reason},
    {14, 6, "a link is not followed", place::reason},
    {15, 0, "Copying:", place::progress_line},
    {15, 1, "Deleting:", place::progress_line},
    {15, 2, "Cancel", place::button},
    {15, 3, "%1 of %2", place::progress_line},
    {15, 4, "Entries: %1, %2", place::progress_line},
    {15, 5, "Entries: %1", place::progress_line},
    {15, 6, "%1 KB", place::progress_line},
    {15, 7, "%1 MB", place::progress_line},
};

size_t columns_of(place where) {
    switch (where) {
    case place::console:
        return 80;
    case place::window_title:
        return 39;
    case place::dialog_title:
        return 30;
    case place::prompt:
        return 35;
    case place::caption:
        return 24;
    case place::message:
        return 190; // half the box, the other half for what is filled in
    case place::reason:
        return 38; // one row of the box
    case place::path_line:
        return 65;
    case place::progress_line:
        return PROGRESS_TEXT_W - 16; // room for two numbers
    case place::button:
        return 10;
    case place::menu:
        break;
    }
    return 80; // menus are checked by their layout below
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads the shipped catalog of a language: true when it was read.
bool load(const char *language) {
    if (dos_map_drives(("C=" + catalog_directory).c_str()) != 0) {
        return false;
    }
    return catalog_load((std::string("C:\\KESTREL.") + language).c_str()) == 1;
}

fm_text shell_texts_of(int16_t set, int16_t number) {
    for (const shell_text &t : shell_texts) {
        if (t.set == set && t.number == number) {
            return {set, number, t.default_text};
        }
    }
    return {set, number, ""};
}

const char *text(int16_t set, int16_t number) {
    for (const shell_text &t : shell_texts) {
        if (t.set == set && t.number == number) {
            return catalog_get(set, number, t.default_text);
        }
    }
    return "";
}

class shipped_catalog : public testing::TestWithParam<const char *> {
  protected:
    void SetUp() override { ASSERT_TRUE(load(GetParam())) << catalog_directory; }
    void TearDown() override { dos_map_drives(nullptr); }
};

TEST_P(shipped_catalog, holds_every_shell_text_exactly_once_and_nothing_else) {
    std::string file = read_file(catalog_directory + "/KESTREL." + GetParam());
    EXPECT_LT(file.size(), 8191u);
    // Count the message lines as the catalog reads them: digits, ".", digits, ":".
    std::map<std::pair<int, int>, int> count;
    std::istringstream lines(file);
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        size_t dot = line.find('.');
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) ||
            colon == std::string::npos || dot > colon) {
            continue;
        }
        ++count[{std::stoi(line.substr(0, dot)), std::stoi(line.substr(dot + 1))}];
    }
    std::set<std::pair<int, int>> keys;
    for (const shell_text &t : shell_texts) {
        keys.insert({t.set, t.number});
        EXPECT_EQ((count[{t.set, t.number}]), 1) << t.set << "." << t.number;
        // Translated, and really loaded: not the default.
        EXPECT_NE(catalog_get(t.set, t.number, nullptr), nullptr) << t.set << "." << t.number;
    }
    for (const auto &[key, times] : count) {
        EXPECT_TRUE(keys.count(key)) << "unknown key " << key.first << "." << key.second;
    }
}

// Code page 437 text only: no control byte but the line break that opens
// the prompt after a command, and every escape decoded.
TEST_P(shipped_catalog, texts_are_plain_code_page_437_and_fit_where_they_are_shown) {
    for (const shell_text &t : shell_texts) {
        SCOPED_TRACE(std::to_string(t.set) + "." + std::to_string(t.number));
        std::string shown = text(t.set, t.number);
        if (t.set == 1 && t.number == 1) {
            ASSERT_EQ(shown.compare(0, 2, "\r\n"), 0);
            shown.erase(0, 2);
        }
        for (unsigned char c : shown) {
            EXPECT_GE(c, 0x20) << shown;
        }
        EXPECT_EQ(shown.find('\\'), std::string::npos) << shown;
        EXPECT_FALSE(shown.empty());
        EXPECT_LE(shown.size(), columns_of(t.where)) << shown;
    }
}

// A level opened with its top-left corner at (x, y) must keep that corner:
// a menu that does not fit is pushed left over its title. Submenus open at
// the right edge of their menu, level by level.
void check_level(menuitem *items, int16_t x, int16_t y, const std::string &trace) {
    SCOPED_TRACE(trace);
    menu level(x, y, screen_cols, screen_rows);
    level.items = items;
    level.layout();
    EXPECT_EQ(level.x, x) << "the menu does not fit at its place";
    EXPECT_LE(level.x + level.w, screen_cols);
    EXPECT_EQ(level.y, y);
    int16_t row = static_cast<int16_t>(y);
    for (menuitem *entry = items; entry->label != nullptr; entry = menuitem_next(entry)) {
        if (entry->flags & MENUITEM_SUBMENU) {
            check_level(entry + 1, static_cast<int16_t>(level.x + level.w), row,
                        trace + " > " + entry->label);
        }
        row = static_cast<int16_t>(row + ((entry->flags & MENUITEM_DIVIDER) ? 2 : 1));
    }
}

// A bar's titles must fit the interior of the window that holds it, each
// with a letter of its own, and every menu must fit under its title.
void check_bar(const menubar &bar, const char *name) {
    SCOPED_TRACE(name);
    ASSERT_NE(bar.parent, nullptr);
    int16_t bar_x, bar_y, owner_x, owner_y;
    bar.screen_position(bar_x, bar_y);
    bar.parent->screen_position(owner_x, owner_y);
    const int interior_end = owner_x + bar.parent->w - 1;
    ASSERT_GT(bar.title_count, 0);
    std::set<int> letters;
    for (uint16_t i = 0; i < bar.title_count; ++i) {
        const menutitle &title = bar.titles[i];
        const char *label = title.entry->label;
        // Where the bar opens the title's drop-down: under its first letter.
        int16_t column = static_cast<int16_t>(bar_x - bar.x + title.x);
        EXPECT_LE(column + title.width, interior_end) << label << ": the title runs off the bar";
        // A title is opened by its first letter: one a keyboard types, and
        // no other title's.
        unsigned char letter = static_cast<unsigned char>(label[0]);
        EXPECT_TRUE(std::isalpha(letter)) << label;
        EXPECT_TRUE(letters.insert(std::tolower(letter)).second) << label << ": letter taken";
        check_level(title.entry->items, column, static_cast<int16_t>(bar_y + 1), label);
    }
}

// The shell as its entry point sets it up, with a catalog loaded first (the
// labels are looked up when the shell's objects are built), and a file to
// choose in C:.
class shell_in_language : public testing::TestWithParam<const char *> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(load(GetParam())) << catalog_directory;
        session = std::make_unique<shell_session>();
        session->drives.write("C:\\notes.txt", "notes\n");
    }
    void TearDown() override { session.reset(); }

    // The text as the screen shows it: code page 437 in UTF-8.
    static std::string shown(const char *text) {
        std::string out;
        cp437_append_utf8(out, reinterpret_cast<const uint8_t *>(text),
                          static_cast<int>(std::strlen(text)));
        return out;
    }

    // Keys, then a check of the screen as it is when the program next waits
    // (a menu or dialog still open), then Escapes to close what is open.
    void check_after(const std::vector<std::string> &keys,
                     const std::vector<std::pair<int16_t, int16_t>> &texts, int escapes = 1) {
        session->keys(keys);
        session->console.then([this, texts] {
            for (const auto &[set, number] : texts) {
                EXPECT_TRUE(session->screen_shows(shown(text(set, number))))
                    << set << "." << number << " \"" << shown(text(set, number)) << "\" not whole";
            }
        });
        for (int i = 0; i < escapes; ++i) {
            session->console.key("Esc");
        }
        session->run_script();
    }

    static std::string letter_of(const char *label) {
        return std::string(1,
                           static_cast<char>(std::tolower(static_cast<unsigned char>(label[0]))));
    }

    std::unique_ptr<shell_session> session;
};

TEST_P(shell_in_language, every_menu_fits_under_its_title_on_the_80_column_screen) {
    ASSERT_EQ(screen_cols, 80);
    check_bar(*desktop_menubar, "desktop");
    check_bar(*fm_menubar, "file manager");
}

TEST_P(shell_in_language, every_text_shows_whole_where_the_shell_shows_it) {
    session->open_file_manager();
    for (const auto &[set, number] : {std::pair<int16_t, int16_t>{4, 0},
                                      {11, 0},
                                      {5, 0},
                                      {6, 0},
                                      {7, 0},
                                      {8, 0},
                                      {2, 0},
                                      {3, 0}}) {
        EXPECT_TRUE(session->screen_shows(shown(text(set, number)))) << set << "." << number;
    }
    // The file manager's drop-downs, the Change Attribute submenu and the
    // two prompts.
    check_after({letter_of(text(5, 0))}, {{5, 1}, {5, 2}, {5, 3}});
    check_after({letter_of(text(6, 0))}, {{6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 10}});
    check_after({letter_of(text(6, 0)), "Down", "Down", "Down", "Down", "Right"},
                {{6, 6}, {6, 7}, {6, 8}, {6, 9}}, 2);
    check_after({letter_of(text(7, 0))}, {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}});
    check_after({letter_of(text(8, 0))}, {{8, 1}, {8, 2}, {8, 3}});
    check_after({letter_of(text(5, 0)), "Down", "Enter"}, {{9, 0}, {9, 1}});
    session->mark("notes.txt");
    check_after({letter_of(text(6, 0)), "Down", "Down", "Down", "Enter"}, {{10, 0}, {10, 1}});
    // Back on the desktop: its two menus and the command prompt.
    session->console.key("F6");
    session->run_script();
    check_after({letter_of(text(2, 0))}, {{2, 1}, {2, 2}});
    check_after({letter_of(text(3, 0))}, {{3, 1}});
    check_after({letter_of(text(2, 0)), "Down", "Enter"}, {{12, 0}, {12, 1}});
}

// What the file manager tells: every message in its box with the longest
// reason and names filled in, the path line of a directory too deep, and
// the progress window's lines of each kind of command.
TEST_P(shell_in_language, what_the_file_manager_tells_shows_whole) {
    session->open_file_manager();
    const char *longest_reason = "";
    for (int16_t number = 0; number <= 6; ++number) {
        if (std::strlen(text(14, number)) > std::strlen(longest_reason)) {
            longest_reason = text(14, number);
        }
    }
    for (int16_t number = 0; number <= 13; ++number) {
        SCOPED_TRACE("13." + std::to_string(number));
        const char *pattern = text(13, number);
        // The arguments each message takes, in order: names, a count, an
        // entry below a tree, a reason.
        const char *a[4] = {"NOTES.TXT", longest_reason, "", ""};
        if (number == 3) {
            a[1] = "LETTER.TXT";
            a[2] = longest_reason;
        } else if (number == 5 || number == 8) {
            a[1] = "12";
            a[2] = "NOTES\\SUB\\DEEP\\FILE.TXT";
            a[3] = longest_reason;
        } else if (number == 10 || number == 11) {
            a[0] = "NOTES\\SUB\\DEEP\\FILE.TXT";
            a[1] = "12";
        } else if (number == 12) {
            a[0] = text(6, 3);
        }
        char expected[FM_MESSAGE_SIZE];
        fm_format(expected, sizeof expected, pattern, a[0], a[1], a[2], a[3]);
        std::string seen;
        session->console.then([&] { seen = session->message_box_text(); }).key("Enter");
        fm_tell(text(6, 3), shell_texts_of(13, number), a[0], a[1], a[2], a[3]);
        EXPECT_EQ(without_blanks(seen), without_blanks(shown(text(6, 3)) + ": " + shown(expected)));
    }

    std::string deep = "C:";
    for (char c : {'a', 'b', 'c'}) {
        deep += "\\" + std::string(100, c);
        session->drives.make_dir(deep);
    }
    fm_navigate(deep.c_str(), NAV_GO);
    EXPECT_TRUE(session->screen_shows(shown(text(13, 14))));
    fm_navigate("C:\\", NAV_GO);

    struct {
        int16_t doing;
        uint8_t kind;
        std::vector<std::pair<int16_t, int16_t>> lines;
    } windows[] = {
        {0, PROGRESS_FILE, {{15, 0}, {15, 2}}},
        {0, PROGRESS_TREE, {{15, 0}, {15, 2}}},
        {1, PROGRESS_DELETE, {{15, 1}, {15, 2}}},
    };
    session->console.clock_step(100);
    for (const auto &w : windows) {
        progress watch(text(6, 3), text(15, w.doing), "NOTES.TXT", w.kind, 300 << 20);
        tree_report so_far;
        so_far.done = 12345;
        so_far.bytes = 200 << 20;
        while (!watch.shown()) {
            watch.go_on(so_far);
        }
        for (const auto &[set, number] : w.lines) {
            EXPECT_TRUE(session->screen_shows(shown(text(set, number)))) << set << "." << number;
        }
        char count[PROGRESS_W], number[16];
        char mb[32], all[32];
        fm_format(mb, sizeof mb, text(15, 7), "200");
        fm_format(all, sizeof all, text(15, 7), "300");
        if (w.kind == PROGRESS_FILE) {
            fm_format(count, sizeof count, text(15, 3), mb, all);
        } else if (w.kind == PROGRESS_TREE) {
            fm_format(count, sizeof count, text(15, 4), fm_number(12345, number), mb);
        } else {
            fm_format(count, sizeof count, text(15, 5), fm_number(12345, number));
        }
        EXPECT_TRUE(session->screen_shows(shown(count))) << shown(count);
    }
    session->console.clock_step(0);
    progress small(text(6, 3), text(15, 0), "NOTES.TXT", PROGRESS_FILE);
    char kb[32];
    fm_format(kb, sizeof kb, text(15, 6), "512");
    session->console.clock_step(100);
    tree_report half_a_megabyte;
    half_a_megabyte.bytes = 512 << 10;
    while (!small.shown()) {
        small.go_on(half_a_megabyte);
    }
    session->console.clock_step(0);
    EXPECT_TRUE(session->screen_shows(shown(kb))) << shown(kb);
}

INSTANTIATE_TEST_SUITE_P(languages, shipped_catalog, testing::ValuesIn(languages),
                         [](const auto &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(languages, shell_in_language, testing::ValuesIn(languages),
                         [](const auto &info) { return std::string(info.param); });

// The checks themselves: the English defaults pass them, and a menu too
// wide for its place is caught.
std::string too_wide(60, 'W');
menuitem too_wide_menu[] = {{too_wide.c_str(), -1, nullptr, 0, MENUITEM_TOGGLE, nullptr, 0}, {}};

TEST(shell_menu_check, passes_the_defaults_and_catches_a_menu_too_wide_for_its_place) {
    {
        temp_drives drives(1);
        drives.write("C:\\empty", "# no messages\n");
        ASSERT_EQ(catalog_load("C:\\empty"), 1);
    }
    shell_session session;
    check_bar(*desktop_menubar, "desktop");
    check_bar(*fm_menubar, "file manager");
    EXPECT_NONFATAL_FAILURE(check_level(too_wide_menu, 30, 2, "wide"), "does not fit");
}

} // namespace
