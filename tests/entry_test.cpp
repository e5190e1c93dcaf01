// One-line entries: typing in both modes, the view scrolling, deleting,
// filters, the cursor shape and place, growth and the text area.
#include "entry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"

namespace {

// Each test sends key events straight to an entry and checks the result from both sides: the
// entry's own fields (buffer, length, cursor, first visible character) and the cells and cursor of
// a scripted console. Screen, skin and insert_mode are shared by all fields, so the fixture sets
// up the screen and the mode before each test. Most tests build one entry at the same place, and
// the last ones put it into a window, a narrower text area and a modal loop.
constexpr int16_t X = 5, Y = 3;

const key_event KEY_LEFT = {0, SCAN_LEFT};
const key_event KEY_RIGHT = {0, SCAN_RIGHT};
const key_event KEY_INSERT = {0, SCAN_INSERT};
const key_event KEY_DELETE = {0, SCAN_DELETE};
const key_event KEY_BACKSPACE = {8, SCAN_BACKSPACE};

// GoogleTest builds a new fixture, and so a new console, for each test, and its members exist
// before SetUp() runs.
class entry_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        // The mode is global and outlives a test, so one that ended in insert mode would change
        // the next.
        insert_mode = false;
        // The '#' marks cells no entry has drawn. The entry pads with '.', so a check that reads
        // one cell too far sees where drawing stopped.
        screen_fill('#', 0, 0);
    }
    // Every key must come back as RESULT_IGNORED, even one that changes the text or that a filter
    // refuses. The cast keeps characters above 127 from turning negative.
    static void type(entry &e, const std::string &text) {
        for (char c : text)
            EXPECT_EQ(e.key_event({static_cast<uint8_t>(c), 0}), RESULT_IGNORED);
    }
    static void press(entry &e, const key_event &k, int times = 1) {
        for (int i = 0; i < times; ++i)
            EXPECT_EQ(e.key_event(k), RESULT_IGNORED);
    }
    // Built from the length, not from a terminating zero, which the buffer need not have.
    static std::string text_of(const entry &e) { return std::string(e.buffer, e.length); }
    // The last check holds the rule that ties the three numbers together: the cursor's index in
    // the text is the first visible index plus the screen column.
    static void expect_view(const entry &e, uint16_t cursor, uint16_t column, uint16_t first) {
        EXPECT_EQ(e.cursor, cursor);
        EXPECT_EQ(e.cursor_column, column);
        EXPECT_EQ(e.first_visible, first);
        EXPECT_EQ(e.cursor, e.first_visible + e.cursor_column);
    }
    // Works only for entries at X, Y, on their first row.
    std::string shown(int count) const { return raw_cells(console, X, Y, count); }
    scripted_console console;
};

const std::string forty_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

TEST_F(entry_test, a_new_entry_starts_empty_with_a_128_byte_buffer) {
    entry e(X, Y, 35, 1);
    EXPECT_EQ(e.length, 0);
    EXPECT_EQ(e.capacity, 128);
    EXPECT_NE(e.buffer, nullptr);
    EXPECT_EQ(e.filter, ENTRY_FILTER_ANY);
    EXPECT_TRUE(e.editable);
    expect_view(e, 0, 0, 0);
    rect area;
    e.text_area(area);
    EXPECT_TRUE(rect_equal(area, rect{X, Y, 35, 1}));
}

TEST_F(entry_test, typing_past_the_width_scrolls_the_view) {
    entry e(X, Y, 35, 1);
    type(e, forty_letters);
    EXPECT_EQ(e.length, 40);
    // The cursor stands after the 40th letter and must stay in the last of 35 columns, number 34,
    // so the view starts at 40 - 34 = 6.
    expect_view(e, 40, 34, 6);
    // The 34 letters from index 6 on, one padding cell under the cursor, and one cell beyond the
    // field, which must be untouched.
    EXPECT_EQ(shown(36), forty_letters.substr(6) + ".#");
    EXPECT_EQ(console.cursor_column(), X + 34);
    EXPECT_EQ(console.cursor_row(), Y);
}

