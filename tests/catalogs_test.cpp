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
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog.h"
#include "menu.h"
#include "platform/dos.h"
#include "screen.h"
#include "support/temp_drives.h"

namespace {

const std::string catalog_directory = std::string(KESTREL_TEST_DATA) + "/../../nls/catalogs";
const char *const languages[] = {"de", "fr", "es"};

// Where a text is shown, and how many columns it has there.
enum class place { console, menu, window_title, dialog_title, prompt, caption };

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

// The shell's menus as the desktop and the file manager lay them out: the
// desktop's bar on screen row 1 from column 1, 78 columns visible; the file
// manager's bar in its window's interior at column 6, row 5, 66 visible.
struct bar_layout {
    const char *name;
    int16_t x, y, visible;
    std::vector<menubaritem> titles;
};

menuitem item(int16_t set, int16_t number, uint16_t flags = 0) {
    return menuitem{text(set, number), -1, nullptr, 0, flags, nullptr, 0};
}

struct shell_menus {
    menuitem desktop_applications[3] = {item(2, 1), item(2, 2), {}};
    menuitem desktop_exit[2] = {item(3, 1), {}};
    menuitem file[4] = {item(5, 1, MENUITEM_DIVIDER), item(5, 2, MENUITEM_DIVIDER), item(5, 3), {}};
    menuitem edit[12] = {item(6, 1),
                         item(6, 2),
                         item(6, 3, MENUITEM_DIVIDER),
                         item(6, 4, MENUITEM_DIVIDER),
                         item(6, 5, MENUITEM_SUBMENU | MENUITEM_DIVIDER),
                         item(6, 6, MENUITEM_TOGGLE),
                         item(6, 7, MENUITEM_TOGGLE),
                         item(6, 8, MENUITEM_TOGGLE),
                         item(6, 9, MENUITEM_TOGGLE),
                         {},
                         item(6, 10),
                         {}};
    menuitem view[6] = {
        item(7, 1, MENUITEM_DIVIDER), item(7, 2, MENUITEM_TOGGLE | MENUITEM_CHECKED),
        item(7, 3, MENUITEM_TOGGLE),  item(7, 4, MENUITEM_TOGGLE | MENUITEM_CHECKED),
        item(7, 5, MENUITEM_TOGGLE),  {}};
    menuitem go[4] = {item(8, 1, MENUITEM_DISABLED),
                      item(8, 2, MENUITEM_DISABLED),
                      item(8, 3, MENUITEM_DISABLED),
                      {}};

    std::vector<bar_layout> bars() {
        return {
            {"desktop",
             1,
             1,
             78,
             {{text(2, 0), 0, 0, desktop_applications}, {text(3, 0), 0, 0, desktop_exit}, {}}},
            {"file manager",
             6,
             5,
             66,
             {{text(5, 0), 0, 0, file},
              {text(6, 0), 0, 0, edit},
              {text(7, 0), 0, 0, view},
              {text(8, 0), 0, 0, go},
              {}}},
        };
    }
};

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

void check_bar(bar_layout &bar) {
    SCOPED_TRACE(bar.name);
    menubar strip(0, 0, screen_cols, 1);
    strip.set_menus(bar.titles.data());
    std::set<int> letters;
    for (uint16_t i = 0; i < strip.title_count; ++i) {
        const menutitle &title = strip.titles[i];
        const char *label = title.entry->label;
        EXPECT_LE(title.x + title.width, bar.visible) << label << ": the title runs off the bar";
        // A title is opened by its first letter: one a keyboard types, and
        // no other title's.
        unsigned char letter = static_cast<unsigned char>(label[0]);
        EXPECT_TRUE(std::isalpha(letter)) << label;
        EXPECT_TRUE(letters.insert(std::tolower(letter)).second) << label << ": letter taken";
        check_level(title.entry->items, static_cast<int16_t>(bar.x + title.x),
                    static_cast<int16_t>(bar.y + 1), label);
    }
}

TEST_P(shipped_catalog, every_menu_fits_under_its_title_on_the_80_column_screen) {
    ASSERT_EQ(screen_cols, 80);
    shell_menus menus;
    for (bar_layout &bar : menus.bars()) {
        check_bar(bar);
    }
}

INSTANTIATE_TEST_SUITE_P(languages, shipped_catalog, testing::ValuesIn(languages),
                         [](const auto &info) { return std::string(info.param); });

// The check itself: the English defaults fit, and a label too wide for its
// place is caught.
std::string too_wide(60, 'W');
menuitem too_wide_menu[] = {{too_wide.c_str(), -1, nullptr, 0, MENUITEM_TOGGLE, nullptr, 0}, {}};

TEST(shell_menu_check, passes_the_defaults_and_catches_a_menu_too_wide_for_its_place) {
    temp_drives drives(1);
    drives.write("C:\\empty", "# no messages\n");
    ASSERT_EQ(catalog_load("C:\\empty"), 1);
    shell_menus menus;
    for (bar_layout &bar : menus.bars()) {
        check_bar(bar);
    }
    EXPECT_NONFATAL_FAILURE(check_level(too_wide_menu, 30, 2, "wide"), "does not fit");
}

} // namespace
