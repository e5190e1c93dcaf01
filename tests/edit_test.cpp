// The multi-line editor: typing in both modes, Enter, Backspace and Delete
// across line ends, the cursor keys with the goal column, the view scrolling
// both ways (and redrawing only then), the line-feed count through loads and
// edits (from its own text too), the full storage, drawing and the hardware
// cursor, which only the focused field places.
#include "edit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "combobox.h"
#include "entry.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "spinner.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"

namespace {

constexpr int16_t X = 4, Y = 2;

const key_event KEY_ENTER = {13, SCAN_ENTER};
const key_event KEY_BACKSPACE = {8, SCAN_BACKSPACE};
const key_event KEY_DELETE = {0, SCAN_DELETE};
const key_event KEY_LEFT = {0, SCAN_LEFT};
const key_event KEY_RIGHT = {0, SCAN_RIGHT};
const key_event KEY_UP = {0, SCAN_UP};
const key_event KEY_DOWN = {0, SCAN_DOWN};
const key_event KEY_HOME = {0, SCAN_HOME};
const key_event KEY_END = {0, SCAN_END};
const key_event KEY_INSERT = {0, SCAN_INSERT};

// The cursor and view fields together, for one comparison per check.
struct view {
    uint16_t cursor, cursor_x, cursor_y, scroll_x, scroll_y, top;
    bool operator==(const view &) const = default;
};

std::ostream &operator<<(std::ostream &out, const view &v) {
    return out << "{cursor " << v.cursor << ", x " << v.cursor_x << ", y " << v.cursor_y
               << ", scroll " << v.scroll_x << "/" << v.scroll_y << ", top " << v.top << "}";
}

view view_of(const edit &e) {
    return {e.cursor, e.cursor_x, e.cursor_y, e.scroll_x, e.scroll_y, e.top};
}

class edit_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        insert_mode = false;
        screen_fill('#', 0, 0);
    }
    static void type(edit &e, const std::string &text) {
        for (char c : text) {
            key_event k = c == '\n' ? KEY_ENTER : key_event{static_cast<uint8_t>(c), 0};
            EXPECT_EQ(e.key_event(k), RESULT_IGNORED);
        }
    }
    static void press(edit &e, const key_event &k, int times = 1) {
        for (int i = 0; i < times; ++i)
            EXPECT_EQ(e.key_event(k), RESULT_IGNORED);
    }
    static std::string text_of(edit &e) {
        const char *whole = e.text.contents();
        return whole == nullptr ? std::string() : std::string(whole, e.text.length());
    }
    // The rows of the text area as drawn; blank (0) cells show as '.'.
    std::vector<std::string> shown(const edit &e) const {
        std::vector<std::string> rows;
        for (int r = 0; r < e.h - 2; ++r)
            rows.push_back(raw_cells(console, e.x + 1, e.y + 1 + r, e.w - 2));
        return rows;
    }
    void expect_cursor_at(const edit &e) const {
        EXPECT_EQ(console.cursor_column(), e.x + 1 + e.cursor_x);
        EXPECT_EQ(console.cursor_row(), e.y + 1 + e.cursor_y);
    }
    // A mark in the text area that only a redraw removes.
    void mark(const edit &e) { screen_put_text(e.x + 1, e.y + 1, "?", 1, 0, 0); }
    bool redrawn(const edit &e) const { return console.char_at(e.x + 1, e.y + 1) != '?'; }

    scripted_console console;
};

TEST_F(edit_test, typing_and_enter_build_lines_and_count_line_feeds) {
    edit e(X, Y, 20, 6);
    type(e, "ab\ncd");
    EXPECT_EQ(text_of(e), "ab\ncd");
    EXPECT_EQ(e.line_feeds, 1);
    EXPECT_EQ(view_of(e), (view{5, 2, 1, 0, 0, 0}));
    EXPECT_EQ(e.goal_column, 2);
    EXPECT_EQ(shown(e)[0], "ab................");
    EXPECT_EQ(shown(e)[1], "cd................");
    expect_cursor_at(e);
    // Enter in the middle of a line splits it.
    press(e, KEY_LEFT);
    press(e, KEY_ENTER);
    EXPECT_EQ(text_of(e), "ab\nc\nd");
    EXPECT_EQ(e.line_feeds, 2);
    EXPECT_EQ(view_of(e), (view{5, 0, 2, 0, 0, 0}));
}

