// The text screen: start-up, adapter classes, clipping, save/restore,
// buffering, boxes and the cursor, on the scripted console.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace {

// Checks the text screen by drawing through its functions and reading the emulated video memory
// back through a scripted_console. The start-up and row-switch cases build their own machine to
// choose adapter, mode or rows, while the screen_test cases share a fixture with the default
// machine already initialised. screen_init has to come before any drawing, since it takes over the
// display and sets the screen size that clipping relies on. The saved mode, the allocator hook and
// the buffering state belong to the module and not to the console, so a case that changes the hook
// must put it back.
pc_config machine_with(uint8_t adapter, uint8_t mode = 3) {
    pc_config config;
    config.adapter = adapter;
    config.video_mode = mode;
    return config;
}

// draw_box picks its pieces by position, so the order matters; index 1, for example, is the piece
// used for the sides.
const uint8_t box_glyphs[6] = {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};

class screen_test : public ::testing::Test {
  protected:
    // The console member is constructed before SetUp runs, so screen_init finds a machine. If it
    // fails, gtest skips the body of the case.
    void SetUp() override { ASSERT_EQ(screen_init(), 0); }
    scripted_console console;
};

TEST(screen_start, monochrome_mode_7_is_refused_and_left_alone) {
    scripted_console console(machine_with(1, 7));
    EXPECT_EQ(screen_init(), -1);
    // The mode found is recorded even when start-up is refused.
    EXPECT_EQ(saved_mode, 7);
    EXPECT_EQ(pc_video().mode, 7);
    EXPECT_FALSE(console.display_owned());
}

TEST(screen_start, mode_1_is_switched_to_mode_3_and_restored) {
    scripted_console console(machine_with(9, 1));
    ASSERT_EQ(screen_init(), 0);
    EXPECT_EQ(saved_mode, 1);
    EXPECT_EQ(pc_video().mode, 3);
    EXPECT_EQ(pc_video().columns, 80);
    EXPECT_FALSE(pc_video().blink); // bright backgrounds
    EXPECT_TRUE(console.display_owned());
    screen_restore_mode();
    EXPECT_EQ(pc_video().mode, 1);
    EXPECT_FALSE(console.display_owned());
}

TEST(screen_start, mode_3_is_not_set_again) {
    scripted_console console;
    // Written straight into video memory, since the screen is not initialised yet; byte 0 is the
    // character of the top left cell.
    pc_far_ptr(PC_VIDEO_SEGMENT, 0)[0] = 'Q'; // a mode set would clear it
    ASSERT_EQ(screen_init(), 0);
    EXPECT_EQ(console.char_at(0, 0), 'Q');
    EXPECT_EQ(screen_cols, 80);
    EXPECT_EQ(screen_rows, 25);
}

TEST(screen_start, fifty_line_mode_3_keeps_its_font_and_uses_25_rows) {
    pc_config config;
    config.rows = 50;
    scripted_console console(config);
    ASSERT_EQ(screen_init(), 0);
    EXPECT_EQ(pc_video().rows, 50);
    // The machine still shows 50 rows, but drawing is limited to the upper 25 until
    // screen_set_rows asks for more.
    EXPECT_EQ(screen_rows, 25);
}

TEST(screen_start, every_adapter_class_is_detected) {
    for (uint8_t adapter = 0; adapter <= 9; ++adapter) {
        scripted_console console(machine_with(adapter));
        // The int cast makes a failure print a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(adapter_detect(), adapter) << "adapter class " << int(adapter);
    }
}

