// List boxes: the entry list and its limits, the scroll bar shown only on
// overflow, drawing (frame, title, colours, never outside the rectangle),
// keys in single and multiple selection, clicks, and paging long lists.
#include "listbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mouse.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"

namespace {

constexpr int16_t X = 5, Y = 2;
const key_event UP = {0, SCAN_UP}, DOWN = {0, SCAN_DOWN};
const key_event PAGE_UP = {0, SCAN_PAGE_UP}, PAGE_DOWN = {0, SCAN_PAGE_DOWN};
const key_event HOME = {0, SCAN_HOME}, END = {0, SCAN_END};
const key_event ENTER = {13, SCAN_ENTER}, SPACE = {32, 0x39};

struct choice_log {
    int calls = 0;
    widget *sender = nullptr;
    void *data = nullptr;
    int selected_then = -2; // the selection the callback saw
};
choice_log *current_log = nullptr;

void record_choice(widget *sender, void *data) {
    ++current_log->calls;
    current_log->sender = sender;
    current_log->data = data;
    current_log->selected_then = static_cast<listbox *>(sender)->selected();
}

class listbox_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        // Distinct colours for plain, highlighted and selected rows.
        skin_listbox = {7, 1, 0, 3, 14, 4};
        skin_slider = {0xB0, 0, 7};
        screen_fill('#', 0, 0);
        current_log = &log;
    }
    // A 66 x 8 list (6 rows) holding "Entry 1" .. "Entry n".
    static void fill(listbox &list, int n) {
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(list.add(("Entry " + std::to_string(i)).c_str()), 0);
    }
    // The text of visible row r, without the trailing cells.
    std::string row_text(const listbox &list, int r) const {
        std::string cells = raw_cells(console, list.x + 1, list.y + 1 + r, list.w - 2);
        return cells.substr(0, cells.find_last_not_of('.') + 1);
    }
    int highlighted_row(const listbox &list) const {
        for (int r = 0; r < list.h - 2; ++r)
            if (console.bg_at(list.x + 1, list.y + 1 + r) == skin_listbox.highlight_background)
                return r;
        return -1;
    }
    scripted_console console;
    choice_log log;
};

TEST_F(listbox_test, the_scroll_bar_shows_only_while_the_entries_overflow) {
    listbox ten(X, Y, 66, 8);
    fill(ten, 10);
    EXPECT_TRUE(ten.scroll_bar.flags & widget::visible);
    EXPECT_EQ(ten.scroll_bar.minimum, 4); // four entries below the view
    EXPECT_EQ(ten.scroll_bar.maximum, 0);
    EXPECT_EQ(ten.scroll_bar.x, X + 65);
    EXPECT_EQ(ten.scroll_bar.y, Y + 1);
    EXPECT_EQ(ten.scroll_bar.h, 6);
    ten.draw();
    EXPECT_EQ(console.char_at(X + 65, Y + 1), 0x1E); // up arrow
    EXPECT_EQ(console.char_at(X + 65, Y + 2), 0xB1); // thumb at the top for the first entry
    EXPECT_EQ(console.char_at(X + 65, Y + 6), 0x1F); // down arrow
    EXPECT_EQ(console.char_at(X + 65, Y + 7), 0xD9); // the frame's corner

    screen_fill('#', 0, 0);
    listbox six(X, Y, 66, 8);
    fill(six, 6);
    EXPECT_FALSE(six.scroll_bar.flags & widget::visible);
    six.draw();
    for (int row = Y + 1; row <= Y + 6; ++row)
        EXPECT_EQ(console.char_at(X + 65, row), 0xB3) << row; // plain frame
    six.remove(0);
    six.add("Seven");
    six.add("Eight");
    EXPECT_TRUE(six.scroll_bar.flags & widget::visible);
    six.clear();
    EXPECT_FALSE(six.scroll_bar.flags & widget::visible);
    EXPECT_EQ(six.count(), 0);
}

