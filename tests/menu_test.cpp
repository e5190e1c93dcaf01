// Menu levels, menu windows and the menu bar on the scripted console:
// layout, drawing, keyboard walks, the mouse, submenus and their results,
// and the screen put back after every showing.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif
#endif

#include "draw.h"
#include "menu.h"
#include "mouse.h"
#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/probe_widget.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"

namespace {

// One log shared by the callbacks in these tests. It has to be reset before a showing is judged,
// because calls accumulates and data keeps the last value. A data of 0 with calls 0 is how a case
// states that no command ran.
struct call_log {
    int calls = 0;
    uint16_t data = 0;
    uint16_t flags = 0; // the item's flags as the callback saw them
} log_;

// The flags are copied at the moment of the call, not looked up later. That lets the toggle tests
// tell an item inverted before its callback from one inverted after it.
void record(menuitem *item, uint16_t data) {
    ++log_.calls;
    log_.data = data;
    log_.flags = item->flags;
}

// Rows: 0 New, 1 Open, 2 divider, 3 Disabled, 4 Toggle, 5 More >, 6 Quit.
// More opens Alpha, Beta and a disabled Gamma with its own submenu.
struct sample_menu {
    // A flat array holds the whole tree: a submenu's items follow their heading directly and end
    // at an empty entry. Index 9 ends Gamma's level, 10 ends More's and 12 ends the top one. Array
    // indexes therefore differ from screen rows: Quit is row 6 but items[11]. The last number in
    // an entry is what its callback receives, so log_.data identifies the item that ran.
    menuitem items[13] = {
        {"New", 0, "F2", 0x3C, 0, record, 1},
        {"Open", 0, nullptr, 0, MENUITEM_DIVIDER, record, 2},
        {"Disabled", 0, nullptr, 0x3D, MENUITEM_DISABLED, record, 3},
        {"Toggle", 0, nullptr, 0x3E, MENUITEM_TOGGLE, record, 4},
        {"More", 0, nullptr, 0, MENUITEM_SUBMENU, record, 0},
        {"Alpha", 0, nullptr, 0, 0, record, 10},
        {"Beta", 0, nullptr, 0x30, 0, record, 11},
        {"Gamma", 0, nullptr, 0, MENUITEM_SUBMENU | MENUITEM_DISABLED, nullptr, 0},
        {"Deep", 0, nullptr, 0x20, 0, record, 12},
        {},
        {},
        {"Quit", 0, "Alt+X", 0x2D, 0, record, 5},
        {},
    };
};

// Each test gets a fresh fixture, so queued input and item flags changed by one test do not reach
// the next.
class menu_test : public ::testing::Test {
  protected:
    // The console member already exists when this runs. The log is global and outlives a fixture,
    // so it is cleared here. The screen comes first, then the mouse, then the pointer; a failed
    // step ends the set-up through its assertion.
    void SetUp() override {
        log_ = call_log{};
        ASSERT_EQ(screen_init(), 0);
        ASSERT_EQ(mouse_install(), 0);
        pointer_show();
    }
    // Undoes the set-up in reverse. The clip and the origin are reset too, so that a test which
    // stopped halfway through drawing cannot shift or cut the output of the next one.
    void TearDown() override {
        mouse_uninstall();
        screen_restore_mode();
        clip_reset();
        origin_reset();
    }

    // Runs keys (by name) in the pop-up of the sample menu at (x, y).
    uint8_t run_popup(std::initializer_list<const char *> keys, int16_t x = 10, int16_t y = 3) {
        // Input has to be queued before the menu is shown: menu_show returns once the menu is
        // closed, so nothing could be typed from here while it is open.
        for (const char *k : keys) {
            console.key(k);
        }
        return menu_show(sample.items, x, y, nullptr, false);
    }