TEST(screen_rows_switch, fifty_rows_need_an_ega_or_better) {
    struct {
        uint8_t adapter;
        int result;
        int rows_shown;
    } cases[] = {{5, -1, 25}, {6, 0, 43}, {8, 0, 50}, {9, 0, 50}};
    for (auto c : cases) {
        scripted_console console(machine_with(c.adapter));
        ASSERT_EQ(screen_init(), 0);
        bool intensity = c.adapter >= 6; // adapters that can switch blinking off
        EXPECT_EQ(screen_set_rows(50), c.result) << int(c.adapter);
        EXPECT_EQ(pc_video().rows, c.rows_shown) << int(c.adapter);
        // screen_rows follows the request and not the machine: adapter 6 shows 43 rows while
        // screen_rows is 50. A refused request leaves it at 25.
        EXPECT_EQ(screen_rows, c.result == 0 ? 50 : 25);
        EXPECT_TRUE(console.display_owned()); // a row switch never hands the display back
        if (intensity) {
            EXPECT_FALSE(pc_video().blink) << int(c.adapter); // the mode set turned it on
        }
        // Going to 25 rows succeeds on adapter 5 too, where 50 were refused.
        EXPECT_EQ(screen_set_rows(25), 0);
        EXPECT_EQ(pc_video().rows, 25);
        EXPECT_EQ(screen_rows, 25);
        EXPECT_TRUE(console.display_owned());
        if (intensity) {
            EXPECT_FALSE(pc_video().blink) << int(c.adapter);
        }
    }
}

TEST_F(screen_test, fill_rect_clips_at_every_edge) {
    screen_fill(' ', 7, 0);
    // Columns -3 to 1 are asked for and only 0 and 1 exist, so two cells are drawn: the width has
    // to shrink along with the moved start.
    screen_fill_rect(-3, 0, 5, 1, 'a', 7, 0);
    EXPECT_EQ(console.text_at(0, 0, 3), "aa ");
    screen_fill_rect(10, -1, 1, 3, 'b', 7, 0);
    EXPECT_EQ(console.char_at(10, 0), 'b');
    EXPECT_EQ(console.char_at(10, 1), 'b');
    EXPECT_EQ(console.char_at(10, 2), ' ');
    screen_fill_rect(20, 5, 0, 3, 'c', 7, 0);
    EXPECT_EQ(console.char_at(20, 5), ' ');
    // Of the 10 x 10 cells only columns 78 and 79 in rows 23 and 24 are on the screen.
    screen_fill_rect(78, 23, 10, 10, 'd', 7, 0);
    EXPECT_EQ(console.text_at(77, 24, 3), " dd");
}

TEST_F(screen_test, runs_clip_left_and_right) {
    screen_fill(' ', 7, 0);
    // Clipping on the left must skip characters as well as columns: A and B fall at -2 and -1, so
    // C lands in column 0.
    screen_put_text(-2, 1, "ABCDE", 5, 7, 0);
    EXPECT_EQ(console.text_at(0, 1, 4), "CDE ");
    screen_hline(78, 2, '-', 5, 7, 0);
    EXPECT_EQ(console.text_at(77, 2, 3), " --");
    screen_vline(5, 23, '|', 5, 7, 0);
    EXPECT_EQ(console.char_at(5, 24), '|');
    screen_vline(80, 0, '|', 5, 7, 0); // off the screen: nothing
    screen_put_text(0, 25, "X", 1, 7, 0);
    screen_put_text(0, -1, "X", 1, 7, 0);
    screen_hline(-5, 3, '=', 3, 7, 0); // entirely left of the screen
    EXPECT_EQ(console.char_at(0, 3), ' ');
}

TEST_F(screen_test, put_text_writes_exactly_count_characters_nul_included) {
    screen_fill('.', 7, 0);
    // The length comes from the count, so the zero byte takes up a cell and B still follows it.
    screen_put_text(0, 0, "A\0B", 3, 14, 1);
    EXPECT_EQ(console.char_at(0, 0), 'A');
    EXPECT_EQ(console.char_at(1, 0), 0);
    EXPECT_EQ(console.char_at(2, 0), 'B');
    EXPECT_EQ(console.attr_at(2, 0), 14 + 16 * 1);
}

