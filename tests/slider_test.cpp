// Sliders: the thumb's place for a value, the value under a click or drag
// at both ends of both orientations, the keys, and what is drawn.
#include "slider.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"

namespace {

// An origin away from the screen corner leaves cells on every side to check, and shows up code
// that mixes screen positions with offsets in the track.
constexpr int16_t X = 10, Y = 4;

// The console is a member, so it exists before SetUp starts the screen. The screen is then filled
// with '#', so a cell a slider did not draw can be told from its '-' track.
class slider_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        skin_slider = {'-', 14, 1};
        screen_fill('#', 0, 0);
    }
    scripted_console console;
};

// Shared by the callback and the test, so a test sets it to 0 before each case it counts.
int changes = 0;
void count_change(widget *, void *) {
    ++changes;
}

TEST_F(slider_test, thumb_offsets_on_a_ten_cell_track) {
    // On ten cells the offset is the value's share of the range times 10, cut to a whole cell and
    // held at 9: 0.19 gives 1, and 1 gives 10, held at 9. Vertical tracks count from the top, so
    // the maximum sits at 0. A range of no width gives 0.
    struct {
        uint8_t orientation;
        double minimum, maximum, step, v;
        int16_t expected;
    } cases[] = {
        {SLIDER_HORIZONTAL, 0, 1, 0, 0, 0},
        {SLIDER_HORIZONTAL, 0, 1, 0, 1, 9},
        {SLIDER_HORIZONTAL, 0, 1, 0, 0.5, 5},
        {SLIDER_HORIZONTAL, 0, 1, 0, 0.19, 1},
        {SLIDER_HORIZONTAL, 0, 1, 0, -4, 0},
        {SLIDER_HORIZONTAL, 0, 1, 0, 7, 9},
        {SLIDER_HORIZONTAL, 2, 2, 0, 2, 0},
        {SLIDER_VERTICAL, 0, 1, 0, 1, 0},
        {SLIDER_VERTICAL, 0, 1, 0, 0, 9},
        {SLIDER_VERTICAL, 0, 1, 0, 0.5, 5},
        // Whole steps round the cell: 10 x 0.19 is 1.9, shown in cell 2.
        {SLIDER_HORIZONTAL, 0, 1, 1, 0.19, 2},
        // An inverted vertical range puts 0 at the top.
        {SLIDER_VERTICAL, 90, 0, 1, 0, 0},
        {SLIDER_VERTICAL, 90, 0, 1, 90, 9},
    };
    for (const auto &c : cases) {
        // The track length is passed to thumb_offset on its own, so the same ten by one slider
        // serves both orientations.
        slider s(0, 0, 10, 1);
        s.orientation = c.orientation;
        s.minimum = c.minimum;
        s.maximum = c.maximum;
        s.step_numerator = c.step;
        EXPECT_EQ(s.thumb_offset(c.v, 10), c.expected)
            << int(c.orientation) << " " << c.minimum << ".." << c.maximum << " v " << c.v;
    }
}

TEST_F(slider_test, a_click_sets_the_value_under_the_pointer_exactly_at_both_ends) {
    // A cell stands for its offset divided by 10, but the last cell counts as the full range:
    // offset 9 gives 1 and not 0.9, so both ends can be reached. One row below the top of a
    // vertical track gives 1 - 0.1 = 0.9. Pointers off the track take the nearer end.
    struct {
        const char *name;
        uint8_t orientation;
        int16_t column, row;
        double expected;
    } cases[] = {
        {"left end", SLIDER_HORIZONTAL, X, Y, 0},
        {"right end", SLIDER_HORIZONTAL, X + 9, Y, 1},
        {"middle", SLIDER_HORIZONTAL, X + 5, Y, 0.5},
        {"left of the track", SLIDER_HORIZONTAL, X - 3, Y, 0},
        {"right of the track", SLIDER_HORIZONTAL, X + 12, Y, 1},
        {"bottom end", SLIDER_VERTICAL, X, Y + 9, 0},
        {"top end", SLIDER_VERTICAL, X, Y, 1},
        {"second from the top", SLIDER_VERTICAL, X, Y + 1, 0.9},
        {"above the track", SLIDER_VERTICAL, X, Y - 2, 1},
    };
    for (const auto &c : cases) {
        bool vertical = c.orientation == SLIDER_VERTICAL;
        // Width and height trade places so that the track is ten cells long either way.
        slider s(X, Y, vertical ? 1 : 10, vertical ? 10 : 1);
        s.orientation = c.orientation;
        // 0.3 is none of the expected values, so every press is a real change and the callback
        // must run exactly once.
        s.value = 0.3;
        s.callback = count_change;
        changes = 0;
        EXPECT_EQ(s.mouse_event({c.column, c.row, MOUSE_PRESS}), RESULT_HANDLED) << c.name;
        EXPECT_DOUBLE_EQ(s.value, c.expected) << c.name;
        EXPECT_EQ(s.previous_value, 0.3) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
    }
}