    scripted_console console;
    sample_menu sample;
};

TEST(menu_levels, next_skips_whole_submenu_blocks) {
    sample_menu s;
    menuitem *m = s.items;
    EXPECT_EQ(menuitem_next(&m[0]), &m[1]);
    EXPECT_EQ(menuitem_next(&m[4]), &m[11]);  // More skips two nested levels
    EXPECT_EQ(menuitem_next(&m[7]), &m[10]);  // Gamma skips Deep
    EXPECT_EQ(menuitem_next(&m[11]), &m[12]); // the level's terminator
    // A terminator is its own successor, so a walk that steps once too often stays put instead of
    // running off the array.
    EXPECT_EQ(menuitem_next(&m[12]), &m[12]);
}

TEST(menu_levels, measure_counts_divider_rows_and_the_widest_row) {
    sample_menu s;
    uint16_t rows = 0, width = 0;
    // Six items plus one divider give 7 rows; the submenu's items are not counted. For the width,
    // the checkbox of Toggle takes 4 cells, so that row needs 10 and loses to Quit's 11.
    menuitem_measure(s.items, &rows, &width);
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(width, 11); // "Quit" 4 + "Alt+X" 5 + 2
    // Starting at Alpha measures the nested level alone: Alpha, Beta and Gamma, without Deep. The
    // arrow adds 2 cells to the 5 of "Gamma".
    menuitem_measure(&s.items[5], &rows, &width);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(width, 7); // "Gamma" plus its arrow
    // The variables still hold 3 and 7 from the previous call, so the zeros below prove that an
    // empty level writes both results.
    menuitem empty[1] = {};
    menuitem_measure(empty, &rows, &width);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(width, 0);
}

TEST(menu_levels, accelerator_search_covers_submenus_and_skips_disabled_items) {
    sample_menu s;
    menuitem *m = s.items;
    // A disabled submenu holding an enabled one: neither level is searched.
    menuitem nested[] = {
        {"Off", 0, nullptr, 0, MENUITEM_SUBMENU | MENUITEM_DISABLED, nullptr, 0},
        {"Inner", 0, nullptr, 0, MENUITEM_SUBMENU, nullptr, 0},
        {"Hidden", 0, nullptr, 0x21, 0, nullptr, 0},
        {},
        {"Also hidden", 0, nullptr, 0x22, 0, nullptr, 0},
        {},
        {"After", 0, nullptr, 0x23, 0, nullptr, 0},
        {},
    };
    // Scan 0 matters because many entries store 0 in that field: a plain comparison would return
    // Open. In nested, skipping Off means skipping indexes 1 to 5, both levels with their
    // terminators, so the search resumes at After, index 6.
    struct {
        menuitem *start;
        uint8_t scan;
        menuitem *found;
    } cases[] = {
        {m, 0x3C, &m[0]},        {m, 0x30, &m[6]},   // inside a submenu
        {m, 0x20, nullptr},      {m, 0x2D, &m[11]},  // inside a disabled submenu; after two levels
        {m, 0x3D, nullptr},      {m, 0x00, nullptr}, // disabled; 0 is no accelerator
        {&m[5], 0x2D, nullptr},  {&m[5], 0x30, &m[6]}, // the start level's end stops
        {nested, 0x21, nullptr}, {nested, 0x22, nullptr}, {nested, 0x23, &nested[6]},
    };
    for (auto c : cases) {
        // The scan code is converted to int because a uint8_t would be printed as a character.
        EXPECT_EQ(menuitem_find_scancode(c.start, c.scan), c.found) << "scan " << int(c.scan);
    }
}

TEST(menu_levels, a_submenu_row_counts_its_arrow_but_never_a_shortcut) {
    menuitem items[] = {
        {"Sub", 0, "ignored!!", 0, MENUITEM_SUBMENU, nullptr, 0},
        {"Child entry", 0, nullptr, 0, 0, nullptr, 0},
        {},
        {},
    };
    uint16_t rows = 0, width = 0;
    menuitem_measure(items, &rows, &width);
    EXPECT_EQ(rows, 1);
    // "Sub" 3 plus 2 for the arrow. Counting the 9-character shortcut would give 14, and counting
    // the child's label would give 11.
    EXPECT_EQ(width, 5);
}

TEST_F(menu_test, layout_sizes_the_menu_and_keeps_it_on_the_screen) {
    // The widest row, 11, plus 4 cells for frame and padding gives 15; 7 rows plus 2 frame lines
    // give 9. On the 80 by 25 screen the largest x is therefore 80 - 15 = 65 and the largest y is
    // 25 - 9 = 16.
    struct {
        int16_t x, y;
        int16_t ex, ey, ew, eh;
    } cases[] = {
        {10, 3, 10, 3, 15, 9},
        {75, 3, 65, 3, 15, 9}, // pushed left by the excess
        {10, 20, 10, 16, 15, 9},
        {70, 20, 65, 16, 15, 9},
    };
    for (auto c : cases) {
        // The menu starts out with the screen's size; layout replaces it with the size its items
        // need, and then moves the menu if it would stick out.
        menu m(c.x, c.y, screen_cols, screen_rows);
        m.items = sample.items;
        m.layout();
        EXPECT_EQ(m.x, c.ex);
        EXPECT_EQ(m.y, c.ey);
        EXPECT_EQ(m.w, c.ew);
        EXPECT_EQ(m.h, c.eh);
        // For y = 20 the menu moves up to 16, yet the anchor stays at 21. It keeps the row the
        // menu was asked to open at, not the row it ended up on.
        EXPECT_EQ(m.anchor_row, c.y + 1); // taken before the move
        EXPECT_EQ(m.rows.count, 7u);
        // A null entry in the row list stands for a divider, so code that takes an item from a row
        // must check for null.
        EXPECT_EQ(m.rows.items[2], nullptr); // the divider after Open
    }
}

TEST_F(menu_test, drawing_shows_items_dividers_marks_and_colours) {
    // Set before the showing so that the drawn checkbox carries its mark; an unchecked toggle
    // would not exercise it.
    sample.items[3].flags |= MENUITEM_CHECKED;
    console.then([&] {
        std::vector<std::string> expected = {
            "┌─────────────┐", "│ New      F2 │", "│ Open        │",
            "├─────────────┤", "│ Disabled    │", "│ [√] Toggle  │",
            "│ More      ► │", "│ Quit  Alt+X │", "└─────────────┘",
        };
        // The lambda runs as a step of the script, while the menu is still on the screen. After
        // menu_show returns, these cells have already been put back.
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(console.text_at(10, 3 + i, 15), expected[i]) << "row " << i;
        }
        // New is highlighted, its hot letter on the selected background.
        EXPECT_EQ(console.fg_at(13, 4), skin_menu.selected_foreground);
        // Labels start two cells inside the box, after the frame and one blank: column 12 for x =
        // 10. The first item is on row 4, one below the top frame line. Column 13 is thus the
        // second letter of New, which shows the ordinary text colour of a highlighted row.
        EXPECT_EQ(console.bg_at(13, 4), skin_menu.selected_background);
        EXPECT_EQ(console.fg_at(12, 4), skin_menu.hotkey_foreground);
        EXPECT_EQ(console.bg_at(12, 4), skin_menu.selected_background);
        EXPECT_EQ(console.fg_at(13, 5), skin_menu.text_foreground);
        EXPECT_EQ(console.bg_at(12, 5), skin_menu.hotkey_background);
        EXPECT_EQ(console.fg_at(14, 7), skin_menu.disabled_foreground);
        EXPECT_EQ(console.bg_at(14, 7), skin_menu.disabled_background);
        EXPECT_EQ(console.fg_at(10, 6), skin_menu.foreground);        // divider tee
        // The checkbox occupies columns 12 to 15, so the hot letter of Toggle moves from 12 to 16.
        // A hot index counts from the label, not from the start of the row.
        EXPECT_EQ(console.fg_at(16, 8), skin_menu.hotkey_foreground); // after "[√] "
    });
    EXPECT_EQ(run_popup({"Esc"}), RESULT_ESCAPE);
}