TEST_F(edit_test, code_page_characters_are_typed_but_255_and_control_characters_are_not) {
    edit e(X, Y, 20, 6);
    type(e, "\x9A"
            "ber gr\x94\xE1"
            "e\xFE\x80");
    for (key_event k :
         {key_event{255, 0}, key_event{127, 0x0E}, key_event{1, 0x1E}, key_event{27, SCAN_ESC}})
        press(e, k);
    EXPECT_EQ(text_of(e), "\x9A"
                          "ber gr\x94\xE1"
                          "e\xFE\x80");
    EXPECT_EQ(shown(e)[0], "\x9A"
                           "ber gr\x94\xE1"
                           "e\xFE\x80......");
    expect_cursor_at(e);
}

TEST_F(edit_test, backspace_and_delete_join_lines_across_line_ends) {
    edit e(X, Y, 20, 6);
    type(e, "ab\ncd");
    press(e, KEY_HOME);
    press(e, KEY_BACKSPACE); // at the start of the second line
    EXPECT_EQ(text_of(e), "abcd");
    EXPECT_EQ(e.line_feeds, 0);
    EXPECT_EQ(view_of(e), (view{2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(shown(e)[0], "abcd..............");
    EXPECT_EQ(shown(e)[1], "..................");
    expect_cursor_at(e);
    press(e, KEY_ENTER);
    press(e, KEY_UP);
    press(e, KEY_END);
    press(e, KEY_DELETE); // at the end of the first line
    EXPECT_EQ(text_of(e), "abcd");
    EXPECT_EQ(e.line_feeds, 0);
    EXPECT_EQ(view_of(e), (view{2, 2, 0, 0, 0, 0}));
    press(e, KEY_BACKSPACE); // inside a line
    EXPECT_EQ(text_of(e), "acd");
    EXPECT_EQ(view_of(e), (view{1, 1, 0, 0, 0, 0}));
    press(e, KEY_END);
    press(e, KEY_DELETE); // at the end of the text
    press(e, KEY_HOME);
    press(e, KEY_BACKSPACE); // at position 0
    EXPECT_EQ(text_of(e), "acd");
    press(e, KEY_DELETE, 5);
    EXPECT_EQ(text_of(e), "");
    EXPECT_EQ(view_of(e), (view{0, 0, 0, 0, 0, 0}));
}

TEST_F(edit_test, backspace_onto_a_line_above_the_view_scrolls_up_and_sideways) {
    edit e(X, Y, 8, 4); // 6 columns, 2 rows
    type(e, "first\nlong line\nx\n");
    EXPECT_EQ(view_of(e), (view{18, 0, 1, 0, 2, 16}));
    press(e, KEY_BACKSPACE); // onto "x", the first row
    EXPECT_EQ(view_of(e), (view{17, 1, 0, 0, 2, 16}));
    press(e, KEY_HOME);
    press(e, KEY_BACKSPACE); // onto "long line", above the view, 9 columns long
    EXPECT_EQ(text_of(e), "first\nlong linex");
    EXPECT_EQ(e.line_feeds, 1);
    EXPECT_EQ(view_of(e), (view{15, 5, 0, 4, 1, 6}));
    EXPECT_EQ(e.goal_column, 9);
    EXPECT_EQ(shown(e)[0], " linex");
    EXPECT_EQ(shown(e)[1], "......");
    press(e, KEY_HOME);
    press(e, KEY_BACKSPACE); // onto the first line, from the top row
    EXPECT_EQ(text_of(e), "firstlong linex");
    EXPECT_EQ(view_of(e), (view{5, 5, 0, 0, 0, 0}));
    EXPECT_EQ(shown(e)[0], "firstl");
}

TEST_F(edit_test, down_and_up_keep_the_goal_column) {
    edit e(X, Y, 20, 8);
    ASSERT_EQ(e.set_text("abcdef\nx\n\nlonger line\nend"), 0);
    press(e, KEY_RIGHT, 3);
    struct step {
        key_event key;
        uint16_t cursor, cursor_x, cursor_y;
    };
    const step steps[] = {
        {KEY_DOWN, 8, 1, 1},  // onto "x": after its only character
        {KEY_DOWN, 9, 0, 2},  // the empty line
        {KEY_DOWN, 13, 3, 3}, // back to column 3
        {KEY_DOWN, 24, 2, 4}, // "end" without a final line feed: stops on its last character
        {KEY_DOWN, 24, 2, 4}, // the last line: nothing
        {KEY_UP, 13, 3, 3},   // goal_column is still 3
        {KEY_UP, 9, 0, 2},    {KEY_UP, 8, 1, 1},   {KEY_UP, 3, 3, 0},
        {KEY_UP, 3, 3, 0},  // the first line: nothing
        {KEY_END, 6, 6, 0}, // a new goal
        {KEY_DOWN, 8, 1, 1},  {KEY_DOWN, 9, 0, 2}, {KEY_DOWN, 16, 6, 3},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(testing::Message() << "to cursor " << s.cursor);
        press(e, s.key);
        EXPECT_EQ(e.cursor, s.cursor);
        EXPECT_EQ(e.cursor_x, s.cursor_x);
        EXPECT_EQ(e.cursor_y, s.cursor_y);
        expect_cursor_at(e);
    }
}

// The goal column counts from the start of the line, not from the view: a
// short line scrolls the view back, the next long one scrolls it out again.
TEST_F(edit_test, the_goal_column_is_kept_across_a_horizontal_scroll) {
    edit e(X, Y, 8, 6); // 6 columns, 4 rows
    ASSERT_EQ(e.set_text("0123456789abc\nxy\n\nABCDEFGHIJKLMNOP"), 0);
    press(e, KEY_END);
    ASSERT_EQ(view_of(e), (view{13, 5, 0, 8, 0, 0}));
    struct step {
        key_event key;
        view after;
        const char *first_row, *last_row;
    };
    const step steps[] = {
        {KEY_DOWN, {16, 2, 1, 0, 0, 0}, "012345", "ABCDEF"},
        {KEY_DOWN, {17, 0, 2, 0, 0, 0}, "012345", "ABCDEF"},
        {KEY_DOWN, {31, 5, 3, 8, 0, 0}, "89abc.", "IJKLMN"},
        {KEY_UP, {17, 0, 2, 0, 0, 0}, "012345", "ABCDEF"},
        {KEY_UP, {16, 2, 1, 0, 0, 0}, "012345", "ABCDEF"},
        {KEY_UP, {13, 5, 0, 8, 0, 0}, "89abc.", "IJKLMN"},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(testing::Message() << "to " << s.after);
        press(e, s.key);
        EXPECT_EQ(view_of(e), s.after);
        EXPECT_EQ(e.goal_column, 13);
        EXPECT_EQ(shown(e)[0], s.first_row);
        EXPECT_EQ(shown(e)[3], s.last_row);
        expect_cursor_at(e);
    }
}

TEST_F(edit_test, up_and_down_keep_the_column_that_backspace_left) {
    edit e(X, Y, 20, 6);
    ASSERT_EQ(e.set_text("abcdef\nabcdef"), 0);
    press(e, KEY_END);
    press(e, KEY_BACKSPACE, 2);
    press(e, KEY_DOWN);
    EXPECT_EQ(view_of(e), (view{9, 4, 1, 0, 0, 0}));
}

TEST_F(edit_test, down_onto_the_empty_line_after_a_final_line_feed_goes_to_the_end) {
    edit e(X, Y, 20, 6);
    ASSERT_EQ(e.set_text("abc\n"), 0);
    press(e, KEY_END);
    press(e, KEY_DOWN);
    EXPECT_EQ(view_of(e), (view{4, 0, 1, 0, 0, 0}));
    type(e, "d");
    EXPECT_EQ(text_of(e), "abc\nd");
}

TEST_F(edit_test, left_and_right_never_leave_the_line) {
    edit e(X, Y, 20, 6);
    ASSERT_EQ(e.set_text("ab\ncd"), 0);
    press(e, KEY_RIGHT, 5);
    EXPECT_EQ(view_of(e), (view{2, 2, 0, 0, 0, 0}));
    press(e, KEY_DOWN);
    press(e, KEY_HOME);
    press(e, KEY_LEFT);
    EXPECT_EQ(view_of(e), (view{3, 0, 1, 0, 0, 0}));
    EXPECT_EQ(e.goal_column, 0);
}

TEST_F(edit_test, typing_past_the_right_edge_scrolls_every_line_and_home_scrolls_back) {
    edit e(X, Y, 8, 5); // 6 columns
    ASSERT_EQ(e.set_text("\n0123456789"), 0);
    e.draw();
    type(e, "abcdefgh");
    EXPECT_EQ(view_of(e), (view{8, 5, 0, 3, 0, 0}));
    EXPECT_EQ(shown(e)[0], "defgh.");
    EXPECT_EQ(shown(e)[1], "345678");
    EXPECT_EQ(shown(e)[2], "......");
    expect_cursor_at(e);
    press(e, KEY_LEFT, 5); // to the first column: no scrolling yet
    EXPECT_EQ(view_of(e), (view{3, 0, 0, 3, 0, 0}));
    press(e, KEY_LEFT); // then the view follows
    EXPECT_EQ(view_of(e), (view{2, 0, 0, 2, 0, 0}));
    EXPECT_EQ(shown(e)[0], "cdefgh");
    press(e, KEY_END);
    press(e, KEY_HOME);
    EXPECT_EQ(view_of(e), (view{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(shown(e)[0], "abcdef");
    EXPECT_EQ(shown(e)[1], "012345");
    expect_cursor_at(e);
}

TEST_F(edit_test, enter_on_the_last_row_scrolls_the_view_by_one_line) {
    edit e(X, Y, 20, 10); // 8 rows
    type(e, "l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7");
    EXPECT_EQ(view_of(e), (view{23, 2, 7, 0, 0, 0}));
    press(e, KEY_ENTER);
    EXPECT_EQ(view_of(e), (view{24, 0, 7, 0, 1, 3}));
    EXPECT_EQ(shown(e)[0].substr(0, 3), "l1.");
    EXPECT_EQ(shown(e)[6].substr(0, 3), "l7.");
    EXPECT_EQ(shown(e)[7].substr(0, 3), "...");
    expect_cursor_at(e);
    press(e, KEY_UP, 7); // to the top row without scrolling
    EXPECT_EQ(view_of(e), (view{3, 0, 0, 0, 1, 3}));
    press(e, KEY_UP); // then the view follows
    EXPECT_EQ(view_of(e), (view{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(shown(e)[0].substr(0, 3), "l0.");
}

TEST_F(edit_test, a_one_row_edit_follows_enter_onto_a_new_last_line) {
    edit e(X, Y, 10, 3);
    type(e, "ab\nc");
    EXPECT_EQ(view_of(e), (view{4, 1, 0, 0, 1, 3}));
    EXPECT_EQ(shown(e)[0], "c.......");
    press(e, KEY_UP);
    EXPECT_EQ(view_of(e), (view{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(shown(e)[0], "ab......");
    press(e, KEY_DOWN); // onto the last line, whose last character stops the walk
    EXPECT_EQ(view_of(e), (view{3, 0, 0, 0, 1, 3}));
    EXPECT_EQ(shown(e)[0], "c.......");
}

struct redraw_case {
    const char *name;
    key_event key;
    bool redraws;
};

TEST_F(edit_test, cursor_keys_redraw_only_when_the_view_scrolls) {
    // 6 columns and 3 rows over "0123456789\nab\nc\nd"; each case starts
    // with the cursor on the "b" of the second line.
    const redraw_case cases[] = {
        {"Right inside", KEY_RIGHT, false},
        {"Left inside", KEY_LEFT, false},
        {"Home", KEY_HOME, false},
        {"End", KEY_END, false},
        {"Up", KEY_UP, false},
        {"Down", KEY_DOWN, false},
        {"Insert", KEY_INSERT, false},
        {"Tab", {9, SCAN_TAB}, false},
        {"Typing", {'z', 0x2C}, true},
        {"Backspace", KEY_BACKSPACE, true},
        {"Delete", KEY_DELETE, true},
        {"Enter", KEY_ENTER, true},
    };
    for (const redraw_case &c : cases) {
        SCOPED_TRACE(c.name);
        edit e(X, Y, 8, 5);
        ASSERT_EQ(e.set_text("0123456789\nab\nc\nd"), 0);
        press(e, KEY_DOWN);
        press(e, KEY_RIGHT);
        mark(e);
        press(e, c.key);
        EXPECT_EQ(redrawn(e), c.redraws);
        expect_cursor_at(e);
    }
    const redraw_case scrolling[] = {
        {"Down on the last row", KEY_DOWN, true},
        {"End of a long line", KEY_END, true},
        {"Right at the edge", KEY_RIGHT, true},
    };
    for (const redraw_case &c : scrolling) {
        SCOPED_TRACE(c.name);
        edit e(X, Y, 8, 4); // 2 rows
        ASSERT_EQ(e.set_text("a\n012345678\nc"), 0);
        press(e, KEY_DOWN);
        press(e, KEY_RIGHT, 5);
        if (c.key.scan == SCAN_DOWN)
            press(e, KEY_HOME);
        mark(e);
        press(e, c.key);
        EXPECT_TRUE(redrawn(e));
        expect_cursor_at(e);
    }
}

TEST_F(edit_test, overwrite_replaces_but_inserts_before_a_line_feed_and_appends_at_the_end) {
    edit e(X, Y, 20, 6);
    ASSERT_EQ(e.set_text("abc\nde"), 0);
    type(e, "XY");
    EXPECT_EQ(text_of(e), "XYc\nde");
    press(e, KEY_RIGHT);
    type(e, "12"); // at the line feed
    EXPECT_EQ(text_of(e), "XYc12\nde");
    EXPECT_EQ(e.line_feeds, 1);
    press(e, KEY_DOWN);
    press(e, KEY_END);
    type(e, "!"); // at the end of the text
    EXPECT_EQ(text_of(e), "XYc12\nde!");
    press(e, KEY_INSERT);
    press(e, KEY_HOME);
    type(e, "++");
    EXPECT_EQ(text_of(e), "XYc12\n++de!");
    EXPECT_EQ(view_of(e), (view{8, 2, 1, 0, 0, 0}));
}

TEST_F(edit_test, insert_mode_leaves_the_gap_after_the_typed_character) {
    edit e(X, Y, 20, 6);
    press(e, KEY_INSERT);
    type(e, "hello");
    press(e, KEY_HOME);
    press(e, KEY_RIGHT);
    type(e, "X");
    EXPECT_EQ(e.text.gap_start, 2);
    const char *whole = e.text.contents();
    EXPECT_EQ(e.text.gap_start, 0);
    EXPECT_EQ(std::string(whole, 6), "hXello");
}

TEST_F(edit_test, the_insert_key_is_shared_with_entries_and_sets_the_cursor_shape) {
    edit e(X, Y, 20, 6);
    entry field(X, Y + 8, 10, 1);
    e.focus();
    EXPECT_TRUE(console.cursor_visible());
    EXPECT_EQ(console.cursor_start(), 0); // overwrite: block
    expect_cursor_at(e);
    press(e, KEY_INSERT);
    EXPECT_TRUE(insert_mode);
    EXPECT_EQ(console.cursor_start(), 6); // insert: underline
    field.key_event(KEY_INSERT);
    e.focus();
    EXPECT_EQ(console.cursor_start(), 0);
    e.blur();
    EXPECT_FALSE(console.cursor_visible());
}

TEST_F(edit_test, load_and_set_text_count_line_feeds_and_reset_the_view) {
    edit e(X, Y, 8, 4);
    type(e, "one\ntwo\nthree and more");
    EXPECT_EQ(e.line_feeds, 2);
    ASSERT_NE(view_of(e), (view{}));
    const char loaded[] = "a\n\nb\0c\n"; // a NUL is a character like any other
    ASSERT_EQ(e.load(loaded, sizeof loaded - 1), 0);
    EXPECT_EQ(e.line_feeds, 3);
    EXPECT_EQ(view_of(e), (view{}));
    EXPECT_EQ(e.goal_column, 0);
    EXPECT_EQ(text_of(e), std::string(loaded, sizeof loaded - 1));
    ASSERT_EQ(e.set_text("x\ny"), 0);
    EXPECT_EQ(e.line_feeds, 1);
    press(e, KEY_DOWN);
    press(e, KEY_DOWN); // the count bounds Down
    EXPECT_EQ(view_of(e), (view{2, 0, 1, 0, 0, 0}));
    ASSERT_EQ(e.set_text(nullptr), 0);
    EXPECT_EQ(e.line_feeds, 0);
    EXPECT_EQ(text_of(e), "");
    EXPECT_EQ(e.load(nullptr, 3), -1);
}

// The text lies inside the edit's own storage, larger than the gap, at
// either end of it: the copy overlaps what it replaces.
TEST_F(edit_test, reloading_from_its_own_text_keeps_the_text_and_its_line_count) {
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += "line " + std::to_string(i) + "\n";
    for (int downs : {3, 90}) {
        SCOPED_TRACE(downs);
        edit e(X, Y, 20, 6);
        ASSERT_EQ(e.load(lines.data(), lines.size()), 0);
        press(e, KEY_DOWN, downs);
        insert_mode = true;
        type(e, "#"); // the gap now lies inside the text
        ASSERT_LT(e.text.gap_end - e.text.gap_start, e.text.length());
        std::string expected = text_of(e);
        uint16_t feeds = e.line_feeds;
        const char *own = e.text.contents();
        ASSERT_EQ(e.load(own, e.text.length()), 0);
        EXPECT_EQ(text_of(e), expected);
        EXPECT_EQ(e.line_feeds, feeds);
        EXPECT_EQ(view_of(e), (view{}));
        // A part of its own text, from the middle.
        own = e.text.contents();
        ASSERT_EQ(e.load(own + 7, 14), 0);
        EXPECT_EQ(text_of(e), expected.substr(7, 14));
        EXPECT_EQ(e.line_feeds, 2);
    }
}

TEST_F(edit_test, a_text_too_long_to_load_leaves_the_edit_as_it_was) {
    edit e(X, Y, 20, 6);
    type(e, "keep\nme");
    const view before = view_of(e);
    const std::string huge(GAPBUFFER_MAX + 1, '\n');
    EXPECT_EQ(e.load(huge.data(), huge.size()), -1);
    EXPECT_EQ(text_of(e), "keep\nme");
    EXPECT_EQ(e.line_feeds, 1);
    EXPECT_EQ(view_of(e), before);
}

TEST_F(edit_test, a_full_edit_refuses_typing_and_enter_with_text_and_cursor_unchanged) {
    edit e(X, Y, 20, 6);
    std::string full(GAPBUFFER_MAX, 'f');
    full[10] = '\n';
    ASSERT_EQ(e.load(full.data(), full.size()), 0);
    press(e, KEY_DOWN);
    press(e, KEY_RIGHT, 3);
    const view before = view_of(e);
    mark(e);
    for (bool insert : {false, true}) {
        insert_mode = insert;
        type(e, "ab");
        press(e, KEY_ENTER);
    }
    EXPECT_EQ(view_of(e), before);
    EXPECT_EQ(e.line_feeds, 1);
    EXPECT_FALSE(redrawn(e));
    EXPECT_EQ(text_of(e), full);
    // Deleting makes room without any new storage.
    press(e, KEY_BACKSPACE);
    type(e, "Z");
    EXPECT_EQ(e.text.size, GAPBUFFER_MAX);
    full[13] = 'Z';
    EXPECT_EQ(text_of(e), full);
}

TEST_F(edit_test, drawing_frames_the_text_clips_the_lines_and_keeps_a_composed_repaint_open) {
    edit e(X, Y, 8, 4);
    ASSERT_EQ(e.set_text("long line here\nab\nhidden below"), 0);
    screen_begin_buffered(true);
    e.draw();
    EXPECT_TRUE(screen_is_buffered()); // a composed repaint is shown by its owner
    screen_flush();
    EXPECT_EQ(shown(e), (std::vector<std::string>{"long l", "ab...."}));
    EXPECT_EQ(console.char_at(X, Y), skin_glyphs[SKIN_GLYPH_TOP_LEFT]);
    EXPECT_EQ(console.char_at(X + 1, Y), skin_glyphs[SKIN_GLYPH_HORIZONTAL]);
    EXPECT_EQ(console.char_at(X + 7, Y + 3), skin_glyphs[SKIN_GLYPH_BOTTOM_RIGHT]);
    EXPECT_EQ(console.char_at(X + 8, Y), '#'); // nothing outside the rectangle
    EXPECT_EQ(console.char_at(X, Y + 4), '#');
    EXPECT_EQ(console.fg_at(X + 1, Y + 1), skin_edit.foreground);
    EXPECT_EQ(console.bg_at(X + 3, Y + 2), skin_edit.background);
    expect_cursor_at(e);
    EXPECT_FALSE(screen_is_buffered());
}

TEST_F(edit_test, inside_a_window_the_edit_draws_and_places_the_cursor_in_its_interior) {
    window w(10, 5, 40, 10);
    auto *e = new edit(2, 1, 20, 5);
    ASSERT_EQ(e->set_text("inside"), 0);
    ASSERT_EQ(w.add(e), 0);
    w.focus();
    EXPECT_EQ(console.cursor_column(), 10 + 1 + 2 + 1);
    EXPECT_EQ(console.cursor_row(), 5 + 1 + 1 + 1);
    w.draw();
    EXPECT_EQ(raw_cells(console, 14, 8, 7), "inside.");
    press(*e, KEY_END);
    EXPECT_EQ(console.cursor_column(), 14 + 6);
    console.type("ab").key("Enter").key("Esc");
    EXPECT_EQ(wm_run_modal(&w), RESULT_ESCAPE);
    EXPECT_EQ(text_of(*e), "insideab\n");
    EXPECT_EQ(raw_cells(console, 14, 8, 9), "insideab.");
    EXPECT_EQ(console.cursor_row(), 9);
}

// The cursor belongs to the field that has the focus: drawing, reloading
// or stepping another text control leaves it in that field, in an active
// window; a window that lost the focus places it nowhere.
TEST_F(edit_test, only_the_focused_field_places_the_hardware_cursor) {
    window w(2, 2, 60, 16);
    auto *field = new entry(1, 0, 20, 1);
    auto *text = new edit(1, 2, 30, 6);
    auto *number = new spinner(1, 9, 10, 1);
    auto *choice = new combobox(1, 11, 12, 1);
    auto *second = new entry(30, 0, 20, 1);
    for (widget *c : std::initializer_list<widget *>{field, text, number, choice, second})
        ASSERT_EQ(w.add(c), 0);
    ASSERT_EQ(text->set_text("some text\nmore"), 0);
    field->set_text("typed");
    w.focus(); // the first entry
    press(*text, KEY_END);
    field->key_event(KEY_RIGHT);
    const int16_t column = 2 + 1 + 1 + 1, row = 2 + 1; // after the "t"
    ASSERT_EQ(console.cursor_column(), column);
    struct {
        const char *name;
        void (*action)(window &, edit &, spinner &);
    } cases[] = {
        {"the window drawn", [](window &win, edit &, spinner &) { win.draw(); }},
        {"the window drawn after a move",
         [](window &win, edit &, spinner &) {
             win.set_damage(DAMAGE_MOVED);
             win.draw();
         }},
        {"the edit redrawn", [](window &, edit &e, spinner &) { wm_redraw(&e); }},
        {"the edit reloaded",
         [](window &, edit &e, spinner &) {
             e.load(e.text.contents(), e.text.length());
             wm_redraw(&e);
         }},
        {"the spinner set", [](window &, edit &, spinner &s) { s.set_value(42); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.action(w, *text, *number);
        EXPECT_EQ(console.cursor_column(), column);
        EXPECT_EQ(console.cursor_row(), row);
        EXPECT_TRUE(console.cursor_visible());
    }
    // Tab takes the cursor along; once the window has lost the focus none
    // of its fields places it.
    w.key_event({9, SCAN_TAB});
    EXPECT_EQ(console.cursor_column(), 2 + 1 + 1 + 1); // the reloaded edit's first cell
    EXPECT_EQ(console.cursor_row(), 2 + 1 + 2 + 1);
    w.blur();
    cursor_move(0, 0);
    w.set_damage(DAMAGE_MOVED);
    w.draw();
    number->set_value(7);
    EXPECT_EQ(console.cursor_column(), 0);
    EXPECT_EQ(console.cursor_row(), 0);
}

} // namespace