TEST_F(listbox_test, drawing_shows_frame_rows_and_the_three_colour_pairs) {
    listbox list(X, Y, 20, 5);
    fill(list, 3);
    list.multiple = true;
    list.select(2, true);
    list.cursor_row = 1;
    list.draw();
    EXPECT_EQ(raw_cells(console, X - 1, Y, 22), "#\xDA" + std::string(18, '\xC4') + "\xBF#");
    EXPECT_EQ(raw_cells(console, X - 1, Y + 1, 22), "#\xB3"
                                                    "Entry 1...........\xB3#");
    EXPECT_EQ(row_text(list, 1), "Entry 2");
    EXPECT_EQ(row_text(list, 2), "Entry 3");
    EXPECT_EQ(raw_cells(console, X - 1, Y + 4, 22), "#\xC0" + std::string(18, '\xC4') + "\xD9#");
    struct {
        int row;
        uint8_t fg, bg;
    } colours[] = {{0, 7, 1}, {1, 0, 3}, {2, 14, 4}};
    for (const auto &c : colours) {
        for (int column : {X + 1, X + 10, X + 18}) {
            EXPECT_EQ(console.fg_at(column, Y + 1 + c.row), c.fg) << c.row << " " << column;
            EXPECT_EQ(console.bg_at(column, Y + 1 + c.row), c.bg) << c.row << " " << column;
        }
    }
    EXPECT_EQ(console.fg_at(X, Y), 7); // frame in the plain colours
    EXPECT_EQ(console.bg_at(X, Y), 1);
    // The highlight wins over the selection.
    list.cursor_row = 2;
    list.draw();
    EXPECT_EQ(console.bg_at(X + 1, Y + 3), 3);
    EXPECT_EQ(console.bg_at(X + 1, Y + 2), 1);
}

TEST_F(listbox_test, a_list_drawn_inside_a_composed_repaint_leaves_it_to_its_owner) {
    listbox list(X, Y, 20, 5);
    fill(list, 3);
    list.draw(); // on its own: shown at once
    EXPECT_FALSE(screen_is_buffered());
    EXPECT_EQ(row_text(list, 0), "Entry 1");
    screen_fill('#', 0, 0);
    screen_begin_buffered(false);
    list.draw();
    EXPECT_TRUE(screen_is_buffered()); // the repaint goes on
    EXPECT_EQ(console.char_at(X + 1, Y + 1), '#');
    screen_flush();
    EXPECT_EQ(row_text(list, 0), "Entry 1");
}

TEST_F(listbox_test, titles_and_entries_are_cut_to_the_width_inside_the_frame) {
    struct {
        const char *title;
        std::string top_line; // from column X, the list being 10 wide
    } cases[] = {
        {"Drives", "\xDA"
                   "Drives\xC4\xC4\xBF"},
        {"Directory!", "\xDA"
                       "Director\xBF"}, // as wide as the list: w - 2 characters
        {"Directories", "\xDA"
                        "Director\xBF"},
        {"Dir 1234", "\xDA"
                     "Dir 1234\xBF"},
        {"Dir 12345", "\xDA"
                      "Dir 12345"}, // w - 1 characters are not cut: over the corner
    };
    for (const auto &c : cases) {
        screen_fill('#', 0, 0);
        listbox list(X, Y, 10, 4);
        list.set_title(c.title);
        list.add("A long entry text");
        list.draw();
        EXPECT_EQ(raw_cells(console, X, Y, 11), c.top_line + "#") << c.title;
        EXPECT_EQ(raw_cells(console, X, Y + 1, 11), "\xB3"
                                                    "A long e\xB3#")
            << c.title;
    }
}

TEST_F(listbox_test, drawing_never_leaves_the_rectangle_cut_to_the_screen) {
    struct {
        const char *name;
        int16_t x, y, w, h;
    } cases[] = {
        {"past the right and bottom edges", 70, 20, 20, 10},
        {"past the left and top edges", -6, -3, 20, 10},
        {"one cell", 10, 10, 1, 1},
        {"one row", 10, 10, 12, 1},
        {"two rows", 10, 10, 12, 2},
        {"one column", 10, 10, 1, 6},
        {"empty", 10, 10, 0, 0},
        {"negative", 10, 10, -4, -3},
    };
    for (const auto &c : cases) {
        screen_fill('#', 0, 0);
        listbox list(c.x, c.y, c.w, c.h);
        list.set_title("A title much wider than the list");
        for (int i = 0; i < 30; ++i)
            list.add("An entry that is wider than the list");
        list.draw();
        for (int row = 0; row < screen_rows; ++row) {
            for (int column = 0; column < screen_cols; ++column) {
                bool inside = column >= c.x && column < c.x + c.w && row >= c.y && row < c.y + c.h;
                if (!inside)
                    ASSERT_EQ(console.char_at(column, row), '#')
                        << c.name << " at " << column << "," << row;
            }
        }
    }
}