TEST_F(entry_test, left_and_right_move_the_cursor_and_redraw_only_when_scrolling) {
    entry e(X, Y, 35, 1);
    type(e, forty_letters);
    // 34 steps use up the columns from 34 to 0, so the cursor goes from 40 to 6 while the view
    // stays at 6.
    press(e, KEY_LEFT, 34);
    expect_view(e, 6, 0, 6);
    EXPECT_EQ(console.cursor_column(), X);
    // Nothing scrolled: the entry was not drawn again.
    screen_put_text(X + 1, Y, "?", 1, 0, 0);
    // A redraw would put the letter at index 7, 'H', over the '?'.
    press(e, KEY_RIGHT);
    expect_view(e, 7, 1, 6);
    EXPECT_EQ(console.char_at(X + 1, Y), '?');
    press(e, KEY_LEFT, 4); // back to column 0, then three scrolls
    expect_view(e, 3, 0, 3);
    EXPECT_EQ(shown(3), "DEF");
    press(e, KEY_LEFT); // left at column 0 with a scrolled view
    expect_view(e, 2, 0, 2);
    EXPECT_EQ(shown(3), "CDE");
    press(e, KEY_LEFT, 5); // stops at the start
    expect_view(e, 0, 0, 0);
    press(e, KEY_RIGHT, 50); // stops at the end
    expect_view(e, 40, 34, 6);
}

TEST_F(entry_test, overwrite_replaces_and_insert_shifts_the_rest_right) {
    entry e(X, Y, 20, 1);
    e.set_text("abcdef");
    // set_text left the cursor at 0, so two steps put it on 'c', the letter that 'X' replaces.
    press(e, KEY_RIGHT, 2);
    type(e, "X");
    EXPECT_EQ(text_of(e), "abXdef");
    expect_view(e, 3, 3, 0);
    press(e, KEY_INSERT);
    EXPECT_TRUE(insert_mode);
    type(e, "Y");
    EXPECT_EQ(text_of(e), "abXYdef");
    expect_view(e, 4, 4, 0);
    EXPECT_EQ(shown(8), "abXYdef.");
    press(e, KEY_RIGHT, 3); // at the end both modes append
    type(e, "!");
    press(e, KEY_INSERT);
    type(e, "?");
    EXPECT_EQ(text_of(e), "abXYdef!?");
}

TEST_F(entry_test, insert_key_toggles_the_mode_of_every_field_and_the_cursor_shape) {
    entry a(X, Y, 10, 1), b(X, Y + 2, 10, 1);
    b.set_text("xyz");
    a.focus();
    EXPECT_EQ(console.cursor_start(), 0); // overwrite: block
    EXPECT_EQ(console.cursor_end(), 7);
    press(a, KEY_INSERT);
    EXPECT_EQ(console.cursor_start(), 6); // insert: underline
    EXPECT_EQ(console.cursor_end(), 7);
    // This field never had the focus; key_event() works without it.
    type(b, "Q");
    EXPECT_EQ(text_of(b), "Qxyz"); // the other field inserts too
    press(b, KEY_INSERT);
    EXPECT_FALSE(insert_mode);
    EXPECT_EQ(console.cursor_start(), 0);
    a.blur();
    EXPECT_FALSE(console.cursor_visible());
}

TEST_F(entry_test, backspace_and_delete_remove_characters_but_not_past_the_ends) {
    entry e(X, Y, 20, 1);
    e.set_text("abcdef");
    press(e, KEY_BACKSPACE); // at cursor 0
    EXPECT_EQ(text_of(e), "abcdef");
    press(e, KEY_DELETE);
    EXPECT_EQ(text_of(e), "bcdef");
    expect_view(e, 0, 0, 0);
    // The cursor is now between 'c' and 'd' of "bcdef", and Backspace takes the character before
    // it.
    press(e, KEY_RIGHT, 2);
    press(e, KEY_BACKSPACE);
    EXPECT_EQ(text_of(e), "bdef");
    expect_view(e, 1, 1, 0);
    // The cells freed at the end must be padded again, or the old last letters would stay on the
    // screen.
    EXPECT_EQ(shown(6), "bdef..");
    press(e, KEY_RIGHT, 3);
    press(e, KEY_DELETE); // at the end
    EXPECT_EQ(text_of(e), "bdef");
    press(e, KEY_BACKSPACE, 10);
    EXPECT_EQ(e.length, 0);
    expect_view(e, 0, 0, 0);
    EXPECT_EQ(shown(3), "...");
    press(e, KEY_DELETE); // empty
    EXPECT_EQ(e.length, 0);
}

TEST_F(entry_test, backspace_in_a_scrolled_view_scrolls_back_at_column_0) {
    entry e(X, Y, 35, 1);
    type(e, forty_letters);
    press(e, KEY_LEFT, 34);
    press(e, KEY_BACKSPACE); // removes the 6th letter, the view moves back one
    EXPECT_EQ(e.length, 39);
    // At column 0 the cursor cannot go left on the screen, so first_visible drops with it from 6
    // to 5. With 'F' gone, index 5 holds 'G'.
    expect_view(e, 5, 0, 5);
    EXPECT_EQ(shown(3), "GHI");
}