TEST_F(screen_test, colours_above_15_never_change_the_other_colour) {
    // An attribute byte holds the foreground in its low four bits and the background in the high
    // four. 0x1F is cut to 0x0F and 0x12 to 0x02; without the cut, the extra foreground bit would
    // spill into the background.
    screen_fill_rect(0, 0, 1, 1, 'x', 0x1F, 0x12);
    EXPECT_EQ(console.fg_at(0, 0), 0x0F);
    EXPECT_EQ(console.bg_at(0, 0), 0x02);
}

TEST_F(screen_test, set_attr_keeps_the_characters) {
    screen_put_text(0, 0, "hello", 5, 7, 0);
    // Covers columns 1 to 3 only; columns 0 and 4 are checked below to catch a run that is one
    // cell off at either end.
    screen_set_attr(1, 0, 3, 15, 4);
    EXPECT_EQ(console.text_at(0, 0, 5), "hello");
    EXPECT_EQ(console.attr_at(0, 0), 7);
    EXPECT_EQ(console.attr_at(1, 0), 15 + 16 * 4);
    EXPECT_EQ(console.attr_at(4, 0), 7);
}

TEST_F(screen_test, read_row_marks_cells_off_the_screen) {
    screen_put_text(0, 4, "xy", 2, 7, 0);
    uint16_t cells[4] = {1, 2, 3, 4};
    // Reads columns -2 to 1 of row 4. The two off the screen become 0xFFFF, and the others hold
    // the character in the low byte and the attribute in the high byte.
    screen_read_row(cells, 4, -2, 4);
    EXPECT_EQ(cells[0], 0xFFFF);
    EXPECT_EQ(cells[1], 0xFFFF);
    EXPECT_EQ(cells[2], 'x' | 0x0700);
    EXPECT_EQ(cells[3], 'y' | 0x0700);
    uint16_t untouched[2] = {1, 2};
    // A row off the screen is treated differently from a column: the buffer is left as it was,
    // with no 0xFFFF marks.
    screen_read_row(untouched, 2, 0, 30);
    EXPECT_EQ(untouched[0], 1);
}

TEST_F(screen_test, rectangle_hanging_over_the_edges_is_restored_exactly) {
    for (int16_t row = 0; row < 25; ++row) {
        for (int16_t col = 0; col < 80; ++col) {
            // Gives neighbouring cells different letters and colours, so a restore shifted by even
            // one cell would be noticed.
            screen_hline(col, row, static_cast<uint8_t>('A' + (col + row) % 26), 1,
                         static_cast<uint8_t>(col % 16), static_cast<uint8_t>(row % 16));
        }
    }
    std::vector<std::string> before = console.screen_text();
    // Kept separately because screen_text returns characters without their colours.
    std::vector<uint8_t> attrs_before;
    for (int i = 0; i < 80 * 25; ++i) {
        attrs_before.push_back(console.attr_at(i % 80, i / 80));
    }
    const rect cases[] = {
        {75, 22, 10, 6},     // over the right and bottom edges
        {-10, -10, 100, 45}, // over every edge: more cells than the screen holds
    };
    for (const rect &r : cases) {
        SCOPED_TRACE(r.w);
        uint16_t *saved = screen_save_rect(r);
        ASSERT_NE(saved, nullptr);
        // The buffer covers the whole rectangle, including cells off the screen: the first case
        // ends at column 84, row 27. The marks tell the restore which cells to skip.
        EXPECT_EQ(saved[r.w * r.h - 1], 0xFFFF); // the bottom-right cell is off the screen
        screen_fill_rect(r.x, r.y, r.w, r.h, '#', 1, 2);
        screen_restore_rect(saved, r);
        // The caller owns the saved buffer; restoring does not free it.
        std::free(saved);
        EXPECT_EQ(console.screen_text(), before);
        for (int i = 0; i < 80 * 25; ++i) {
            ASSERT_EQ(console.attr_at(i % 80, i / 80), attrs_before[i]);
        }
    }
}