TEST_F(listbox_test, up_and_down_move_the_cursor_and_scroll_at_the_edges_of_the_view) {
    listbox list(X, Y, 66, 8);
    fill(list, 10);
    list.multiple = true;                          // no selection in the way
    EXPECT_EQ(list.key_event(UP), RESULT_IGNORED); // top 0, first row: nothing
    EXPECT_EQ(list.cursor_row, 0);
    EXPECT_EQ(list.top(), 0);
    for (int i = 0; i < 5; ++i)
        list.key_event(DOWN);
    EXPECT_EQ(list.cursor_row, 5); // the last visible row
    EXPECT_EQ(list.top(), 0);
    EXPECT_EQ(list.key_event(DOWN), RESULT_IGNORED);
    EXPECT_EQ(list.cursor_row, 5);
    EXPECT_EQ(list.top(), 1); // scrolled by one entry
    EXPECT_EQ(row_text(list, 0), "Entry 2");
    EXPECT_EQ(row_text(list, 5), "Entry 7");
    EXPECT_EQ(highlighted_row(list), 5);
    for (int i = 0; i < 5; ++i)
        list.key_event(DOWN);
    EXPECT_EQ(list.top(), 4);
    list.key_event(DOWN); // the last entry: nothing
    EXPECT_EQ(list.top(), 4);
    EXPECT_EQ(list.cursor_row, 5);
    for (int i = 0; i < 5; ++i)
        list.key_event(UP);
    EXPECT_EQ(list.cursor_row, 0);
    EXPECT_EQ(list.top(), 4);
    list.key_event(UP); // the first visible row scrolls back by one
    EXPECT_EQ(list.top(), 3);
    EXPECT_EQ(row_text(list, 0), "Entry 4");
    EXPECT_EQ(list.selected(), -1);
}

TEST_F(listbox_test, down_stops_at_the_last_entry_of_a_short_list) {
    listbox list(X, Y, 66, 8);
    fill(list, 3);
    list.multiple = true;
    for (int i = 0; i < 4; ++i)
        list.key_event(DOWN);
    EXPECT_EQ(list.cursor_row, 2);
    EXPECT_EQ(list.top(), 0);
}

TEST_F(listbox_test,
       single_selection_moves_select_and_call_back_and_enter_repeats_only_with_report_all) {
    int token = 0;
    for (bool report_all : {false, true}) {
        SCOPED_TRACE(report_all ? "report_all" : "changes only");
        log = choice_log{};
        listbox list(X, Y, 66, 8);
        fill(list, 10);
        list.callback = record_choice;
        list.user_data = &token;
        list.report_all = report_all;
        list.result_code = RESULT_OK;
        EXPECT_EQ(list.key_event(DOWN), RESULT_IGNORED);
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(log.sender, &list);
        EXPECT_EQ(log.data, &token);
        EXPECT_EQ(log.selected_then, 1);     // selected before the call
        EXPECT_EQ(highlighted_row(list), 1); // and redrawn
        EXPECT_EQ(list.key_event(ENTER), RESULT_OK);
        EXPECT_EQ(log.calls, report_all ? 2 : 1);
        EXPECT_EQ(list.key_event(SPACE), RESULT_OK);
        EXPECT_EQ(log.calls, report_all ? 3 : 1);
        EXPECT_EQ(list.selected(), 1);
        EXPECT_EQ(list.next_selected(1), -1);
        list.key_event(UP);
        EXPECT_EQ(list.selected(), 0);
        EXPECT_EQ(list.next_selected(0), -1); // the only one
        EXPECT_EQ(list.key_event({'x', 0x2D}), RESULT_IGNORED);
    }
}