TEST_F(menu_test, a_long_label_is_cut_and_its_shortcut_covers_the_end) {
    menuitem items[] = {
        {"A very long label that runs past the screen edge and beyond it, farther than seventy", 82,
         "Ctrl+L", 0, MENUITEM_TOGGLE, nullptr, 0},
        {},
    };
    console.then([&] {
        // The menu was asked for at x = 10 but starts at column 0: limited to the full 80 columns,
        // it has no other place to go.
        EXPECT_EQ(console.text_at(0, 5, 3), "│ [");
        // The shortcut is aligned to the right edge and ends before the blank and the frame, in
        // columns 72 to 77, on top of whatever part of the label would be there.
        EXPECT_EQ(console.text_at(72, 5, 8), "Ctrl+L │");
        // The hot letter lies beyond the shown part of the label: not drawn.
        for (int column = 0; column < 80; ++column) {
            // Of the 76 cells between the paddings the checkbox takes 4, leaving 72 for the label.
            // Index 82 is inside the text but past that cut, so drawing it unchecked would put a
            // coloured letter outside the row.
            EXPECT_NE(console.fg_at(column, 5), skin_menu.hotkey_foreground) << column;
        }
    });
    console.key("Esc");
    EXPECT_EQ(menu_show(items, 10, 4, nullptr, false), RESULT_ESCAPE);
}