struct filter_case {
    uint8_t filter;
    const char *typed;
    const char *kept;
};

TEST_F(entry_test, filters_keep_only_their_characters) {
    // A filter judges each character by itself, not the number as a whole: a second '-' passes in
    // "--1", and "1.5e-3+E" is kept though it is no valid number.
    const filter_case cases[] = {
        {ENTRY_FILTER_ANY, "a1 -.+eE!~", "a1 -.+eE!~"},
        {ENTRY_FILTER_ALPHA, "a1B-c z.", "aBcz"},
        {ENTRY_FILTER_DIGIT, "a1-2.9 ", "129"},
        {ENTRY_FILTER_INTEGER, "1-x2", "1-2"},
        {ENTRY_FILTER_INTEGER, "--1+", "--1"},
        {ENTRY_FILTER_REAL, "1.5e-3+Ex ,", "1.5e-3+E"},
        {9, "a1 -!", "a1 -!"},
    };
    for (const filter_case &c : cases) {
        SCOPED_TRACE(c.typed);
        entry e(X, Y, 20, 1);
        e.filter = c.filter;
        type(e, c.typed);
        EXPECT_EQ(text_of(e), c.kept);
        // A refused character must not move the cursor either.
        EXPECT_EQ(e.cursor, e.length);
    }
}

// Code page 437's letters as a national keyboard types them ("Über" is
// 9Ah 62h 65h 72h), and its characters up to 254, are text; 255 and the
// control codes are not, and no filter but the plain one takes a letter
// beyond ASCII.
TEST_F(entry_test, code_page_characters_are_typed_but_255_and_control_characters_are_not) {
    entry e(X, Y, 20, 1);
    const key_event typed[] = {{0x9A, 0}, {'b', 0x30}, {'e', 0x12}, {'r', 0x13},
                               {128, 0},  {0xE1, 0},   {254, 0}};
    for (const key_event &k : typed)
        press(e, k);
    // The literal is split because a hex escape takes in every hex digit after it, and 'b' and 'e'
    // are such digits.
    EXPECT_EQ(text_of(e), "\x9A"
                          "ber\x80\xE1\xFE");
    EXPECT_EQ(shown(7), "\x9A"
                        "ber\x80\xE1\xFE");
    e.set_text("ab");
    const key_event ignored[] = {
        {255, 0},       {127, 0x0E},    {1, 0x1E},     {9, SCAN_TAB}, {13, SCAN_ENTER},
        {27, SCAN_ESC}, {0, SCAN_HOME}, {0, SCAN_END}, {0, SCAN_UP},
    };
    for (const key_event &k : ignored)
        press(e, k);
    EXPECT_EQ(text_of(e), "ab");
    expect_view(e, 0, 0, 0);
    EXPECT_FALSE(insert_mode);
    for (uint8_t filter :
         {ENTRY_FILTER_ALPHA, ENTRY_FILTER_DIGIT, ENTRY_FILTER_INTEGER, ENTRY_FILTER_REAL}) {
        e.filter = filter;
        // The cursor is at 0 in overwrite mode, so a letter let through would replace the 'a'.
        press(e, {0x81, 0});
        EXPECT_EQ(text_of(e), "ab") << int(filter);
    }
}

TEST_F(entry_test, a_field_that_is_not_editable_ignores_every_key_and_hides_the_cursor) {
    entry e(X, Y, 20, 1);
    e.set_text("fixed");
    e.editable = false;
    cursor_block();
    e.focus();
    EXPECT_FALSE(console.cursor_visible());
    const key_event keys[] = {{'a', 0x1E}, KEY_BACKSPACE, KEY_DELETE, KEY_RIGHT, KEY_INSERT};
    for (const key_event &k : keys)
        press(e, k);
    EXPECT_EQ(text_of(e), "fixed");
    expect_view(e, 0, 0, 0);
    // Insert is refused like the rest, so a fixed field cannot switch the mode for the others.
    EXPECT_FALSE(insert_mode);
}

TEST_F(entry_test, set_text_resets_the_view_and_shows_the_start) {
    entry e(X, Y, 35, 1);
    type(e, forty_letters);
    e.set_text("*.*");
    EXPECT_EQ(text_of(e), "*.*");
    // Typing had scrolled the view to 6; a shorter text shown from there would be out of sight.
    expect_view(e, 0, 0, 0);
    e.set_text(forty_letters.c_str());
    e.draw();
    EXPECT_EQ(shown(36), forty_letters.substr(0, 35) + "#");
    e.set_text("");
    EXPECT_EQ(e.length, 0);
    // A null pointer counts as an empty text.
    e.set_text(nullptr);
    EXPECT_EQ(e.length, 0);
}