TEST_F(listbox_test, a_one_entry_list_ignores_the_arrows_and_enter_chooses_it) {
    listbox list(X, Y, 66, 8);
    fill(list, 1);
    list.callback = record_choice;
    for (const key_event &k : {UP, DOWN, PAGE_DOWN, END})
        EXPECT_EQ(list.key_event(k), RESULT_IGNORED);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(list.cursor_row, 0);
    EXPECT_EQ(list.key_event(ENTER), RESULT_HANDLED);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(list.selected(), 0);
    // An empty list still answers Enter with its result.
    listbox empty(X, Y, 66, 8);
    empty.result_code = 7;
    EXPECT_EQ(empty.key_event(ENTER), 7);
    EXPECT_EQ(empty.selected(), -1);
}

TEST_F(listbox_test, a_click_below_the_last_entry_moves_the_highlight_there_and_chooses_nothing) {
    listbox list(X, Y, 66, 8);
    fill(list, 3);
    list.callback = record_choice;
    list.result_code = RESULT_OK;
    EXPECT_EQ(list.mouse_event({X + 10, Y + 5, MOUSE_PRESS}), RESULT_OK);
    EXPECT_EQ(list.cursor_row, 4);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(list.selected(), -1);
    list.draw();
    EXPECT_EQ(highlighted_row(list), -1); // no entry there: no highlight drawn
    // A click on an entry chooses it; clicks on the frame lines do nothing.
    EXPECT_EQ(list.mouse_event({X + 10, Y + 2, MOUSE_PRESS}), RESULT_OK);
    EXPECT_EQ(list.selected(), 1);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(list.mouse_event({X + 10, Y, MOUSE_PRESS}), RESULT_IGNORED);
    EXPECT_EQ(list.mouse_event({X + 10, Y + 7, MOUSE_PRESS}), RESULT_IGNORED);
    EXPECT_EQ(list.mouse_event({X + 10, Y + 3, MOUSE_RELEASE}), RESULT_IGNORED);
    EXPECT_EQ(list.cursor_row, 1);
}

TEST_F(listbox_test, multiple_selection_clicks_move_first_then_toggle_and_next_selected_walks) {
    listbox list(X, Y, 66, 8);
    fill(list, 10);
    list.multiple = true;
    list.callback = record_choice;
    list.result_code = 9;
    for (int row : {1, 3, 4}) {
        EXPECT_EQ(list.mouse_event({X + 3, static_cast<int16_t>(Y + 1 + row), MOUSE_PRESS}),
                  RESULT_IGNORED)
            << row;
        EXPECT_EQ(list.cursor_row, row);
        EXPECT_EQ(list.mouse_event({X + 3, static_cast<int16_t>(Y + 1 + row), MOUSE_PRESS}), 9)
            << row;
    }
    EXPECT_EQ(log.calls, 3);
    EXPECT_EQ(list.selected(), 1);
    EXPECT_EQ(list.next_selected(1), 3);
    EXPECT_EQ(list.next_selected(3), 4);
    EXPECT_EQ(list.next_selected(4), -1);
    EXPECT_EQ(list.next_selected(-1), -1);
    // Space toggles the entry under the cursor off again; Down only moves.
    EXPECT_EQ(list.key_event(SPACE), 9);
    EXPECT_EQ(list.next_selected(3), -1);
    list.key_event(DOWN);
    EXPECT_EQ(list.cursor_row, 5);
    EXPECT_EQ(log.calls, 4);
    // select adds to the selection; clear_selection empties it and the cursor row.
    list.select(7, true);
    EXPECT_EQ(list.next_selected(3), 7);
    list.clear_selection();
    EXPECT_EQ(list.selected(), -1);
    EXPECT_EQ(list.cursor_row, 0);
}