// Keyboard walks in a free pop-up; the result, the callbacks and the state
// the last callback saw.
TEST_F(menu_test, keyboard_walks) {
    // The data column tells where the highlight was. Down, Down, Up goes New, Open, Disabled,
    // Open, so Enter gives 2: the divider is passed but a disabled item is still a stop. With m,
    // Left, Down the submenu closes, the highlight is back on More, and Down reaches Quit, giving
    // 5. Cases that expect no call end with Esc, as the menu would otherwise stay open.
    struct {
        const char *name;
        std::vector<const char *> keys;
        uint8_t result;
        int calls;
        uint16_t data;
    } cases[] = {
        {"Enter on the first row", {"Enter"}, MENU_CHOSEN, 1, 1},
        {"Up on the first row does not wrap", {"Up", "Enter"}, MENU_CHOSEN, 1, 1},
        {"Down skips the divider", {"Down", "Down", "Up", "Enter"}, MENU_CHOSEN, 1, 2},
        {"Down on the last row does not wrap",
         {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"},
         MENU_CHOSEN,
         1,
         5},
        {"a disabled item is never activated",
         {"Down", "Down", "Enter", "d", "F3", "Esc"},
         RESULT_ESCAPE,
         0,
         0},
        {"a hot letter, any case", {"q"}, MENU_CHOSEN, 1, 5},
        {"an accelerator", {"F2"}, MENU_CHOSEN, 1, 1},
        {"an accelerator inside a submenu", {"Alt+B"}, MENU_CHOSEN, 1, 11},
        {"an accelerator inside a disabled submenu does nothing",
         {"Alt+D", "Esc"},
         RESULT_ESCAPE,
         0,
         0},
        {"Left in a pop-up does nothing", {"Left", "Right", "Enter"}, MENU_CHOSEN, 1, 1},
        {"Right opens a submenu", {"m", "Down", "Enter"}, MENU_CHOSEN, 1, 11},
        {"Left closes only the submenu", {"m", "Left", "Down", "Enter"}, MENU_CHOSEN, 1, 5},
        {"Esc in a submenu closes the chain", {"m", "Esc"}, RESULT_ESCAPE, 0, 0},
        {"a disabled submenu does not open",
         {"m", "Down", "Down", "Right", "Enter", "Esc"},
         RESULT_ESCAPE,
         0,
         0},
        {"Enter on a submenu item opens it",
         {"Down", "Down", "Down", "Down", "Enter", "Enter"},
         MENU_CHOSEN,
         1,
         10},
        {"an unknown letter does nothing", {"z", "Enter"}, MENU_CHOSEN, 1, 1},
    };
    for (auto &c : cases) {
        log_ = call_log{};
        // Restores flags and callbacks, so a case does not depend on those that ran before it.
        sample = sample_menu{};
        for (const char *k : c.keys) {
            console.key(k);
        }
        EXPECT_EQ(menu_show(sample.items, 10, 3, nullptr, false), c.result) << c.name;
        EXPECT_EQ(log_.calls, c.calls) << c.name;
        EXPECT_EQ(log_.data, c.data) << c.name;
        // Leftover steps would mean that the menu closed before it had read the entire script,
        // even if the result happened to match. They would also spill into the next case.
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
    }
}

TEST_F(menu_test, every_activation_of_a_toggle_inverts_it_before_the_callback) {
    // One script for each way of activating an item, all aimed at Toggle, which is items[3] and
    // lies on screen row 8.
    struct {
        const char *name;
        std::function<void(scripted_console &)> script;
    } cases[] = {
        {"Enter", [](auto &c) { c.key("Down").key("Down").key("Down").key("Enter"); }},
        {"hot letter", [](auto &c) { c.key("t"); }},
        {"accelerator", [](auto &c) { c.key("F4"); }},
        {"mouse", [](auto &c) { c.press(12, 8); }},
    };
    for (auto &c : cases) {
        log_ = call_log{};
        sample = sample_menu{};
        c.script(console);
        EXPECT_EQ(menu_show(sample.items, 10, 3, nullptr, false), MENU_CHOSEN) << c.name;
        // The press by itself closes the menu and leaves the button down, so the release is
        // scripted afterwards. Otherwise the next showing would begin with a held button.
        console.release(12, 8);
        // The first check covers what the callback saw, the second what remained in the caller's
        // item. The menu works on the caller's array, so the mark survives until the next showing.
        EXPECT_TRUE(log_.flags & MENUITEM_CHECKED) << c.name;
        EXPECT_TRUE(sample.items[3].flags & MENUITEM_CHECKED) << c.name;
    }
    // The next showing draws the new state, and a second activation clears it.
    console.then([&] { EXPECT_EQ(console.text_at(12, 8, 3), "[√]"); });
    console.key("t");
    EXPECT_EQ(menu_show(sample.items, 10, 3, nullptr, false), MENU_CHOSEN);
    // The flag was set when this showing began, so one more activation has to clear it. This rules
    // out code that merely sets the mark.
    EXPECT_FALSE(sample.items[3].flags & MENUITEM_CHECKED);
}

TEST_F(menu_test, a_toggle_heading_a_submenu_is_inverted_when_activated_but_not_by_right) {
    struct {
        const char *name;
        std::function<void(scripted_console &)> script;
        bool checked;
    } cases[] = {
        {"Enter", [](auto &c) { c.key("Enter"); }, true},
        {"mouse", [](auto &c) { c.press(12, 4).release(12, 4); }, true},
        {"hot letter", [](auto &c) { c.key("o"); }, true},
        {"Right only opens", [](auto &c) { c.key("Right"); }, false},
    };
    for (auto &c : cases) {
        // Built anew for each case, so the item starts unchecked and the final flag reflects a
        // single activation.
        menuitem items[] = {
            {"Options", 0, nullptr, 0, MENUITEM_TOGGLE | MENUITEM_SUBMENU, nullptr, 0},
            {"Inner", 0, nullptr, 0, 0, record, 1},
            {},
            {},
        };
        c.script(console);
        // This shows that the submenu opened in each case, including Right. Its column follows
        // from the parent: "Options" 7, checkbox 4, arrow 2 and 4 for frame and padding make 17,
        // so the submenu starts at 27 and its label at 29.
        console.then([&] { EXPECT_EQ(console.text_at(29, 4, 5), "Inner") << c.name; });
        console.key("Esc");
        EXPECT_EQ(menu_show(items, 10, 3, nullptr, false), RESULT_ESCAPE) << c.name;
        EXPECT_EQ((items[0].flags & MENUITEM_CHECKED) != 0, c.checked) << c.name;
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
    }
}

// Labels on the heap, exactly as long as their text, so that a read past
// the end trips the address sanitizer.
struct heap_label {
    // The allocation includes the terminating zero and nothing more, so even index strlen + 1 lies
    // outside it.
    explicit heap_label(const char *source)
        : text(static_cast<char *>(std::malloc(std::strlen(source) + 1))) {
        std::memcpy(text, source, std::strlen(source) + 1);
    }
    // A copy would hold the same pointer, and both destructors would free it.
    heap_label(const heap_label &) = delete;
    heap_label &operator=(const heap_label &) = delete;
    ~heap_label() { std::free(text); }
    // Menu items take this pointer as it is, so the heap_label must stay alive as long as the
    // items using it.
    char *text;
};

TEST_F(menu_test, hot_key_indexes_outside_the_label_are_neither_drawn_nor_matched) {
    // The three indexes cover different edges: 2 is the terminator of "Ab", the first position
    // outside it; 40 is far beyond; -2 lies before the start.
    heap_label ab("Ab"), cd("Cd"), ef("Ef");
    menuitem items[] = {
        {ab.text, 2, nullptr, 0, 0, record, 1},
        {cd.text, 40, nullptr, 0, 0, record, 2},
        {ef.text, -2, nullptr, 0, 0, record, 3},
        {},
    };
    console.then([&] {
        for (int row = 4; row < 7; ++row) {
            for (int column = 10; column < 18; ++column) {
                EXPECT_NE(console.fg_at(column, row), skin_menu.hotkey_foreground)
                    << column << "," << row;
            }
        }
    });
    // These are the first letters of the labels. They must not match either, which they would if a
    // bad index were treated as 0. All three items are enabled, so a false match would show up as
    // a call.
    console.key("a").key("c").key("e").key("Esc");
    EXPECT_EQ(menu_show(items, 10, 3, nullptr, false), RESULT_ESCAPE);
    EXPECT_EQ(log_.calls, 0);
}

TEST_F(menu_test, a_disabled_item_is_highlighted_in_the_disabled_colour) {
    console.key("Down").key("Down").then([&] {
        EXPECT_EQ(console.fg_at(14, 7), skin_menu.disabled_foreground);
        // A highlighted disabled row mixes two schemes: its text keeps the disabled colour while
        // its background is the selected one. Two Downs get there, New to Open to Disabled.
        EXPECT_EQ(console.bg_at(14, 7), skin_menu.selected_background);
        EXPECT_EQ(console.fg_at(14, 4), skin_menu.text_foreground); // New no longer
    });
    console.key("Esc");
    EXPECT_EQ(menu_show(sample.items, 10, 3, nullptr, false), RESULT_ESCAPE);
}

TEST_F(menu_test, the_screen_is_put_back_exactly) {
    // Gives the area under the menu recognizable content, so that a restore which merely clears
    // the cells would be noticed.
    screen_put_text(10, 3, "under the menu", 14, 14, 1);
    std::vector<uint8_t> before = video_cells();
    std::vector<uint8_t> with_submenu;
    // The snapshot is taken with both menus open. Left then closes the inner one and Esc the outer
    // one, so the two saved areas are put back one after the other.
    console.key("m").then([&] { with_submenu = video_cells(); }).key("Left").key("Esc");
    EXPECT_EQ(menu_show(sample.items, 10, 3, nullptr, false), RESULT_ESCAPE);
    // Guards the next check: if nothing had been drawn, an unchanged screen would prove nothing.
    EXPECT_NE(with_submenu, before);
    EXPECT_EQ(video_cells(), before);
}

// Stands for a command that draws the screen itself, overwriting cells the menus had saved.
void repaint_everything(menuitem *, uint16_t data) {
    log_.data = data;
    ++log_.calls;
    wm_redraw_all(nullptr);
}

TEST_F(menu_test, a_command_that_repaints_the_screen_is_not_undone_by_the_restore) {
    // Taking the command from the submenu means that two menus, not one, must have finished
    // restoring before the callback paints.
    sample.items[5].callback = repaint_everything; // Alpha, in the submenu
    screen_put_text(10, 3, "under the menu", 14, 14, 1);
    console.key("m").key("Enter");
    EXPECT_EQ(menu_show(sample.items, 10, 3, nullptr, false), MENU_CHOSEN);
    EXPECT_EQ(log_.data, 10);
    // The saved cells contain this text. If a menu put them back after the callback, it would
    // reappear over the fresh desktop.
    EXPECT_EQ(console.row_text(3).find("under the menu"), std::string::npos);
    EXPECT_EQ(console.char_at(10, 3), skin_desktop.fill);
    EXPECT_EQ(console.char_at(20, 5), skin_desktop.fill);
}

TEST_F(menu_test, a_submenu_near_the_right_edge_is_pushed_left_over_its_parent) {
    console.key("m").then([&] {
        // Parent at 65..79; the submenu (11 wide) would start at 80.
        EXPECT_EQ(console.text_at(69, 8, 11), "┌─────────┐");
        EXPECT_EQ(console.text_at(69, 9, 11), "│ Alpha   │");
        // The parent's cells left of column 69 stay visible, as the submenu covers just the part
        // it overlaps.
        EXPECT_EQ(console.text_at(65, 9, 4), "│ Mo");
    });
    console.key("Esc");
    EXPECT_EQ(menu_show(sample.items, 70, 3, nullptr, false), RESULT_ESCAPE);
}

TEST_F(menu_test, a_menu_taller_than_the_screen_scrolls) {
    // The labels are completed before any item takes a pointer to one. Adding to this vector can
    // move its strings, which would invalidate pointers taken earlier.
    std::vector<std::string> labels;
    std::vector<menuitem> items;
    // Thirty rows plus the frame need 32 lines on a screen of 25, so 23 rows can be seen at a
    // time.
    for (int i = 0; i < 30; ++i) {
        labels.push_back("Item " + std::to_string(i));
    }
    for (auto &l : labels) {
        items.push_back(menuitem{l.c_str(), -1, nullptr, 0, 0, record, 0});
    }
    // The terminator is needed here as well; the menu gets a bare pointer and no length.
    items.push_back(menuitem{});
    // From Item 0 this reaches Item 23, the first one that does not fit, and so forces a scroll of
    // exactly one row.
    for (int i = 0; i < 23; ++i) {
        console.key("Down");
    }
    console.then([&] {
        EXPECT_EQ(console.text_at(5, 0, 3), "┌──");
        EXPECT_EQ(console.text_at(7, 1, 6), "Item 1");   // scrolled by one row
        EXPECT_EQ(console.text_at(7, 23, 7), "Item 23"); // highlighted on the last row
        EXPECT_EQ(console.fg_at(7, 23), skin_menu.selected_foreground);
        EXPECT_EQ(console.text_at(5, 24, 3), "└──");
    });
    // The pointer on the top frame row scrolls back one row at a time.
    console.move(8, 0).then([&] {
        // The highlight moves with the scroll: the row that has just come into view is selected,
        // not the one highlighted before.
        EXPECT_EQ(console.text_at(7, 1, 6), "Item 0");
        EXPECT_EQ(console.fg_at(7, 1), skin_menu.selected_foreground);
    });
    // ... and on the bottom frame row forwards.
    console.move(8, 24).then([&] {
        EXPECT_EQ(console.text_at(7, 1, 6), "Item 1");
        EXPECT_EQ(console.text_at(7, 23, 7), "Item 23");
        EXPECT_EQ(console.fg_at(7, 23), skin_menu.selected_foreground);
    });
    console.key("Enter");
    log_ = call_log{};
    EXPECT_EQ(menu_show(items.data(), 5, 5, nullptr, false), MENU_CHOSEN);
    EXPECT_EQ(log_.calls, 1);
}

TEST_F(menu_test, mouse_in_a_menu) {
    // Rows: New 4, Open 5, divider 6, Disabled 7, Toggle 8, More 9, Quit 10.
    struct {
        // Cases are told apart by data. Over the divider no row is highlighted, so the first Enter
        // does nothing; Up then finds Open and gives 2. More is on row 9 and its submenu starts at
        // column 25 with Alpha on row 9 too, so moving along that row reaches Alpha and gives 10,
        // while dropping to row 10 inside the parent lands on Quit and gives 5.
        const char *name;
        std::function<void(scripted_console &)> script;
        uint8_t result;
        uint16_t data;
    } cases[] = {
        {"a press activates", [](auto &c) { c.press(12, 5); }, MENU_CHOSEN, 2},
        {"a move only highlights", [](auto &c) { c.move(12, 10).key("Enter"); }, MENU_CHOSEN, 5},
        {"a press on a disabled item does nothing",
         [](auto &c) { c.press(12, 7).release(12, 7).key("Esc"); }, RESULT_ESCAPE, 0},
        {"Enter over a divider finds nothing",
         [](auto &c) { c.move(12, 6).key("Enter").key("Up").key("Enter"); }, MENU_CHOSEN, 2},
        {"a press outside closes", [](auto &c) { c.press(40, 20); }, RESULT_ESCAPE, 0},
        {"a drag onto an item activates it", [](auto &c) { c.press(12, 7).drag(12, 5); },
         MENU_CHOSEN, 2},
        {"a press opens a submenu one row up",
         [](auto &c) { c.press(12, 9).release(12, 9).press(28, 10); }, MENU_CHOSEN, 11},
        {"the anchor row keeps a submenu open",
         [](auto &c) { c.press(12, 9).release(12, 9).move(20, 9).move(28, 9).key("Enter"); },
         MENU_CHOSEN, 10},
        {"moving into the parent closes only the submenu",
         [](auto &c) { c.press(12, 9).release(12, 9).move(14, 10).move(13, 10).key("Enter"); },
         MENU_CHOSEN, 5},
    };
    for (auto &c : cases) {
        log_ = call_log{};
        sample = sample_menu{};
        c.script(console);
        EXPECT_EQ(menu_show(sample.items, 10, 3, nullptr, false), c.result) << c.name;
        EXPECT_EQ(log_.data, c.data) << c.name;
        // A case passes only if the whole script was used, so a menu that closes on a move or on a
        // press over a disabled item is caught here.
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
        console.release(0, 0); // no button stays held into the next case
    }
}

TEST_F(menu_test, same_hot_letter_the_first_item_wins) {
    menuitem items[] = {
        {"Save", 0, nullptr, 0, 0, record, 1},
        {"Save as", 0, nullptr, 0, 0, record, 2},
        {},
    };
    // A match activates at once; repeated presses do not cycle through the items that share a
    // letter.
    console.key("S");
    EXPECT_EQ(menu_show(items, 0, 1, nullptr, false), MENU_CHOSEN);
    EXPECT_EQ(log_.data, 1);
}

// Takes the place of screen_allocate and behaves like an allocator that has run out.
void *no_memory(size_t) {
    return nullptr;
}
// The same for ptr_array_reallocate, which the list of rows grows through.
void *no_slots(void *, size_t) {
    return nullptr;
}

// A menu whose cells cannot be saved could not put the screen back: it is
// not shown at all, like one that cannot be created.
TEST_F(menu_test, a_menu_whose_cells_cannot_be_saved_is_not_shown) {
    screen_put_text(10, 3, "under the menu", 14, 14, 1);
    std::vector<uint8_t> before = video_cells();
    console.key("Enter");
    // The hook is global, so it is replaced around this one call. The result is kept in a variable
    // and judged after the real allocator is back, so no check runs with failing memory.
    screen_allocate = no_memory;
    uint8_t result = menu_show(sample.items, 10, 3, nullptr, false);
    screen_allocate = std::malloc;
    // Zero differs from both MENU_CHOSEN and RESULT_ESCAPE, so a caller can tell a menu that was
    // not shown from one that was closed.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log_.calls, 0);
    EXPECT_EQ(video_cells(), before);
    EXPECT_EQ(console.steps_left(), 1u); // the key was never read
}

// A type of its own, so that the test accepts this way out and no other exception.
struct left_program {};

// Throwing keeps dos_exit from returning to the command or ending the test process, and unwinds
// through the open menus.
void leave_program(int) {
    throw left_program{};
}

void quit_command(menuitem *, uint16_t) {
    dos_exit(0);
}

// A command can end the program from inside nested menus (Quit does); a
// test that runs the program in-process leaves it by unwinding, and then no
// menu nor the cells saved under it may be left behind.
TEST_F(menu_test, a_command_that_leaves_the_program_leaves_no_menu_behind) {
    menuitem items[] = {
        {"Sub", 0, nullptr, 0, MENUITEM_SUBMENU, nullptr, 0},
        {"Quit", 0, nullptr, 0, 0, quit_command, 0},
        {},
        {},
    };
    // The first Enter opens Sub and the second runs Quit inside it, so two menus with their saved
    // cells are open when the exception passes.
    console.key("Enter").key("Enter");
    dos_set_exit_handler(leave_program);
    EXPECT_THROW(menu_show(items, 10, 3, nullptr, false), left_program);
    // EXPECT_THROW catches the exception, so this line is reached and later tests do not inherit
    // the throwing handler.
    dos_set_exit_handler(nullptr);
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The check reports leaks through its result and lets the program go on, so a leaked menu
    // fails this test rather than the whole run at exit.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
#endif
}

// Rows that cannot be recorded are dropped: the frame keeps its measured
// size, and the menu behaves as one without rows.
TEST_F(menu_test, rows_that_cannot_be_recorded_leave_an_empty_frame) {
    console.then([&] {
        // The box is the usual 15 by 9, because measuring reads the items themselves and does not
        // need the row list.
        EXPECT_EQ(console.text_at(10, 3, 15), "┌─────────────┐");
        EXPECT_EQ(console.text_at(10, 4, 15), "│             │");
        EXPECT_EQ(console.text_at(10, 10, 15), "│             │");
        EXPECT_EQ(console.text_at(10, 11, 15), "└─────────────┘");
    });
    // Tries each way to activate something: Enter, an accelerator and a press where New would be.
    // None may run a command or close the menu, which leaves Esc to end the showing.
    console.key("Enter").key("Down").key("F2").press(12, 4).release(12, 4).key("Esc");
    // As with the other allocation hook, the replacement lasts for one call and is undone before
    // the checks.
    ptr_array_reallocate = no_slots;
    uint8_t result = menu_show(sample.items, 10, 3, nullptr, false);
    ptr_array_reallocate = std::realloc;
    EXPECT_EQ(result, RESULT_ESCAPE);
    EXPECT_EQ(log_.calls, 0);
}

TEST_F(menu_test, an_empty_level_shows_a_frame_and_only_esc_closes_it) {
    menuitem empty[1] = {};
    console.then([&] {
        EXPECT_EQ(console.text_at(5, 5, 4), "┌──┐");
        EXPECT_EQ(console.text_at(5, 6, 4), "└──┘");
    });
    // The press hits the frame, which counts as inside the menu. A press outside would close it,
    // and the Esc at the end would no longer be what ends the showing.
    console.key("Enter").key("Down").key("Left").press(6, 5).release(6, 5).key("Esc");
    EXPECT_EQ(menu_show(empty, 5, 5, nullptr, true), RESULT_ESCAPE);
}

// ---- the menu bar in a window driven by the main loop

void quit_desk(menuitem *, uint16_t data);

// Data for one window with a menu bar. The items that end a script use quit_desk, since wm_run has
// to return before a test can check anything; those using record leave the loop running.
struct desk {
    menuitem file_items[6] = {
        {"Open", 0, nullptr, 0, 0, record, 1},
        {"Exit", 1, nullptr, 0x2D, 0, quit_desk, 2},
        {"More", 0, nullptr, 0, MENUITEM_SUBMENU, nullptr, 0},
        {"Deep", 0, nullptr, 0, 0, quit_desk, 6},
        {},
        {},
    };
    menuitem edit_items[3] = {
        {"Cut", 0, nullptr, 0, 0, quit_desk, 3},
        {"Paste", 0, nullptr, 0, MENUITEM_TOGGLE, record, 4},
        {},
    };
    menuitem help_items[2] = {
        {"About", 0, nullptr, 0, 0, quit_desk, 5},
        {},
    };
    // Empty has no items at all, a title that can be current but has nothing to drop down. Its hot
    // letter is the m, index 1, because the e already belongs to Edit.
    menubaritem titles[5] = {
        {"File", 0, 0x21, file_items},
        {"Edit", 0, 0x12, edit_items},
        {"Empty", 1, 0, nullptr},
        {"Help", 0, 0x23, help_items},
        {},
    };
    // The fixture creates the window and deletes it. The bar is handed to the window by add, and
    // this pointer merely gives the tests access to it.
    window *win = nullptr;
    menubar *bar = nullptr;
} * the_desk;

// A callback receives just its item and a number, so the window is found through the_desk, which
// must be set before a menu can run this. The window is removed but not deleted, so a test can add
// it again for its next case.
void quit_desk(menuitem *, uint16_t data) {
    log_.data = data;
    ++log_.calls;
    wm_remove(the_desk->win);
}

class menubar_test : public menu_test {
  protected:
    // The base set-up goes first because the window needs a working screen. wm_quit is global and
    // cleared so that wm_run does not stop at once. The bar is 78 wide, the 80 columns less the
    // border, and its position 0, 0 inside the border is screen column 1, row 1.
    void SetUp() override {
        menu_test::SetUp();
        the_desk = &d;
        wm_quit = 0;
        d.win = new window(0, 0, 80, 25);
        d.win->wflags = window::border;
        d.bar = new menubar(0, 0, 78, 1);
        d.bar->set_menus(d.titles);
        ASSERT_EQ(d.win->add(d.bar), 0);
        wm_add(d.win);
        wm_redraw_all(nullptr);
    }
    void TearDown() override {
        // The window must be out of the window manager by now, or its list would keep a pointer to
        // freed memory. Tests that do not end through quit_desk therefore call wm_remove
        // themselves.
        delete d.win; // wm_remove gave it back
        menu_test::TearDown();
    }
    // The drop-down's first item row as text, while the menu is open.
    std::string drop_down_row() { return console.row_text(3); }

    desk d;
};

TEST_F(menubar_test, titles_are_laid_out_and_drawn_with_hot_letters) {
    EXPECT_EQ(d.bar->title_count, 4);
    // Each title takes its label plus 2 cells: 1 + 4 + 2 = 7, 7 + 6 = 13, and 13 + 5 + 2 = 20
    // after the longer "Empty".
    int16_t expected_x[] = {1, 7, 13, 20};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.bar->titles[i].x, expected_x[i]);
        // The bar refers to the caller's entries instead of copying them, so the array must
        // outlive its use by the bar.
        EXPECT_EQ(d.bar->titles[i].entry, &d.titles[i]);
    }
    EXPECT_EQ(console.text_at(1, 1, 24), " File  Edit  Empty  Help");
    EXPECT_EQ(console.fg_at(2, 1), skin_menu.hotkey_foreground);
    EXPECT_EQ(console.bg_at(2, 1), skin_menu.hotkey_background);
    EXPECT_EQ(console.fg_at(3, 1), skin_menu.text_foreground);
    EXPECT_EQ(console.fg_at(15, 1), skin_menu.hotkey_foreground); // the m of Empty
    // Setting menus again replaces the old list: the count drops to 1 and Help is laid out from
    // column 1 as the first title.
    d.bar->set_menus(d.titles + 3);
    EXPECT_EQ(d.bar->title_count, 1);
    EXPECT_EQ(d.bar->titles[0].x, 1);
    wm_remove(d.win);
}

