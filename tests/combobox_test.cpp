// Combo boxes on the scripted console: the field and its arrow, where the
// list drops down, choosing with keys and the mouse, and the screen put
// back exactly when the list closes.
#include "combobox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "draw.h"
#include "mouse.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"

namespace {

int calls = 0;
std::string text_then; // the field's text as the callback saw it

std::string text_of(const entry &e) {
    return std::string(e.buffer, e.length);
}

void record(widget *sender, void *) {
    ++calls;
    text_then = text_of(*static_cast<combobox *>(sender));
}

class combobox_test : public ::testing::Test {
  protected:
    void SetUp() override {
        calls = 0;
        text_then.clear();
        ASSERT_EQ(screen_init(), 0);
        ASSERT_EQ(mouse_install(), 0);
        pointer_show();
        skin_slider = {0xB0, 4, 3};
        screen_fill('#', 7, 0);
    }
    void TearDown() override {
        delete win;
        mouse_uninstall();
        origin_reset();
        clip_reset();
    }
    // A combo box 15 wide with n entries "Entry 1" .. "Entry n" in a window,
    // its field on the given screen row at screen column 12.
    combobox *make(int row, int n, int16_t column = 12) {
        win = new window(static_cast<int16_t>(column - 2), static_cast<int16_t>(row - 2), 30, 5);
        combo = new combobox(1, 1, 15, 1);
        EXPECT_EQ(win->add(combo), 0);
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(combo->list.add(("Entry " + std::to_string(i)).c_str()), 0);
        }
        combo->callback = record;
        combo->editable = false;
        win->draw();
        return combo;
    }
    uint8_t key(uint8_t ascii, uint8_t scan) { return combo->key_event({ascii, scan}); }
    uint8_t press(int x, int y) {
        return combo->mouse_event({static_cast<int16_t>(x), static_cast<int16_t>(y), MOUSE_PRESS});
    }

    scripted_console console;
    window *win = nullptr;
    combobox *combo = nullptr;
};

TEST_F(combobox_test, the_field_draws_its_text_and_the_arrow_in_its_last_column) {
    make(10, 3);
    combo->set_text("A text wider than the field");
    win->draw();
    EXPECT_EQ(console.text_at(12, 10, 14), "A text wider t");
    EXPECT_EQ(console.char_at(26, 10), skin_glyphs[SKIN_GLYPH_DOWN]);
    EXPECT_EQ(console.fg_at(26, 10), 4);
    EXPECT_EQ(console.bg_at(26, 10), 3);
}

// Where the list drops down, by the field's screen row and the entry count,
// on the 25-row screen.
TEST_F(combobox_test, the_list_drops_down_from_the_field_and_moves_up_to_stay_on_the_screen) {
    struct {
        int row, entries;
        int16_t column;
        int16_t list_x, list_y, list_h;
        bool scroll_bar;
    } cases[] = {
        {5, 3, 12, 12, 5, 5, false},   // room below: the top line on the field's row
        {20, 6, 12, 12, 17, 8, false}, // 8 rows would end at row 28: rows 17 to 24
        {5, 30, 12, 12, 0, 25, true},  // more than fit: the whole screen
        {5, 24, 12, 12, 0, 25, true},  // 26 rows would not fit either
        {5, 23, 12, 12, 0, 25, false}, // exactly fits, moved to the top
        {5, 3, -3, 0, 5, 5, false},    // a field off the left edge: column 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", " + std::to_string(c.entries) +
                     " entries, column " + std::to_string(c.column));
        make(c.row, c.entries, c.column);
        std::vector<uint8_t> before = video_cells();
        bool corner = false, bar = false;
        console.then([&] {
            corner = console.char_at(c.list_x, c.list_y) == skin_glyphs[SKIN_GLYPH_TOP_LEFT];
            bar = (combo->list.scroll_bar.flags & widget::visible) != 0;
        });
        console.key("Esc");
        EXPECT_EQ(key(0, SCAN_DOWN), RESULT_HANDLED);
        EXPECT_EQ(combo->list.x, c.list_x);
        EXPECT_EQ(combo->list.y, c.list_y);
        EXPECT_EQ(combo->list.w, 15);
        EXPECT_EQ(combo->list.h, c.list_h);
        EXPECT_TRUE(corner);
        EXPECT_EQ(bar, c.scroll_bar);
        EXPECT_EQ(video_cells(), before);
        EXPECT_EQ(calls, 0);
        delete win;
        win = nullptr;
    }
}