TEST_F(listbox_test, the_entry_list_keeps_copies_and_ignores_indexes_out_of_range) {
    listbox list(X, Y, 66, 8);
    char text[] = "Alpha";
    EXPECT_EQ(list.add(text), 0);
    text[0] = 'X';
    EXPECT_STREQ(list.item_text(0), "Alpha");
    EXPECT_EQ(list.add(""), -1);
    EXPECT_EQ(list.add(nullptr), -1);
    EXPECT_EQ(list.count(), 1);
    fill(list, 9);
    EXPECT_EQ(list.item_text(-1), nullptr);
    EXPECT_EQ(list.item_text(10), nullptr);
    list.remove(10);
    list.remove(-1);
    EXPECT_EQ(list.count(), 10);
    list.remove(0);
    EXPECT_STREQ(list.item_text(0), "Entry 1");
    EXPECT_STREQ(list.item_text(8), "Entry 9");
    list.choose(-1);
    list.choose(9);
    list.select(9, true);
    EXPECT_EQ(list.selected(), -1);
    // Single selection: select clears the others and the cursor row first.
    list.cursor_row = 3;
    list.select(2, true);
    list.select(5, true);
    EXPECT_EQ(list.selected(), 5);
    EXPECT_EQ(list.next_selected(5), -1);
    EXPECT_EQ(list.cursor_row, 0);
}

TEST_F(listbox_test, every_change_of_the_list_shows_the_first_entries_and_keeps_the_cursor_row) {
    listbox list(X, Y, 66, 8);
    fill(list, 10);
    list.multiple = true;
    for (int i = 0; i < 8; ++i)
        list.key_event(DOWN);
    ASSERT_EQ(list.top(), 3);
    EXPECT_EQ(list.add(""), -1); // even a refused add
    EXPECT_EQ(list.top(), 0);
    EXPECT_EQ(list.cursor_row, 5);
    for (int i = 0; i < 3; ++i)
        list.key_event(DOWN);
    list.remove(9);
    EXPECT_EQ(list.top(), 0);
    EXPECT_EQ(list.cursor_row, 5);
    list.resize(66, 11); // nine rows: no overflow left
    EXPECT_EQ(list.scroll_bar.h, 9);
    EXPECT_FALSE(list.scroll_bar.flags & widget::visible);
    list.resize(66, 5);
    EXPECT_EQ(list.scroll_bar.minimum, 6);
    EXPECT_EQ(list.cursor_row, 5); // beyond the view until moved back
    list.draw();
    EXPECT_EQ(highlighted_row(list), -1);
    list.move(1, 1);
    EXPECT_EQ(list.scroll_bar.x, 66);
    EXPECT_EQ(list.scroll_bar.y, 2);
    list.clear();
    EXPECT_EQ(list.cursor_row, 0);
}

TEST_F(listbox_test, the_scroll_bar_scrolls_the_list_and_a_drag_stays_with_it) {
    listbox list(X, Y, 66, 8);
    fill(list, 20);
    list.callback = record_choice;
    const int16_t bar = X + 65;
    // The down arrow lowers the view by one, the trough below by a page of one.
    EXPECT_EQ(list.mouse_event({bar, Y + 6, MOUSE_PRESS}), RESULT_HANDLED);
    EXPECT_EQ(list.top(), 1);
    EXPECT_EQ(row_text(list, 0), "Entry 2"); // redrawn through the bar's callback
    list.mouse_event({bar, Y + 6, MOUSE_RELEASE});
    // Press the thumb, drag down the bar and off its column, release off it.
    int16_t thumb = static_cast<int16_t>(Y + 2 + list.scroll_bar.thumb_offset(1, 4));
    EXPECT_EQ(list.mouse_event({bar, thumb, MOUSE_PRESS}), RESULT_IGNORED);
    EXPECT_TRUE(list.scroll_bar.dragging);
    EXPECT_EQ(list.mouse_event({bar, Y + 4, MOUSE_DRAG}), RESULT_HANDLED);
    EXPECT_EQ(list.top(), 7); // track row 2 of 4: half of the 14 entries below
    EXPECT_EQ(list.mouse_event({bar - 3, Y + 5, MOUSE_DRAG}), RESULT_HANDLED);
    EXPECT_EQ(list.top(), 14); // the last track cell: the end
    EXPECT_EQ(row_text(list, 5), "Entry 20");
    EXPECT_EQ(list.mouse_event({bar - 3, Y + 5, MOUSE_RELEASE}), RESULT_IGNORED);
    EXPECT_FALSE(list.scroll_bar.dragging);
    EXPECT_EQ(list.mouse_event({bar - 3, Y + 3, MOUSE_DRAG}), RESULT_IGNORED);
    EXPECT_EQ(list.top(), 14);
    EXPECT_EQ(log.calls, 0); // scrolling chooses nothing
    EXPECT_EQ(list.selected(), -1);
    // A press on the rows ends a drag whose release went elsewhere.
    list.mouse_event({bar, static_cast<int16_t>(Y + 5), MOUSE_PRESS});
    ASSERT_TRUE(list.scroll_bar.dragging);
    list.mouse_event({X + 4, Y + 1, MOUSE_PRESS});
    EXPECT_FALSE(list.scroll_bar.dragging);
    EXPECT_EQ(list.selected(), 14);
}