TEST_F(menubar_test, walking_along_the_bar) {
    // With f, m, Left, Up the submenu closes, the highlight is on More and Up reaches Exit, giving
    // 2. The same m pressed with no drop-down open selects Empty instead, so an open menu gets
    // letters before the bar does.
    struct {
        const char *name;
        std::vector<const char *> keys;
        const char *open_label; // the drop-down's first item before the last key
        uint16_t data;
    } cases[] = {
        {"Down opens the current title", {"Down", "Down", "Enter"}, "Open", 2},
        {"a hot letter opens its title", {"e", "Enter"}, "Cut", 3},
        {"Left on the first title opens the last", {"Left", "Enter"}, "About", 5},
        {"Right in a drop-down opens the next title", {"f", "Right", "Enter"}, "Cut", 3},
        {"Left in a drop-down opens the previous one, wrapping",
         {"f", "Left", "Enter"},
         "About",
         5},
        {"Right on the last title wraps to the first", {"h", "Right", "Down", "Enter"}, "Open", 2},
        {"a title without items opens nothing", {"m", "h", "Enter"}, "About", 5},
        {"Right in a drop-down's submenu opens the next title",
         {"f", "m", "Right", "Enter"},
         "Cut",
         3},
        {"Left in a drop-down's submenu closes only the submenu",
         {"f", "m", "Left", "Up", "Enter"},
         "Open",
         2},
        {"a title's scan code", {"Alt+H", "Enter"}, "About", 5},
    };
    for (auto &c : cases) {
        log_ = call_log{};
        // The bar remembers its current title between cases, and several of them assume that they
        // start at File.
        d.bar->current = 0;
        // The command that ended the previous case removed the window. It is put back here, and
        // the quit state is cleared so that the loop can run again.
        if (wm_windows.count == 0) {
            wm_quit = 0;
            wm_add(d.win);
        }
        // Everything but the last key is queued first, to make room for a look at the screen
        // before the command runs. Writing i + 1 on the left avoids subtracting from an unsigned
        // size.
        for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
            console.key(c.keys[i]);
        }
        std::string row;
        // The bar is on row 1 and the drop-down's frame on row 2, so row 3 holds its first item.
        // The text is copied because the menu is gone when wm_run returns.
        console.then([&] { row = console.row_text(3); });
        console.key(c.keys.back());
        wm_run();
        EXPECT_NE(row.find(c.open_label), std::string::npos) << c.name << ": " << row;
        EXPECT_EQ(log_.data, c.data) << c.name;
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
    }
}