TEST_F(combobox_test, down_down_enter_chooses_the_third_entry_and_calls_back_once) {
    make(5, 6);
    console.key("Down").key("Down").key("Enter");
    EXPECT_EQ(key(0, SCAN_DOWN), RESULT_HANDLED);
    EXPECT_EQ(text_of(*combo), "Entry 3");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text_then, "Entry 3");
    EXPECT_EQ(console.text_at(12, 5, 14), "Entry 3       ");
    EXPECT_EQ(console.text_at(12, 6, 14), std::string(14, ' ')); // the list's cells went back
    EXPECT_FALSE(console.cursor_visible());

    // The next showing starts with nothing selected, on the first row.
    console.key("Enter");
    key(0, SCAN_DOWN);
    EXPECT_EQ(text_of(*combo), "Entry 1");
    EXPECT_EQ(calls, 2);
}

TEST_F(combobox_test, escape_changes_nothing_and_puts_the_screen_back_exactly) {
    make(5, 6);
    combo->set_text("kept");
    win->draw();
    std::vector<uint8_t> before = video_cells();
    console.key("Down").key("Esc");
    key(0, SCAN_DOWN);
    EXPECT_EQ(text_of(*combo), "kept");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(video_cells(), before);
}

TEST_F(combobox_test, letters_and_other_keys_change_nothing) {
    make(5, 3);
    combo->editable = true;
    combo->set_text("abc");
    for (uint8_t ascii : {uint8_t('x'), uint8_t(8), uint8_t(' '), uint8_t(13)}) {
        EXPECT_EQ(key(ascii, 0), RESULT_IGNORED);
    }
    EXPECT_EQ(key(0, SCAN_DELETE), RESULT_IGNORED);
    EXPECT_EQ(key(0, SCAN_UP), RESULT_IGNORED);
    EXPECT_EQ(text_of(*combo), "abc");
    EXPECT_EQ(calls, 0);
}

// A choice with code page 437 letters (a directory named Größe) is the
// field's text as it stands and shows with its letters; typed, such a
// letter changes the field no more than any other key.
TEST_F(combobox_test, a_chosen_text_with_code_page_letters_fills_the_field) {
    make(5, 1);
    ASSERT_EQ(combo->list.add("Gr\x94\xE1"
                              "e"),
              0);
    console.key("Down").key("Enter");
    EXPECT_EQ(key(0, SCAN_DOWN), RESULT_HANDLED);
    EXPECT_EQ(text_of(*combo), "Gr\x94\xE1"
                               "e");
    EXPECT_EQ(console.text_at(12, 5, 14), "Größe         ");
    EXPECT_EQ(key(0x81, 0), RESULT_IGNORED);
    EXPECT_EQ(text_of(*combo), "Gr\x94\xE1"
                               "e");
}

TEST_F(combobox_test, an_editable_field_gets_its_cursor_shape_back_after_the_list) {
    make(5, 3);
    combo->editable = true;
    insert_mode = true;
    bool hidden_while_open = false;
    console.then([&] { hidden_while_open = !console.cursor_visible(); }).key("Esc");
    key(0, SCAN_DOWN);
    EXPECT_TRUE(hidden_while_open);
    EXPECT_TRUE(console.cursor_visible());
    insert_mode = false;
}

TEST_F(combobox_test, only_a_press_on_the_arrow_opens_the_list) {
    make(5, 3);
    // The combo box's own coordinates: its field is (1, 1), 15 wide.
    EXPECT_EQ(press(1, 1), RESULT_IGNORED);
    EXPECT_EQ(press(14, 1), RESULT_IGNORED);
    EXPECT_EQ(combo->mouse_event({15, 1, MOUSE_RELEASE}), RESULT_IGNORED);
    console.key("Esc");
    EXPECT_EQ(press(15, 1), RESULT_HANDLED);
    EXPECT_EQ(console.steps_left(), 0u); // the list ran and took the Escape
}

TEST_F(combobox_test, a_click_beside_the_open_list_chooses_the_row_it_is_on) {
    make(5, 4);                            // the list: rows 5 to 10, entries on rows 6 to 9
    console.press(50, 4).release(50, 4);   // above: ignored, the list stays
    console.press(50, 11).release(50, 11); // below: ignored
    console.press(50, 8);                  // beside the third entry
    press(15, 1);
    EXPECT_EQ(text_of(*combo), "Entry 3");
    EXPECT_EQ(calls, 1);
}

TEST_F(combobox_test, choosing_from_an_empty_list_empties_the_field) {
    make(5, 0);
    combo->set_text("old");
    console.key("Enter");
    key(0, SCAN_DOWN);
    EXPECT_EQ(combo->list.h, 2);
    EXPECT_EQ(text_of(*combo), "");
    EXPECT_EQ(calls, 1);
}

} // namespace