// A thumb drag can leave the view between two entries (3.5 here): the
// arrows then step from the entry drawn at the top, so Down reaches every
// entry below and Up every one above, each chosen exactly once.
TEST_F(listbox_test, arrows_after_a_thumb_drag_choose_every_entry_once) {
    listbox list(X, Y, 66, 8);
    fill(list, 20);
    list.report_all = true;
    list.callback = record_choice;
    const int16_t bar = X + 65;
    auto drag_thumb_to_fraction = [&] {
        int16_t thumb =
            static_cast<int16_t>(Y + 2 + list.scroll_bar.thumb_offset(list.scroll_bar.value, 4));
        list.mouse_event({bar, thumb, MOUSE_PRESS});
        list.mouse_event({bar, Y + 3, MOUSE_DRAG}); // track cell 1 of 4
        list.mouse_event({bar, Y + 3, MOUSE_RELEASE});
        ASSERT_EQ(list.scroll_bar.value, 3.5);
        ASSERT_EQ(list.top(), 3);
    };
    for (int i = 0; i < 5; ++i)
        list.key_event(DOWN); // the cursor on the last row
    drag_thumb_to_fraction();
    log = choice_log{};
    for (int expected = 9; expected < 20; ++expected) {
        list.key_event(DOWN);
        EXPECT_EQ(log.selected_then, expected);
        EXPECT_EQ(log.calls, expected - 8);
        EXPECT_EQ(row_text(list, 5), "Entry " + std::to_string(expected + 1));
    }
    list.key_event(DOWN);
    EXPECT_EQ(log.calls, 11); // the last entry: nothing more

    drag_thumb_to_fraction(); // the cursor's row shows entry 9 now
    log = choice_log{};
    for (int expected = 7; expected >= 0; --expected) {
        list.key_event(UP);
        EXPECT_EQ(log.selected_then, expected);
        EXPECT_EQ(log.calls, 8 - expected);
    }
    EXPECT_EQ(list.top(), 0);
    EXPECT_EQ(row_text(list, 0), "Entry 1");
    list.key_event(UP);
    EXPECT_EQ(log.calls, 8);
}

// A thumb drag let go anywhere (off the list in its window, or outside the
// window over the one behind it) ends there: the window behind is not
// activated, and a press on an arrow with a small move afterwards scrolls
// by one entry, not to the pointer.
TEST_F(listbox_test, a_thumb_drag_released_off_the_list_ends_there) {
    struct {
        const char *where;
        int16_t x, y;
    } releases[] = {{"off the list in its window", 45, 9}, {"over the window behind", 70, 9}};
    for (const auto &r : releases) {
        SCOPED_TRACE(r.where);
        window *behind = new window(0, 0, 80, 25);
        window *win = new window(10, 3, 40, 12);
        auto *list = new listbox(2, 1, 30, 8); // its bar in column 42, rows 6 to 11
        fill(*list, 30);
        ASSERT_EQ(win->add(list), 0);
        wm_add(behind);
        wm_add(win);
        wm_redraw_all(nullptr);
        wm_dispatch_mouse({42, 7, MOUSE_PRESS}); // the thumb, at the top
        ASSERT_TRUE(list->scroll_bar.dragging);
        wm_dispatch_mouse({42, 9, MOUSE_DRAG});
        wm_dispatch_mouse({r.x, r.y, MOUSE_DRAG});
        int dragged_to = list->top();
        EXPECT_GT(dragged_to, 0);
        wm_dispatch_mouse({r.x, r.y, MOUSE_RELEASE});
        EXPECT_FALSE(list->scroll_bar.dragging);
        EXPECT_EQ(wm_active, win);
        wm_dispatch_mouse({42, 11, MOUSE_PRESS}); // the down arrow
        wm_dispatch_mouse({42, 10, MOUSE_DRAG});
        wm_dispatch_mouse({42, 10, MOUSE_RELEASE});
        EXPECT_EQ(list->top(), dragged_to + 1);
        wm_remove(win);
        wm_remove(behind);
        delete win;
        delete behind;
    }
}