TEST_F(screen_test, absurd_rectangles_save_nothing) {
    EXPECT_EQ(screen_save_rect(rect{0, 0, -5, 3}), nullptr);
    EXPECT_EQ(screen_save_rect(rect{0, 0, 0, 3}), nullptr);
    // Each side fits a 16-bit coordinate, but the product is 900 million cells.
    EXPECT_EQ(screen_save_rect(rect{0, 0, 30000, 30000}), nullptr);
    screen_restore_rect(nullptr, rect{0, 0, 10, 10}); // does nothing
    uint16_t cell = 'z' | 0x0700;
    // A buffer is given this time, so it is the negative width alone that must stop the restore.
    screen_restore_rect(&cell, rect{0, 0, -1, 1});
    EXPECT_NE(console.char_at(0, 0), 'z');
}

// Takes the place of malloc through the screen_allocate hook and fails for every size.
void *no_memory(size_t) {
    return nullptr;
}

TEST_F(screen_test, saving_without_memory_gives_null_and_restoring_null_changes_nothing) {
    screen_put_text(0, 0, "kept", 4, 7, 0);
    std::vector<std::string> before = console.screen_text();
    screen_allocate = no_memory;
    uint16_t *saved = screen_save_rect(rect{0, 0, 10, 2});
    // Put back at once, because the hook is global and later cases that save a rectangle need a
    // working allocator.
    screen_allocate = std::malloc;
    EXPECT_EQ(saved, nullptr);
    screen_restore_rect(saved, rect{0, 0, 10, 2});
    EXPECT_EQ(console.screen_text(), before);
}

TEST_F(screen_test, nested_buffering_ends_at_the_first_flush) {
    screen_fill(' ', 7, 0);
    screen_begin_buffered(true);
    screen_put_text(0, 0, "one", 3, 7, 0);
    // Passing false would normally start from an empty buffer, which here would lose the text
    // drawn just above.
    screen_begin_buffered(false); // ignored: does not clear what was drawn
    screen_put_text(0, 1, "two", 3, 7, 0);
    EXPECT_EQ(console.text_at(0, 0, 3), "   "); // nothing shown yet
    // Begins are not counted: this one flush shows both texts and ends buffering, although begin
    // was called twice.
    screen_flush();
    EXPECT_EQ(console.text_at(0, 0, 3), "one");
    EXPECT_EQ(console.text_at(0, 1, 3), "two");
    screen_put_text(0, 2, "tri", 3, 7, 0); // direct again
    EXPECT_EQ(console.text_at(0, 2, 3), "tri");
    screen_flush(); // nothing to flush
    EXPECT_EQ(console.text_at(0, 2, 3), "tri");
}

TEST_F(screen_test, buffering_without_copy_starts_from_zero_words) {
    screen_fill('x', 7, 0);
    screen_begin_buffered(false);
    // Nothing was drawn in between, so the flush replaces each x on the screen with the zero words
    // the buffer started with.
    screen_flush();
    EXPECT_EQ(console.char_at(40, 12), 0);
    EXPECT_EQ(console.attr_at(40, 12), 0);
}

TEST_F(screen_test, box_draws_corners_last) {
    screen_fill(' ', 7, 0);
    draw_box(rect{2, 2, 5, 3}, box_glyphs, 15, 1);
    EXPECT_EQ(console.text_at(0, 2, 7), "  ┌───┐");
    EXPECT_EQ(console.text_at(2, 3, 5), "│   │");
    EXPECT_EQ(console.text_at(2, 4, 5), "└───┘");
    // In a 1 x 1 box the four corners share one cell, and what remains shows that the bottom right
    // one is written last.
    draw_box(rect{10, 10, 1, 1}, box_glyphs, 15, 1);
    EXPECT_EQ(console.text_at(10, 10, 1), "┘");
    // With a height of 1 the top and bottom edges share a row, and the bottom corners win over the
    // top ones.
    draw_box(rect{20, 10, 4, 1}, box_glyphs, 15, 1);
    EXPECT_EQ(console.text_at(20, 10, 4), "└──┘");
}

