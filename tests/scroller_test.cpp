// Scrollers: the ranges from the children's extent, scrolling by the scroll
// bars (arrows, thumb drags, the wheel) and by Tab onto a hidden child,
// drawing with clipping, and moving and resizing with the scroll bars.
#include "scroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/probe_widget.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"

namespace {

const key_event TAB = {9, SCAN_TAB}, SHIFT_TAB = {0, SCAN_TAB};

// The scroller sits at (1, 1) inside a window at (0, 0): its own
// coordinates are the screen's shifted by one, and its interior starts on
// screen cell (3, 3).
constexpr int16_t SX = 1, SY = 1;

class scroller_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        screen_fill('#', 0, 0);
        win = new window(0, 0, 80, 25);
        win->wflags = window::border;
    }
    void TearDown() override { delete win; }

    // A scroller 42 x 12 in the window.
    scroller &make(int16_t w = 42, int16_t h = 12) {
        auto *s = new scroller(SX, SY, w, h);
        EXPECT_EQ(win->add(s), 0);
        return *s;
    }
    static probe *child(scroller &s, int16_t x, int16_t y, int16_t w, int16_t h, char fill) {
        auto *p = new probe(x, y, w, h, fill);
        EXPECT_EQ(s.add(p), 0);
        return p;
    }
    static void expect_ranges(const scroller &s, double left, double right, double bottom,
                              double top) {
        EXPECT_EQ(s.hscroll.minimum, left);
        EXPECT_EQ(s.hscroll.maximum, right);
        EXPECT_EQ(s.vscroll.minimum, bottom);
        EXPECT_EQ(s.vscroll.maximum, top);
    }
    // A press and a release at a cell of the scroller's own coordinates.
    static uint8_t click(scroller &s, int16_t x, int16_t y) {
        uint8_t result = s.mouse_event({x, y, MOUSE_PRESS});
        s.mouse_event({x, y, MOUSE_RELEASE});
        return result;
    }
    // Interior cells of the scroller's first row, read on the screen.
    std::string interior_row(const scroller &s, int r) const {
        return raw_cells(console, s.x + 2, s.y + 2 + r, s.w - 2);
    }

    scripted_console console;
    window *win = nullptr;
};

struct range_case {
    const char *name;
    std::vector<rect> children;
    double left, right, bottom, top;
};

TEST_F(scroller_test, the_ranges_span_the_children_beyond_the_interior) {
    const range_case cases[] = {
        {"wider than the view", {{0, 0, 50, 5}, {50, 4, 50, 6}}, 0, 60, 0, 0},
        {"inside the view", {{2, 2, 10, 3}}, 0, 0, 0, 0},
        {"left of and above the origin", {{-3, -2, 10, 3}, {30, 20, 20, 10}}, -3, 10, 20, -2},
        {"no children", {}, 0, 0, 0, 0},
    };
    for (const range_case &c : cases) {
        SCOPED_TRACE(c.name);
        scroller s(SX, SY, 42, 12);
        for (const rect &r : c.children)
            ASSERT_EQ(s.add(new probe(r.x, r.y, r.w, r.h)), 0);
        expect_ranges(s, c.left, c.right, c.bottom, c.top);
        EXPECT_EQ(s.scroll_x, 0);
        EXPECT_EQ(s.scroll_y, 0);
    }
}

TEST_F(scroller_test, the_scroll_bars_lie_on_the_bottom_row_and_right_column_with_its_parent) {
    scroller &s = make();
    EXPECT_TRUE(rect_equal(rect{s.hscroll.x, s.hscroll.y, s.hscroll.w, s.hscroll.h},
                           rect{SX, SY + 11, 41, 1}));
    EXPECT_TRUE(rect_equal(rect{s.vscroll.x, s.vscroll.y, s.vscroll.w, s.vscroll.h},
                           rect{SX + 41, SY, 1, 11}));
    EXPECT_EQ(s.hscroll.parent, win);
    EXPECT_EQ(s.vscroll.parent, win);
    EXPECT_EQ(s.hscroll.orientation, SLIDER_HORIZONTAL);
    EXPECT_EQ(s.vscroll.orientation, SLIDER_VERTICAL);
    s.set_parent(&s); // never its own parent
    EXPECT_EQ(s.parent, win);
    EXPECT_EQ(s.vscroll.parent, win);
}