TEST_F(listbox_test, paging_keys_walk_a_thousand_entries) {
    struct {
        const char *name;
        std::vector<key_event> keys;
        int top, cursor_row;
    } cases[] = {
        {"PgDn moves a page of rows", {PAGE_DOWN}, 6, 0},
        {"PgDn keeps the cursor's row", {DOWN, DOWN, PAGE_DOWN, PAGE_DOWN}, 12, 2},
        {"End: the last entry on the last row", {END}, 994, 5},
        {"PgDn at the end goes no further", {END, PAGE_DOWN}, 994, 5},
        {"PgUp from the end", {END, PAGE_UP}, 988, 5},
        {"Home: the first entry", {END, UP, UP, HOME}, 0, 0},
        {"PgUp near the top stops at the first entry", {PAGE_DOWN, DOWN, PAGE_UP, PAGE_UP}, 0, 0},
        {"PgDn near the end ends on the last entry",
         {END, HOME, END, UP, UP, UP, PAGE_DOWN},
         994,
         5},
    };
    for (const auto &c : cases) {
        for (bool multiple : {false, true}) {
            listbox list(X, Y, 66, 8);
            fill(list, 1000);
            list.multiple = multiple;
            list.callback = record_choice;
            log = choice_log{};
            for (const key_event &k : c.keys)
                EXPECT_EQ(list.key_event(k), RESULT_IGNORED) << c.name;
            EXPECT_EQ(list.top(), c.top) << c.name;
            EXPECT_EQ(list.cursor_row, c.cursor_row) << c.name;
            int current = c.top + c.cursor_row;
            EXPECT_EQ(highlighted_row(list), c.cursor_row) << c.name;
            EXPECT_EQ(row_text(list, c.cursor_row), "Entry " + std::to_string(current + 1))
                << c.name;
            // Single selection selects the entry under the cursor, as Up and Down do.
            EXPECT_EQ(list.selected(), multiple ? -1 : current) << c.name;
            EXPECT_EQ(log.calls > 0, !multiple) << c.name;
        }
    }
}

TEST_F(listbox_test, a_key_that_moves_nothing_calls_nothing) {
    listbox list(X, Y, 66, 8);
    fill(list, 1000);
    list.callback = record_choice;
    for (const key_event &k : {HOME, PAGE_UP, UP})
        list.key_event(k);
    EXPECT_EQ(log.calls, 0);
    list.key_event(END);
    EXPECT_EQ(log.calls, 1);
    for (const key_event &k : {END, PAGE_DOWN, DOWN})
        list.key_event(k);
    EXPECT_EQ(log.calls, 1);
}