TEST_F(slider_test, drags_follow_the_pointer_and_moves_and_releases_do_nothing) {
    slider s(X, Y, 10, 1);
    s.set_precision(0); // the pointer's value is not rounded to the step
    // No press comes before the drag, so a drag sets the value by itself. The move and release at
    // offset 7 would give 0.7 if they counted.
    EXPECT_EQ(s.mouse_event({X + 3, Y, MOUSE_DRAG}), RESULT_HANDLED);
    EXPECT_DOUBLE_EQ(s.value, 0.3);
    EXPECT_EQ(s.mouse_event({X + 7, Y, MOUSE_MOVE}), RESULT_IGNORED);
    EXPECT_EQ(s.mouse_event({X + 7, Y, MOUSE_RELEASE}), RESULT_IGNORED);
    EXPECT_DOUBLE_EQ(s.value, 0.3);
}

TEST_F(slider_test, arrow_keys_of_the_orientation_step_the_value) {
    struct {
        uint8_t orientation;
        uint8_t scan;
        uint8_t result;
        double expected; // from 50 on 0..100, no step: one percent
    } cases[] = {
        {SLIDER_HORIZONTAL, SCAN_LEFT, RESULT_HANDLED, 49},
        {SLIDER_HORIZONTAL, SCAN_RIGHT, RESULT_HANDLED, 51},
        {SLIDER_HORIZONTAL, SCAN_UP, RESULT_IGNORED, 50},
        {SLIDER_VERTICAL, SCAN_UP, RESULT_HANDLED, 51},
        {SLIDER_VERTICAL, SCAN_DOWN, RESULT_HANDLED, 49},
        {SLIDER_VERTICAL, SCAN_RIGHT, RESULT_IGNORED, 50},
    };
    for (const auto &c : cases) {
        // The shape stays ten by one for vertical cases too: which arrows count depends on the
        // orientation alone. Arrows of the other axis are reported as ignored and leave 50 as it
        // was.
        slider s(X, Y, 10, 1);
        s.orientation = c.orientation;
        s.maximum = 100;
        s.value = 50;
        EXPECT_EQ(s.key_event({0, c.scan}), c.result) << int(c.scan);
        EXPECT_DOUBLE_EQ(s.value, c.expected) << int(c.scan);
    }
    // The slider already stands at its default maximum, so one percent more would be 1.01.
    slider top(X, Y, 10, 1);
    top.value = 1;
    top.key_event({0, SCAN_RIGHT});
    EXPECT_EQ(top.value, 1); // clamped at the end
}

TEST_F(slider_test, drawing_fills_the_track_and_puts_the_thumb_on_its_middle_line) {
    slider across(X, Y, 6, 3);
    across.value = 0.5;
    across.draw();
    // Each read starts one cell left of the slider and ends one cell right of it, so drawing
    // outside its six columns would replace a '#'. The thumb is at 0.5 x 6 = 3 cells in, on the
    // middle of three rows.
    EXPECT_EQ(raw_cells(console, X - 1, Y, 8), "#------#");
    EXPECT_EQ(raw_cells(console, X - 1, Y + 1, 8), "#---\xB1--#");
    EXPECT_EQ(raw_cells(console, X - 1, Y + 2, 8), "#------#");
    EXPECT_EQ(raw_cells(console, X - 1, Y + 3, 8), "########");
    EXPECT_EQ(console.fg_at(X + 3, Y + 1), 14);
    EXPECT_EQ(console.bg_at(X + 3, Y + 1), 1);

    // Wipes the first slider, whose area overlaps the next one and would otherwise pass for its
    // track.
    screen_fill('#', 0, 0);
    slider down(X, Y, 3, 4);
    down.orientation = SLIDER_VERTICAL;
    down.value = 1;
    down.draw();
    // Upright, the middle line is a column: the second of three. The maximum puts the thumb in the
    // top row, so the bottom row is plain track.
    EXPECT_EQ(raw_cells(console, X, Y, 3), "-\xB1-");
    EXPECT_EQ(raw_cells(console, X, Y + 3, 3), "---");

    screen_fill('#', 0, 0);
    slider empty(X, Y, 0, 1); // no cell for the thumb: nothing outside
    empty.draw();
    EXPECT_EQ(raw_cells(console, X - 1, Y, 3), "###");
}

} // namespace