TEST_F(scroller_test, the_arrows_move_every_child_and_moving_back_restores_them) {
    scroller &s = make();
    probe *a = child(s, 0, 0, 50, 5, 'a');
    probe *b = child(s, 50, 4, 50, 6, 'b');
    win->draw();
    for (int i = 0; i < 15; ++i) // the right arrow, one column each
        EXPECT_EQ(click(s, SX + 40, SY + 11), RESULT_HANDLED);
    EXPECT_EQ(s.hscroll.value, 15);
    EXPECT_EQ(s.scroll_x, 15);
    EXPECT_EQ(a->x, -15);
    EXPECT_EQ(b->x, 35);
    EXPECT_EQ(b->y, 4);
    // Redrawn at once: the boundary of the two children moved 15 columns left.
    EXPECT_EQ(interior_row(s, 4), std::string(35, 'a') + std::string(5, 'b'));
    for (int i = 0; i < 15; ++i) // the left arrow
        click(s, SX, SY + 11);
    EXPECT_EQ(s.scroll_x, 0);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(b->x, 50);
    EXPECT_EQ(interior_row(s, 4), std::string(40, 'a'));
    click(s, SX, SY + 11); // at the start of the range nothing moves
    EXPECT_EQ(a->x, 0);
}

TEST_F(scroller_test, dragging_the_vertical_thumb_scrolls_until_the_release_even_off_the_bar) {
    scroller &s = make();
    probe *tall = child(s, 0, 0, 10, 40, 't'); // 30 rows below the view
    win->draw();
    ASSERT_EQ(s.vscroll.minimum, 30);
    const int16_t bar = SX + 41;
    EXPECT_EQ(s.mouse_event({bar, SY + 1, MOUSE_PRESS}), RESULT_IGNORED); // the thumb, at the top
    EXPECT_TRUE(s.vscroll.dragging);
    s.mouse_event({bar, SY + 5, MOUSE_DRAG});
    int after_first = s.scroll_y;
    EXPECT_GT(after_first, 0);
    EXPECT_EQ(tall->y, -after_first);
    s.mouse_event({bar - 10, SY + 9, MOUSE_DRAG}); // off the bar: still the thumb's
    EXPECT_GT(s.scroll_y, after_first);
    EXPECT_EQ(tall->y, -s.scroll_y);
    s.mouse_event({bar - 10, SY + 9, MOUSE_RELEASE});
    EXPECT_FALSE(s.vscroll.dragging);
    int held = s.scroll_y;
    s.mouse_event({bar, SY + 2, MOUSE_DRAG}); // no drag without a press on the thumb
    EXPECT_EQ(s.scroll_y, held);
}

TEST_F(scroller_test, tab_onto_a_child_past_the_right_or_bottom_edge_scrolls_it_into_view) {
    scroller &s = make();
    probe *first = child(s, 0, 0, 5, 1, '1');
    probe *visible = child(s, 20, 3, 5, 1, '2');
    probe *right = child(s, 40, 0, 5, 1, '3');  // the first hidden column
    probe *below = child(s, 60, 15, 5, 1, '4'); // beyond both edges
    ASSERT_EQ(s.hscroll.maximum, 25);
    ASSERT_EQ(s.vscroll.minimum, 6);
    s.focus();
    ASSERT_EQ(s.focused_child, first);
    s.key_event(TAB); // visible: nothing scrolls
    EXPECT_EQ(s.focused_child, visible);
    EXPECT_EQ(s.scroll_x, 0);
    s.key_event(TAB);
    EXPECT_EQ(s.focused_child, right);
    EXPECT_EQ(s.scroll_x, 25); // as far as the range goes: 40 would be past it
    EXPECT_EQ(right->x, 15);
    s.key_event(TAB);
    EXPECT_EQ(s.focused_child, below);
    EXPECT_EQ(below->x, 35); // already inside the view across
    EXPECT_EQ(s.scroll_y, 6);
    EXPECT_EQ(below->y, 9);
    s.key_event(TAB); // back to the first, left of and above the view
    EXPECT_EQ(s.focused_child, first);
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(first->y, 0);
    s.key_event(SHIFT_TAB);
    EXPECT_EQ(s.focused_child, below);
    EXPECT_EQ(s.scroll_x, 25);
}

