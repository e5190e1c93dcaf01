// Scroll bars: the hit test, arrows and trough on normal and inverted
// ranges, dragging the thumb, the paging keys and what is drawn.
#include "scrollbar.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"

namespace {

constexpr int16_t X = 20, Y = 3;

class scrollbar_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        // The drawing test reads these values back: the trough shows as '.', and 14 and 1 come
        // back as the bar's foreground and background.
        skin_slider = {'.', 14, 1};
        // With '#' everywhere, a cell the bar should not have touched can be told from one it
        // drew.
        screen_fill('#', 0, 0);
    }
    // A vertical bar of 12 rows (a track of 10) as a list box has it: 0 at
    // the top, 40 at the bottom.
    static void inverted(scrollbar &s) {
        // The value is left alone. Tests that do not set it start from 0, which on this range puts
        // the thumb on the first track cell, Y + 1.
        s.orientation = SLIDER_VERTICAL;
        s.minimum = 40;
        s.maximum = 0;
    }
    scripted_console console;
};

// Shared by all the tests in this file, so each one that counts sets it to 0 first.
int changes = 0;
void count_change(widget *, void *) {
    ++changes;
}

TEST_F(scrollbar_test, hit_test_tells_the_six_parts_apart) {
    scrollbar across(X, Y, 12, 3); // middle row Y + 1
    across.maximum = 100;
    across.value = 50;           // thumb at X + 1 + 5
    scrollbar down(X, Y, 3, 12); // middle column X + 1
    inverted(down);
    down.value = 20; // thumb at Y + 1 + 5
    // The two SCROLLBAR_NONE rows lie level with the thumb but beside the middle line. A bar three
    // cells thick therefore reacts only along its centre.
    struct {
        const scrollbar *bar;
        int16_t column, row;
        uint8_t expected;
    } cases[] = {
        {&across, X + 6, Y, SCROLLBAR_NONE},
        {&across, X, Y + 1, SCROLLBAR_FIRST_ARROW},
        {&across, X + 11, Y + 1, SCROLLBAR_SECOND_ARROW},
        {&across, X + 6, Y + 1, SCROLLBAR_THUMB},
        {&across, X + 3, Y + 1, SCROLLBAR_TROUGH_BEFORE},
        {&across, X + 9, Y + 1, SCROLLBAR_TROUGH_AFTER},
        {&down, X, Y + 6, SCROLLBAR_NONE},
        {&down, X + 1, Y, SCROLLBAR_FIRST_ARROW},
        {&down, X + 1, Y + 11, SCROLLBAR_SECOND_ARROW},
        {&down, X + 1, Y + 6, SCROLLBAR_THUMB},
        {&down, X + 1, Y + 2, SCROLLBAR_TROUGH_BEFORE},
        {&down, X + 1, Y + 10, SCROLLBAR_TROUGH_AFTER},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.bar->hit_test(c.column, c.row), c.expected) << c.column << "," << c.row;
}