TEST_F(listbox_test, the_wheel_scrolls_three_entries_a_notch_and_leaves_cursor_and_selection) {
    listbox list(X, Y, 66, 8);
    fill(list, 1000);
    list.callback = record_choice;
    list.key_event(DOWN);
    list.key_event(DOWN); // entry 2 selected, cursor on row 2
    log = choice_log{};
    struct {
        int notches;
        uint8_t result;
        int top;
    } steps[] = {
        {+1, RESULT_HANDLED, 3},   {+2, RESULT_HANDLED, 9}, {-1, RESULT_HANDLED, 6},
        {-5, RESULT_HANDLED, 0},   {-1, RESULT_IGNORED, 0}, {+400, RESULT_HANDLED, 994},
        {+1, RESULT_IGNORED, 994},
    };
    for (const auto &step : steps) {
        mouse_event turn{X + 10, Y + 3, MOUSE_WHEEL};
        turn.wheel = static_cast<int8_t>(step.notches > 127 ? 127 : step.notches);
        for (int left = step.notches; left != 0; left -= turn.wheel) {
            if (left < turn.wheel && left > 0)
                turn.wheel = static_cast<int8_t>(left);
            list.mouse_event(turn);
        }
        EXPECT_EQ(list.top(), step.top) << step.notches;
        EXPECT_EQ(list.cursor_row, 2) << step.notches;
        EXPECT_EQ(row_text(list, 0), "Entry " + std::to_string(step.top + 1)) << step.notches;
    }
    EXPECT_EQ(list.mouse_event({X + 10, Y + 3, MOUSE_WHEEL}), RESULT_IGNORED); // no notches
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(list.next_selected(2), -1);
    // Enter then chooses the entry the highlight has come to.
    list.key_event(ENTER);
    EXPECT_EQ(list.selected(), 996);
    // A short list does not scroll at all.
    listbox short_list(X, Y, 66, 8);
    fill(short_list, 4);
    mouse_event turn{X + 10, Y + 3, MOUSE_WHEEL};
    turn.wheel = 1;
    EXPECT_EQ(short_list.mouse_event(turn), RESULT_IGNORED);
    EXPECT_EQ(short_list.top(), 0);
}

TEST_F(listbox_test, a_list_holds_more_entries_than_16_bits_count) {
    // A host directory can hold more than 65,535 entries; every one is listed.
    constexpr int MANY = 70000;
    listbox list(X, Y, 66, 8);
    for (int i = 0; i < MANY - 1; ++i)
        ASSERT_EQ(list.add("f"), 0) << i;
    ASSERT_EQ(list.add("last"), 0);
    EXPECT_EQ(list.count(), MANY);
    list.key_event(END);
    EXPECT_EQ(list.top() + list.cursor_row, MANY - 1);
    EXPECT_EQ(list.selected(), MANY - 1);
    EXPECT_STREQ(list.item_text(list.selected()), "last");
    list.remove(0);
    EXPECT_STREQ(list.item_text(MANY - 2), "last");
    EXPECT_EQ(list.item_text(MANY - 1), nullptr);
}

TEST_F(listbox_test, a_list_in_a_window_draws_at_its_place_and_chooses_by_the_window_loop) {
    window *win = new window(10, 3, 40, 12);
    auto *list = new listbox(2, 1, 30, 6);
    fill(*list, 8);
    list->result_code = RESULT_OK;
    ASSERT_EQ(win->add(list), 0);
    EXPECT_EQ(list->scroll_bar.parent, win);
    wm_add(win);
    wm_redraw_all(nullptr);
    // Interior starts at (11, 4): the list's frame at (13, 5).
    EXPECT_EQ(console.char_at(13, 5), 0xDA);
    EXPECT_EQ(console.text_at(14, 6, 7), "Entry 1");
    EXPECT_EQ(console.char_at(42, 7), 0xB1); // the thumb under the up arrow
    console.key("Down").key("Down");
    ASSERT_EQ(mouse_install(), 0);
    console.press(16, 9).release(16, 9);
    EXPECT_EQ(wm_run_modal(win), RESULT_OK);
    EXPECT_EQ(list->selected(), 3);
    EXPECT_EQ(list->cursor_row, 3);
    // The wheel over a list that has not the focus scrolls it, and the focus stays.
    auto *other = new listbox(2, 7, 30, 4);
    fill(*other, 8);
    ASSERT_EQ(win->add(other), 0);
    console.wheel(16, 12, +1).then([&] {
        EXPECT_EQ(other->top(), 3);
        EXPECT_EQ(console.text_at(14, 12, 7), "Entry 4");
        EXPECT_EQ(list->top(), 0);
        EXPECT_TRUE(list->flags & widget::focused);
    });
    console.wheel(16, 8, +1).key("Enter");
    EXPECT_EQ(wm_run_modal(win), RESULT_OK);
    EXPECT_EQ(list->top(), 3);
    EXPECT_EQ(list->selected(), 6);
    mouse_uninstall();
    wm_remove(win);
    delete win;
}

} // namespace