// A child that gets the focus and is not wholly in view, on any side, is
// scrolled to the first visible column or row, within the range: it then
// shows whole wherever it fits. The view is 40 x 10; the children are
// placed as they lie unscrolled, and the view starts scrolled to (20, 10).
TEST_F(scroller_test, a_child_that_takes_the_focus_shows_whole_on_every_side) {
    struct {
        const char *where;
        rect child;   // unscrolled
        int16_t x, y; // where it lands in the view
    } cases[] = {
        {"left of the view", {5, 12, 6, 1}, 0, 2},
        {"above the view", {30, 3, 6, 1}, 10, 0},
        {"across the left edge", {17, 12, 6, 1}, 0, 2},
        {"across the right edge", {55, 12, 10, 1}, 0, 2},
        {"across the bottom edge", {30, 18, 6, 4}, 10, 0},
        {"wider than the view", {10, 12, 60, 1}, 0, 2},
        {"wholly in view", {30, 12, 6, 1}, 10, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        scroller &s = make();
        probe *start = child(s, 20, 10, 1, 1, 's');
        probe *p = child(s, c.child.x, c.child.y, c.child.w, c.child.h, 'p');
        child(s, 0, 0, 100, 40, 'x')->flags &= static_cast<uint16_t>(~widget::focusable);
        s.hscroll.set_value(20);
        s.vscroll.set_value(10);
        s.apply_scroll();
        s.focus();
        ASSERT_EQ(s.focused_child, start);
        s.key_event(TAB);
        ASSERT_EQ(s.focused_child, p);
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
        // The same when the scroller itself gets the focus back.
        s.blur();
        s.hscroll.set_value(20);
        s.vscroll.set_value(10);
        s.apply_scroll();
        s.focus();
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
    }
}

TEST_F(scroller_test, a_child_added_while_scrolled_keeps_the_whole_extent_reachable) {
    scroller &s = make();
    probe *wide = child(s, 0, 0, 100, 2, 'w');
    for (int i = 0; i < 5; ++i)
        click(s, SX + 40, SY + 11);
    ASSERT_EQ(wide->x, -5);
    child(s, 0, 3, 4, 1, 'n'); // at the left edge of the view as it is
    expect_ranges(s, 0, 60, 0, 0);
    s.hscroll.set_value(60);
    s.apply_scroll();
    EXPECT_EQ(wide->x + wide->w, 40); // its last column shows at the right edge
}

// The corner between the bars is the scroller's: a child lying under it
// gets no press there, nor the wheel; the drags and the release after a
// press in the view still go to the child wherever they are.
TEST_F(scroller_test, the_bottom_right_corner_belongs_to_the_scroller) {
    scroller &s = make(12, 6);
    probe *big = child(s, 0, 0, 30, 30, 'x');
    big->mouse_result = 42;
    EXPECT_EQ(s.mouse_event({SX + 11, SY + 5, MOUSE_PRESS}), RESULT_IGNORED);
    mouse_event turn{SX + 11, SY + 5, MOUSE_WHEEL};
    turn.wheel = 1;
    s.mouse_event(turn); // scrolls the view instead
    EXPECT_TRUE(big->mice.empty());
    EXPECT_EQ(s.scroll_y, 3);
    EXPECT_EQ(s.mouse_event({SX + 3, SY + 3, MOUSE_PRESS}), 42);
    EXPECT_EQ(s.mouse_event({SX + 11, SY + 5, MOUSE_DRAG}), 42);
    EXPECT_EQ(s.mouse_event({SX + 11, SY + 5, MOUSE_RELEASE}), 42);
    ASSERT_EQ(big->mice.size(), 3u);
    EXPECT_EQ(big->mice[2].x, 10);
    EXPECT_EQ(big->mice[2].y, 4);
    EXPECT_EQ(s.mouse_event({SX + 11, SY + 5, MOUSE_MOVE}), RESULT_IGNORED);
    EXPECT_EQ(big->mice.size(), 3u);
}

TEST_F(scroller_test, the_wheel_scrolls_down_and_up_or_else_sideways) {
    scroller &s = make();
    child(s, 0, 0, 100, 30, 'w');
    mouse_event turn{SX + 5, SY + 5, MOUSE_WHEEL};
    struct step {
        int notches;
        uint8_t result;
        int scroll_y;
    } steps[] = {{+1, RESULT_HANDLED, 3},  {+5, RESULT_HANDLED, 18}, {+1, RESULT_HANDLED, 20},
                 {+1, RESULT_IGNORED, 20}, {-2, RESULT_HANDLED, 14}, {-9, RESULT_HANDLED, 0}};
    for (const step &st : steps) {
        turn.wheel = static_cast<int8_t>(st.notches);
        EXPECT_EQ(s.mouse_event(turn), st.result) << st.notches;
        EXPECT_EQ(s.scroll_y, st.scroll_y) << st.notches;
        EXPECT_EQ(s.scroll_x, 0);
    }
    scroller &flat = make();
    flat.move(SX, SY + 12);
    child(flat, 0, 0, 100, 3, 'f');
    turn = {SX + 5, SY + 15, MOUSE_WHEEL};
    turn.wheel = 2;
    EXPECT_EQ(flat.mouse_event(turn), RESULT_HANDLED);
    EXPECT_EQ(flat.scroll_x, 6);
}

TEST_F(scroller_test, drawing_fills_clips_the_children_and_draws_both_bars) {
    skin_window.foreground = 7;
    skin_window.background = 2;
    scroller &s = make(12, 6);
    child(s, 3, 1, 20, 2, 'c'); // past the right edge
    screen_begin_buffered(true);
    win->draw();
    EXPECT_TRUE(screen_is_buffered()); // the window started the repaint and ends it
    screen_flush();
    // Screen cells: the scroller at (2, 2), its interior 10 x 4 from (3, 3).
    EXPECT_EQ(raw_cells(console, 2, 2, 11), "..........."); // the top row is blank
    EXPECT_EQ(raw_cells(console, 3, 4, 10), "...ccccccc");
    EXPECT_EQ(console.char_at(13, 2), skin_glyphs[SKIN_GLYPH_UP]);
    EXPECT_EQ(console.bg_at(3, 3), 2);
    EXPECT_EQ(console.char_at(2, 7), skin_glyphs[SKIN_GLYPH_LEFT]);
    EXPECT_EQ(console.char_at(12, 7), skin_glyphs[SKIN_GLYPH_RIGHT]);
    EXPECT_EQ(console.char_at(13, 6), skin_glyphs[SKIN_GLYPH_DOWN]);
    EXPECT_EQ(console.char_at(13, 7), 0); // the corner: fill only
    EXPECT_EQ(console.char_at(14, 4), 0); // the window's own fill after the scroller
}

TEST_F(scroller_test, moving_and_resizing_take_the_bars_along_and_keep_the_view_in_range) {
    scroller &s = make();
    probe *wide = child(s, 0, 0, 100, 30, 'w');
    s.hscroll.set_value(60);
    s.vscroll.set_value(20);
    s.apply_scroll();
    ASSERT_EQ(wide->x, -60);
    s.move(5, 4);
    EXPECT_TRUE(
        rect_equal(rect{s.hscroll.x, s.hscroll.y, s.hscroll.w, s.hscroll.h}, rect{5, 15, 41, 1}));
    EXPECT_TRUE(
        rect_equal(rect{s.vscroll.x, s.vscroll.y, s.vscroll.w, s.vscroll.h}, rect{46, 4, 1, 11}));
    expect_ranges(s, 0, 60, 20, 0);
    s.resize(72, 18); // a wider and taller view: less to scroll
    EXPECT_TRUE(
        rect_equal(rect{s.hscroll.x, s.hscroll.y, s.hscroll.w, s.hscroll.h}, rect{5, 21, 71, 1}));
    EXPECT_TRUE(
        rect_equal(rect{s.vscroll.x, s.vscroll.y, s.vscroll.w, s.vscroll.h}, rect{76, 4, 1, 17}));
    expect_ranges(s, 0, 30, 14, 0);
    EXPECT_EQ(s.scroll_x, 30);
    EXPECT_EQ(s.scroll_y, 14);
    EXPECT_EQ(wide->x, -30); // the right end at the right edge
    EXPECT_EQ(wide->y, -14);
    s.resize(110, 40); // everything fits: back to the origin
    expect_ranges(s, 0, 0, 0, 0);
    EXPECT_EQ(wide->x, 0);
    EXPECT_EQ(wide->y, 0);
}

} // namespace