TEST_F(scrollbar_test, arrows_and_trough_on_an_inverted_range_move_the_number_the_way_they_point) {
    struct {
        const char *name;
        int16_t row;
        double expected; // from 20, page 6
    } cases[] = {
        {"up arrow: one smaller", Y, 19},
        {"down arrow: one larger", Y + 11, 21},
        {"trough above the thumb: a page smaller", Y + 2, 14},
        {"trough below the thumb: a page larger", Y + 10, 26},
    };
    for (const auto &c : cases) {
        // A fresh bar for each case, one column wide so that X is its middle column. Value 20 of
        // 40 puts the thumb five cells down the track, on row Y + 6, with Y + 2 above it and Y +
        // 10 below.
        scrollbar s(X, Y, 1, 12);
        inverted(s);
        s.page = 6;
        s.value = 20;
        s.callback = count_change;
        changes = 0;
        EXPECT_EQ(s.mouse_event({X, c.row, MOUSE_PRESS}), RESULT_HANDLED) << c.name;
        EXPECT_EQ(s.value, c.expected) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
    }
    // The same presses on a normal horizontal range.
    scrollbar across(X, Y, 12, 1);
    across.maximum = 40;
    across.page = 6;
    across.value = 20;
    // These three presses share one bar, so each starts from the value the last one left: 20 to
    // 19, back to 20, then a page of 6 down to 14.
    across.mouse_event({X, Y, MOUSE_PRESS});
    EXPECT_EQ(across.value, 19);
    across.mouse_event({X + 11, Y, MOUSE_PRESS});
    EXPECT_EQ(across.value, 20);
    across.mouse_event({X + 1, Y, MOUSE_PRESS});
    EXPECT_EQ(across.value, 14);
    // At the end nothing moves and nothing is reported.
    scrollbar s(X, Y, 1, 12);
    inverted(s);
    s.callback = count_change;
    changes = 0;
    // The arrow still takes the press at the end of the range. Only the value and the callback
    // stay untouched.
    EXPECT_EQ(s.mouse_event({X, Y, MOUSE_PRESS}), RESULT_HANDLED);
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(scrollbar_test, the_thumb_moves_only_while_dragged_after_a_press_on_it) {
    scrollbar s(X, Y, 1, 12);
    inverted(s);
    s.callback = count_change;
    changes = 0;
    EXPECT_EQ(s.mouse_event({X, Y + 6, MOUSE_DRAG}), RESULT_IGNORED); // no press yet
    EXPECT_EQ(s.value, 0);
    // A press on the thumb starts the drag yet returns RESULT_IGNORED, so the result alone does
    // not tell whether a drag has begun. The dragging flag does.
    EXPECT_EQ(s.mouse_event({X, Y + 1, MOUSE_PRESS}), RESULT_IGNORED); // on the thumb
    EXPECT_TRUE(s.dragging);
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(s.mouse_event({X, Y + 6, MOUSE_DRAG}), RESULT_HANDLED);
    // Track row 5 of 10, inverted: (10 - 5) / 10 of the way from 40 to 0.
    EXPECT_DOUBLE_EQ(s.value, 20);
    // Y + 10 is track cell 9. Plain proportion would give 40 - 40 * (10 - 9) / 10 = 36, but the
    // last cell has to reach the end of the range exactly, or 40 could not be dragged to.
    EXPECT_EQ(s.mouse_event({X, Y + 10, MOUSE_DRAG}), RESULT_HANDLED); // the last track cell
    EXPECT_EQ(s.value, 40);
    // One report for each of the two drags that changed the value. The press and the drag before
    // it add none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(s.mouse_event({X, Y + 10, MOUSE_RELEASE}), RESULT_IGNORED);
    EXPECT_FALSE(s.dragging);
    EXPECT_EQ(s.mouse_event({X, Y + 3, MOUSE_DRAG}), RESULT_IGNORED);
    EXPECT_EQ(s.value, 40);
}

// A drag whose release never came: a press anywhere but on the thumb steps
// as it should and the drags after it move nothing.
TEST_F(scrollbar_test, a_press_off_the_thumb_never_carries_on_an_old_drag) {
    for (int row : {Y + 0, Y + 11, Y + 8}) { // the up and down arrows, the trough below
        SCOPED_TRACE(row - Y);
        scrollbar s(X, Y, 1, 12);
        inverted(s);
        s.set_value(10);
        // The + 1 steps over the up arrow, since thumb_offset counts from the first track cell.
        int16_t thumb = static_cast<int16_t>(Y + 1 + s.thumb_offset(10, 10));
        s.mouse_event({X, thumb, MOUSE_PRESS});
        ASSERT_TRUE(s.dragging);
        EXPECT_EQ(s.mouse_event({X, static_cast<int16_t>(row), MOUSE_PRESS}), RESULT_HANDLED);
        double stepped = s.value;
        // The page keeps its default here, so the trough press moves by 1 just as the down arrow
        // does: 10 becomes 11, and the up arrow gives 9.
        EXPECT_EQ(stepped, row == Y ? 9 : 11);
        EXPECT_FALSE(s.dragging);
        // The drag aims at the end of the track the step moved towards. Were the old drag still
        // alive, the value would jump to 0 or 40 and the check below would notice.
        EXPECT_EQ(s.mouse_event({X, static_cast<int16_t>(row == Y ? Y + 1 : Y + 10), MOUSE_DRAG}),
                  RESULT_IGNORED);
        EXPECT_EQ(s.value, stepped);
    }
}

TEST_F(scrollbar_test, paging_keys_and_home_and_end_go_by_the_number_not_the_direction) {
    struct {
        const char *name;
        bool inverted;
        uint8_t scan;
        double expected; // from 20, page 6, range 0..40 either way
    } cases[] = {
        {"PgUp inverted", true, SCAN_PAGE_UP, 14}, {"PgDn inverted", true, SCAN_PAGE_DOWN, 26},
        {"Home inverted", true, SCAN_HOME, 0},     {"End inverted", true, SCAN_END, 40},
        {"Up inverted", true, SCAN_UP, 19},        {"Down inverted", true, SCAN_DOWN, 21},
        {"PgUp normal", false, SCAN_PAGE_UP, 14},  {"PgDn normal", false, SCAN_PAGE_DOWN, 26},
        {"Home normal", false, SCAN_HOME, 0},      {"End normal", false, SCAN_END, 40},
    };
    for (const auto &c : cases) {
        scrollbar s(X, Y, 1, 12);
        s.orientation = SLIDER_VERTICAL;
        // Both settings cover 0 to 40 and differ only in which end is the minimum. The same key
        // must give the same number on either: PgUp takes 20 to 14 both times.
        s.minimum = c.inverted ? 40 : 0;
        s.maximum = c.inverted ? 0 : 40;
        s.page = 6;
        s.value = 20;
        s.callback = count_change;
        changes = 0;
        EXPECT_EQ(s.key_event({0, c.scan}), RESULT_HANDLED) << c.name;
        EXPECT_EQ(s.value, c.expected) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
    }
    scrollbar s(X, Y, 1, 12);
    EXPECT_EQ(s.key_event({'a', 0x1E}), RESULT_IGNORED);
}

TEST_F(scrollbar_test, drawing_shows_the_arrows_at_the_ends_and_the_thumb_on_the_track) {
    scrollbar down(X, Y, 1, 6);
    inverted(down);
    down.value = 40;
    down.draw();
    std::string column;
    // Eight rows are read for a bar of six, one more at each end, so that drawing outside the bar
    // shows up as a missing '#'.
    for (int row = Y - 1; row <= Y + 6; ++row)
        column += static_cast<char>(console.char_at(X, row));
    EXPECT_EQ(column, "#\x1E...\xB1\x1F#");
    EXPECT_EQ(console.fg_at(X, Y), 14);
    EXPECT_EQ(console.bg_at(X, Y), 1);

    // Five columns leave a track of three. The value is not set, so the thumb is expected on the
    // first track cell.
    scrollbar across(X, Y, 5, 1);
    across.draw();
    EXPECT_EQ(raw_cells(console, X - 1, Y, 7), "#\x11\xB1..\x10#");

    // The earlier bars drew on these same cells, so the background is laid again before checking
    // that nothing is drawn.
    screen_fill('#', 0, 0);
    // With no height, a last row worked out as Y + 0 - 1 would land on Y - 1, above the bar. That
    // cell is checked as well as the bar's own.
    scrollbar empty(X, Y, 1, 0);
    empty.orientation = SLIDER_VERTICAL;
    empty.draw();
    EXPECT_EQ(console.char_at(X, Y - 1), '#');
    EXPECT_EQ(console.char_at(X, Y), '#');
}

} // namespace