TEST_F(menubar_test, accelerators_run_from_the_bar_and_from_the_window) {
    // Alt+X reaches the bar's key handler (the bar has the focus).
    console.key("Alt+X");
    wm_run();
    // Exit is the second item of File, and no title was opened to reach it.
    EXPECT_EQ(log_.data, 2);
    EXPECT_EQ(console.steps_left(), 0u);
}

TEST_F(menubar_test, hot_keys_reach_the_bar_when_another_child_has_the_focus) {
    probe *other = new probe(1, 3, 10, 1);
    ASSERT_EQ(d.win->add(other), 0);
    struct {
        const char *name;
        const char *key;
        uint16_t data;
        bool bar_focused;
    } cases[] = {
        {"a title's scan code focuses the bar and opens the title", "Alt+H", 5, true},
        {"an item's accelerator runs without opening anything", "Alt+X", 2, false},
    };
    for (auto &c : cases) {
        log_ = call_log{};
        if (wm_windows.count == 0) {
            wm_quit = 0;
            wm_add(d.win);
        }
        // Moves the focus off the bar, so the key can reach it only by the window offering it as a
        // hot key.
        d.win->set_focus(other);
        console.key(c.key);
        // A title's scan code merely opens the drop-down, so Enter is needed to run About and
        // leave the loop. The accelerator runs its command by itself.
        if (c.bar_focused) {
            console.then([&] { EXPECT_NE(console.row_text(3).find("About"), std::string::npos); });
            console.key("Enter");
        }
        wm_run();
        EXPECT_EQ(log_.data, c.data) << c.name;
        EXPECT_EQ(d.win->focused_child == d.bar, c.bar_focused) << c.name;
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
    }
    // A disabled bar answers no hot key, and neither does a bar without titles.
    d.bar->flags &= static_cast<uint16_t>(~widget::enabled);
    // These two codes are Help's title and Exit's accelerator, one for each kind of hot key. Zero
    // means that the key was not used.
    EXPECT_EQ(d.bar->hotkey(0x23), 0);
    EXPECT_EQ(d.bar->hotkey(0x2D), 0);
    // Enabled again, so that the next refusal can come only from the lack of titles.
    d.bar->flags |= widget::enabled;
    menubaritem none[1] = {};
    d.bar->set_menus(none);
    EXPECT_EQ(d.bar->hotkey(0x23), 0);
    // The one call is from the last case above. Had a refused hot key still run Exit, the count
    // would be 2.
    EXPECT_EQ(log_.calls, 1);
}