TEST_F(screen_test, a_box_of_width_or_height_0_draws_nothing) {
    screen_fill(' ', 7, 0);
    // With width 0 the right edge, x + w - 1, lies left of the box: column 9 for x = 10. A corner
    // drawn there would be a stray cell, so the whole screen is checked for blanks.
    const rect cases[] = {{10, 5, 0, 4}, {10, 5, 6, 0}, {10, 5, 0, 0}, {0, 0, 0, 25}};
    for (const rect &r : cases) {
        draw_box(r, box_glyphs, 15, 1);
        for (int row = 0; row < 25; ++row) {
            ASSERT_EQ(console.row_text(row), std::string(80, ' '))
                << r.x << "," << r.y << " " << r.w << "x" << r.h << " row " << row;
        }
    }
}

// Video memory holds 50 rows; on a 25-row screen the lower 25 are not part
// of the screen and no primitive may write there.
TEST_F(screen_test, nothing_is_written_at_or_below_the_last_row) {
    ASSERT_EQ(screen_rows, 25);
    uint8_t *video = pc_far_ptr(PC_VIDEO_SEGMENT, 0);
    const int screen_bytes = 80 * 2 * 25, below_bytes = 80 * 2 * 25;
    for (int i = 0; i < below_bytes; ++i) {
        // The pattern changes from byte to byte, so a write of any one repeated value into this
        // area would show up.
        video[screen_bytes + i] = static_cast<uint8_t>(0xA5 ^ i);
    }
    const uint16_t cells[3] = {0x0741, 0x0742, 0x0743};
    for (int16_t row : {25, 26, 40, 47}) { // the box reaches row 49, the last in memory
        screen_hline(0, row, '-', 80, 7, 0);
        screen_put_text(5, row, "XYZ", 3, 7, 0);
        screen_set_attr(0, row, 80, 15, 4);
        screen_write_row(0, row, cells, 3);
        screen_fill_rect(0, row, 80, 3, '#', 7, 0);
        screen_vline(7, row, '|', 3, 7, 0);
        draw_box(rect{2, row, 10, 3}, box_glyphs, 7, 0);
    }
    // Runs that start on the screen stop at its last row.
    screen_fill_rect(0, 20, 80, 30, '#', 7, 0);
    // Asks for rows 20 to 49, all within video memory, so only the check against screen_rows can
    // stop it at row 24.
    screen_vline(3, 20, '|', 30, 7, 0);
    draw_box(rect{1, 20, 10, 30}, box_glyphs, 7, 0);
    for (int i = 0; i < below_bytes; ++i) {
        // The message turns the byte offset back into a cell at 160 bytes a row: i = 164 is row
        // 26, column 2.
        ASSERT_EQ(video[screen_bytes + i], static_cast<uint8_t>(0xA5 ^ i))
            << "row " << 25 + i / 160 << " column " << (i % 160) / 2;
    }
    EXPECT_EQ(console.char_at(3, 24), '|');
    // The box spans columns 1 to 10, so this is its right side. Clipping must cut the box off and
    // not move its bottom edge up to the last visible row.
    EXPECT_EQ(console.char_at(10, 24), box_glyphs[1]); // the box's bottom lies below the screen
}

TEST_F(screen_test, cursor_shapes_and_position) {
    cursor_hide();
    EXPECT_FALSE(console.cursor_visible());
    // Choosing a shape also makes a hidden cursor visible again.
    cursor_underline();
    EXPECT_TRUE(console.cursor_visible());
    EXPECT_EQ(console.cursor_start(), 6);
    EXPECT_EQ(console.cursor_end(), 7);
    cursor_block();
    EXPECT_EQ(console.cursor_start(), 0);
    EXPECT_EQ(console.cursor_end(), 7);
    // The column comes first, then the row; two different values would reveal a swap.
    cursor_move(12, 7);
    EXPECT_EQ(console.cursor_column(), 12);
    EXPECT_EQ(console.cursor_row(), 7);
}

} // namespace