TEST_F(entry_test, the_buffer_grows_to_twice_what_is_needed) {
    entry e(X, Y, 35, 1);
    type(e, std::string(128, 'x'));
    EXPECT_EQ(e.capacity, 128); // exactly full
    type(e, "x");
    EXPECT_EQ(e.length, 129);
    // Growth happens only when a character no longer fits: the 129th needs 129 bytes and gets 258.
    EXPECT_EQ(e.capacity, 2 * 129);
    const std::string long_text(300, 'y');
    entry f(X, Y, 35, 1);
    f.set_text(long_text.c_str());
    EXPECT_EQ(f.length, 300);
    // set_text reckons with one byte more than the 300 characters, hence 602.
    EXPECT_EQ(f.capacity, 2 * 301);
    EXPECT_EQ(text_of(f), long_text);
}

TEST_F(entry_test, a_text_too_long_to_count_keeps_what_fits) {
    const std::string huge(70000, 'z');
    entry e(X, Y, 35, 1);
    e.set_text(huge.c_str());
    // 70000 is more than the 65535 a 16-bit number can hold. The test names no exact limit, only
    // that the buffer is filled to its end with the start of the text.
    EXPECT_EQ(e.length, e.capacity);
    EXPECT_EQ(text_of(e), huge.substr(0, e.length));
}

TEST_F(entry_test, the_cursor_is_placed_on_focus_and_after_a_move_of_the_window) {
    window w(10, 4, 40, 6);
    auto *e = new entry(2, 1, 20, 1);
    e->set_text("hello");
    ASSERT_EQ(w.add(e), 0);
    w.focus(); // the entry is the first focusable child
    EXPECT_TRUE(console.cursor_visible());
    // Window 10 plus entry 2 plus 1 for the window's inner offset; the row is 4 + 1 + 1 in the
    // same way.
    EXPECT_EQ(console.cursor_column(), 13);
    EXPECT_EQ(console.cursor_row(), 6);
    e->key_event(KEY_RIGHT);
    EXPECT_EQ(console.cursor_column(), 14);
    // A plain redraw leaves the cursor alone; one after a move places it.
    cursor_move(0, 0);
    w.draw();
    EXPECT_EQ(console.cursor_column(), 0);
    w.move(20, 10);
    w.set_damage(DAMAGE_MOVED);
    w.draw();
    // The text now starts at 20 + 2 + 1 = 23, and the cursor is still one character in from the
    // earlier Right.
    EXPECT_EQ(console.cursor_column(), 24);
    EXPECT_EQ(console.cursor_row(), 12);
    EXPECT_EQ(raw_cells(console, 23, 12, 6), "hello.");
    EXPECT_EQ(console.fg_at(23, 12), skin_window.text_foreground);
}

// A field whose text sits one column in from the left, as derived fields do.
class inset_entry : public entry {
  public:
    using entry::entry;
    // Drawing, scrolling and cursor placing all go by this area, so overriding it is enough to
    // move the text. The cast is needed because x + 1 is an int, which braces will not narrow.
    void text_area(rect &area) override { area = {static_cast<int16_t>(x + 1), y, 6, h}; }
};

TEST_F(entry_test, a_narrower_text_area_limits_drawing_scrolling_and_the_cursor) {
    inset_entry e(X, Y, 10, 3);
    type(e, "abcdefgh");
    // Six columns are left for the text, so the cursor stops at column 5 and the view starts at 8
    // - 5 = 3, at 'd'.
    expect_view(e, 8, 5, 3);
    EXPECT_EQ(raw_cells(console, X, Y + 1, 9), "#defgh.##");
    EXPECT_EQ(console.cursor_column(), X + 1 + 5);
    EXPECT_EQ(console.cursor_row(), Y + 1); // the middle row of the area
}

TEST_F(entry_test, keys_typed_into_an_entry_never_end_a_modal_loop) {
    entry e(X, Y, 20, 1);
    // The keys are queued first because wm_run_modal() returns only once the loop ends. Left comes
    // after Enter, so the cursor at 2 instead of 3 proves that Enter did not end it.
    console.type("dir").key("Enter").key("Left").key("Esc");
    EXPECT_EQ(wm_run_modal(&e), RESULT_ESCAPE);
    EXPECT_EQ(text_of(e), "dir");
    expect_view(e, 2, 2, 0);
}

} // namespace