TEST_F(menubar_test, the_first_title_with_a_hot_letter_wins_and_indexes_outside_are_ignored) {
    heap_label sort_label("Sort");
    menubaritem titles[] = {
        {"Save", 0, 0, nullptr},
        {sort_label.text, 4, 0, nullptr},
        {"Size", 0, 0, nullptr},
        {"Tab", 9, 0, nullptr},
        {},
    };
    d.bar->set_menus(titles);
    // Size also answers to s. Starting from it shows that the search begins at the first title and
    // not at or after the current one.
    d.bar->current = 2;
    ::key_event s_key{'s', 0x1F};
    EXPECT_EQ(d.bar->key_event(s_key), 0); // nothing to open
    // Save becomes current although it has no items: selecting a title and opening it are
    // separate, and the zero result is about the latter.
    EXPECT_EQ(d.bar->current, 0);
    d.bar->current = 2;
    ::key_event t_key{'t', 0x14};
    EXPECT_EQ(d.bar->key_event(t_key), 0);
    // T is the last letter of Sort and the first of Tab, but both have an index outside their
    // label, so nothing matches and the current title stays.
    EXPECT_EQ(d.bar->current, 2);
    wm_redraw_all(nullptr);
    EXPECT_EQ(console.fg_at(14, 1), skin_menu.hotkey_foreground); // the S of Size
    // Sort starts at column 8 and Tab at 20. The ranges include the cell after each label, where
    // Sort's index 4 would fall.
    for (int column : {8, 9, 10, 11, 12, 20, 21, 22, 23}) {       // Sort and Tab
        EXPECT_NE(console.fg_at(column, 1), skin_menu.hotkey_foreground) << column;
    }
    wm_remove(d.win);
}

TEST_F(menubar_test, a_press_on_the_bar_while_a_drop_down_is_open_only_closes_it) {
    // The whole screen is kept, so the later comparison also catches a changed highlight on the
    // bar or remains of the drop-down.
    std::vector<uint8_t> closed = video_cells();
    console.press(2, 1).release(2, 1); // File opens
    console.then([&] { EXPECT_EQ(console.text_at(2, 2, 10), "┌────────┐"); });
    // Column 8 is on the title Edit. Without being used up, this press would close File and open
    // Edit in one go, and the comparison that follows would fail.
    console.press(8, 1).release(8, 1); // used up: the drop-down closes
    console.then([&] { EXPECT_EQ(video_cells(), closed); });
    console.press(8, 1).release(8, 1).key("Enter"); // Edit opens; Cut quits
    wm_run();
    EXPECT_EQ(log_.data, 3);
    EXPECT_EQ(d.bar->current, 1);
}

} // namespace
