// Groups (ownership, focus, keys, hot keys, mouse routing, drawing inside
// the frame) and windows (fill, border, frame buttons, title).
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "draw.h"
#include "group.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/probe_widget.h"
#include "window.h"

namespace {

// Both events carry 0x0F as their second member, so only the ascii value tells them apart: 9 for
// TAB and 0 for SHIFT_TAB.
constexpr struct key_event TAB = {9, 0x0F};
constexpr struct key_event SHIFT_TAB = {0, 0x0F};

struct mouse_event press_at(int16_t x, int16_t y, uint8_t kind = MOUSE_PRESS) {
    return {x, y, kind};
}

// Clears the focusable bit of a one-row probe, so that the tests have children which Tab, hot keys
// and presses must pass over. The cast is needed because & promotes the 16-bit flags to int. The
// result is a bare heap pointer: the group it is added to takes it over and destroys it.
probe *label(int16_t x, int16_t y, int16_t w, char fill, std::vector<std::string> *log = nullptr) {
    probe *p = new probe(x, y, w, 1, fill, log);
    p->flags = static_cast<uint16_t>(p->flags & ~widget::focusable);
    return p;
}

// A window at (10, 5), 30 x 10: a label, two buttons, a label.
class focus_test : public ::testing::Test {
  protected:
    // The order of these calls fixes the child indexes that the tests rely on: the labels are 0
    // and 3, a is 1 and b is 2. In interior coordinates a covers x 0 to 7 and b covers x 10 to 17,
    // both on row 2.
    void SetUp() override {
        win.add(first_label = label(0, 0, 10, 'L', &log));
        win.add(a = new probe(0, 2, 8, 1, 'a', &log));
        win.add(b = new probe(10, 2, 8, 1, 'b', &log));
        win.add(last_label = label(0, 4, 10, 'M', &log));
    }
    // Must stay declared before win. Members are destroyed in reverse order, and the probes that
    // win destroys still write their "~" entries to this log.
    std::vector<std::string> log;
    window win{10, 5, 30, 10};
    probe *first_label, *a, *b, *last_label;
};

// A group remembers its focused child across a blur: blur() clears the focused flag on the window
// and the child but leaves focused_child set. The first focus() has nothing to remember, so it
// passes the label at index 0 and picks a at index 1.
TEST_F(focus_test, focus_goes_to_the_first_focusable_child_and_comes_back_after_blur) {
    EXPECT_EQ(win.focused_child, nullptr);
    win.focus();
    EXPECT_EQ(win.focused_child, a);
    EXPECT_EQ(win.focus_index, 1);
    EXPECT_TRUE(a->has_focus());
    EXPECT_TRUE(win.flags & widget::focused);
    win.blur();
    EXPECT_FALSE(a->has_focus());
    EXPECT_FALSE(win.flags & widget::focused);
    EXPECT_EQ(win.focused_child, a);
    // The window is blurred at this point, so this checks that a choice made meanwhile decides
    // which child the next focus() wakes.
    win.set_focus(b);
    win.focus();
    EXPECT_TRUE(b->has_focus());
    EXPECT_FALSE(a->has_focus());
}

// Traced by index, Tab goes from 1 to 2, then over 3 and 0 back to 1. Shift+Tab goes from 1 over 0
// and 3 to 2, then to 1. Neither label may receive a key on the way.
TEST_F(focus_test, tab_and_shift_tab_cycle_over_focusable_children_and_reach_the_new_one) {
    win.focus();
    EXPECT_EQ(win.key_event(TAB), RESULT_HANDLED);
    EXPECT_EQ(win.focused_child, b);
    EXPECT_FALSE(a->has_focus());
    ASSERT_EQ(b->keys.size(), 1u); // the Tab is passed on to the new focus
    EXPECT_EQ(b->keys[0].ascii, 9);
    EXPECT_EQ(win.key_event(TAB), RESULT_HANDLED);
    EXPECT_EQ(win.focused_child, a); // wrapped past the labels
    EXPECT_EQ(win.key_event(SHIFT_TAB), RESULT_HANDLED);
    EXPECT_EQ(win.focused_child, b); // from the first focusable back to the last
    EXPECT_EQ(win.key_event(SHIFT_TAB), RESULT_HANDLED);
    EXPECT_EQ(win.focused_child, a);
    EXPECT_TRUE(first_label->keys.empty());
    EXPECT_TRUE(last_label->keys.empty());
}

TEST_F(focus_test, keys_go_to_the_focused_child_and_its_result_is_the_groups) {
    struct key_event x = {'x', 0x2D};
    EXPECT_EQ(win.key_event(x), RESULT_IGNORED); // no focus yet: nobody gets it
    EXPECT_TRUE(a->keys.empty());
    win.focus();
    // key_result is what the probe answers to a key. The group must hand back this 7 unchanged,
    // and an answer of 0 must come out as RESULT_IGNORED.
    a->key_result = 7;
    EXPECT_EQ(win.key_event(x), 7);
    a->key_result = 0;
    EXPECT_EQ(win.key_event(x), RESULT_IGNORED);
    // With b disabled, a Tab from a passes b and both labels and arrives at a again. The Tab is
    // then delivered to a itself, which is why it is the last key recorded there.
    b->flags = static_cast<uint16_t>(b->flags & ~widget::enabled);
    a->key_result = 9;
    EXPECT_EQ(win.key_event(TAB), RESULT_HANDLED); // only a qualifies: it keeps the focus
    EXPECT_EQ(win.focused_child, a);
    EXPECT_EQ(a->keys.back().ascii, 9);
}

// With no focused child yet, focus_next() lands on index 0 and focus_previous() on the last index,
// even though these labels are not focusable. This differs from focus(), which looks for a
// focusable child. An empty group has no end child to take, so focused_child must stay null.
TEST(group_focus, the_first_step_takes_an_end_child_whatever_its_flags) {
    group g(0, 0, 20, 10);
    probe *l = label(0, 0, 5, 'l');
    probe *m = label(0, 1, 5, 'm');
    g.add(l);
    g.add(m);
    g.focus_next();
    EXPECT_EQ(g.focused_child, l);
    group h(0, 0, 20, 10);
    probe *p = label(0, 0, 5, 'p');
    probe *q = label(0, 1, 5, 'q');
    h.add(p);
    h.add(q);
    h.focus_previous();
    EXPECT_EQ(h.focused_child, q);
    EXPECT_EQ(h.focus_index, 1);
    group empty(0, 0, 5, 5);
    empty.focus_next();
    empty.focus();
    EXPECT_EQ(empty.focused_child, nullptr);
}

TEST_F(focus_test, set_focus_takes_only_focusable_children) {
    win.focus();
    // Being on the stack is fine here because the probe is not added to a group, so no group will
    // try to delete it.
    probe stranger(0, 0, 1, 1);
    // Three refusals in a row: a widget that is not a child, a child that is not focusable, and
    // the window itself. Each must leave the focus on a.
    win.set_focus(&stranger);
    win.set_focus(last_label);
    win.set_focus(&win);
    EXPECT_EQ(win.focused_child, a);
    // Drops the entries made by win.focus(), so that the log shows only what the following
    // set_focus() calls cause.
    log.clear();
    win.set_focus(a); // already: not focused again
    EXPECT_TRUE(log.empty());
    win.set_focus(b);
    EXPECT_EQ(win.focus_index, 2);
    // The order matters as well as the content: the old child is blurred before the new one is
    // focused, so two children do not hold the focus at once.
    EXPECT_EQ(log, (std::vector<std::string>{"blur a", "focus b"}));
}

// The window is not focused in this test, so hot keys reach children without any focus. The label
// would answer 5 but is not asked; a is asked first and declines, then b answers 6.
TEST_F(focus_test, hot_keys_are_offered_to_focusable_enabled_children_in_order) {
    first_label->hotkey_result = 5;
    b->hotkey_result = 6;
    EXPECT_EQ(win.hotkey(0x21), 6);
    EXPECT_TRUE(first_label->hotkeys.empty());
    EXPECT_EQ(a->hotkeys, std::vector<uint8_t>{0x21});
    a->hotkey_result = 4;
    EXPECT_EQ(win.hotkey(0x21), 4);
    // The count is still 1 from the first call, because this time a answered 4 and b was not asked
    // again.
    EXPECT_EQ(b->hotkeys.size(), 1u); // the first answer ends the offer
    a->hotkey_result = b->hotkey_result = 0;
    EXPECT_EQ(win.hotkey(0x21), RESULT_IGNORED);
}

// Interior coordinates of the window at (10, 5): x - 11, y - 6.
TEST_F(focus_test, a_press_moves_the_focus_to_a_focusable_child_in_interior_coordinates) {
    // Puts the focus on a first, so that the next press shows that a click on a label neither
    // moves the focus nor takes it away.
    win.focus();
    EXPECT_EQ(win.mouse_event(press_at(11, 6)), RESULT_IGNORED); // on the label
    EXPECT_EQ(win.focused_child, a);
    EXPECT_TRUE(first_label->mice.empty());
    b->mouse_result = 42;
    // Screen (23, 8) is interior (12, 2), inside b's columns 10 to 17. The press moves the focus
    // and is delivered to b in interior coordinates, not relative to b's own corner.
    EXPECT_EQ(win.mouse_event(press_at(23, 8)), 42);
    EXPECT_EQ(win.focused_child, b);
    ASSERT_EQ(b->mice.size(), 1u);
    EXPECT_EQ(b->mice[0].x, 12);
    EXPECT_EQ(b->mice[0].y, 2);
    EXPECT_EQ(b->mice[0].kind, MOUSE_PRESS);
    // The drags and the release after the press are b's wherever they are,
    // also left of the interior; a release without a press is not routed
    // to another child, a move on the focused one is.
    EXPECT_EQ(win.mouse_event(press_at(12, 8, MOUSE_DRAG)), 42);
    // Screen x 5 is interior 5 - 11 = -6, outside the window altogether, yet b gets the release
    // because it took the press. This release also ends the hold.
    EXPECT_EQ(win.mouse_event(press_at(5, 8, MOUSE_RELEASE)), 42);
    ASSERT_EQ(b->mice.size(), 3u);
    EXPECT_EQ(b->mice[1].x, 1);
    EXPECT_EQ(b->mice[2].kind, MOUSE_RELEASE);
    EXPECT_EQ(b->mice[2].x, -6);
    // The hold is over and (12, 8) is interior (1, 2), which lies on a. Neither event may reach a
    // or move the focus, since only a press does that.
    EXPECT_EQ(win.mouse_event(press_at(12, 8, MOUSE_RELEASE)), RESULT_IGNORED);
    EXPECT_EQ(win.mouse_event(press_at(12, 8, MOUSE_DRAG)), RESULT_IGNORED);
    EXPECT_EQ(win.focused_child, b);
    EXPECT_TRUE(a->mice.empty());
    EXPECT_EQ(win.mouse_event(press_at(24, 8, MOUSE_MOVE)), 42);
    EXPECT_EQ(b->mice.back().kind, MOUSE_MOVE);
    // A press that no child takes holds nothing for later.
    win.mouse_event(press_at(23, 8));
    win.mouse_event(press_at(11, 6));                            // the label
    EXPECT_EQ(win.mouse_event(press_at(23, 8, MOUSE_DRAG)), 42); // on b, which has the focus
    EXPECT_EQ(win.mouse_event(press_at(12, 8, MOUSE_RELEASE)), RESULT_IGNORED);
}

TEST(group_mouse, the_border_reaches_no_child_and_the_focused_child_wins_an_overlap) {
    window win(10, 5, 30, 10);
    probe *corner = new probe(0, 0, 5, 5, 'c');
    probe *under = new probe(2, 2, 5, 5, 'u');
    probe *over = new probe(2, 2, 5, 5, 'o');
    win.add(corner);
    win.add(under);
    win.add(over);
    // These are a left border cell, a top border cell and the corner of the frame. In interior
    // coordinates x or y is -1 for each, just outside the child at (0, 0).
    for (auto point : {press_at(10, 7), press_at(12, 5), press_at(10, 5)}) {
        EXPECT_EQ(win.mouse_event(point), RESULT_IGNORED);
    }
    EXPECT_TRUE(corner->mice.empty());
    EXPECT_EQ(win.focused_child, nullptr);
    // Screen (16, 11) is interior (5, 5). The corner child covers 0 to 4 and misses it, while the
    // other two cover 2 to 6 in both directions.
    win.mouse_event(press_at(16, 11)); // both overlapping children: the first one added
    EXPECT_EQ(win.focused_child, under);
    win.set_focus(over);
    // The same point again, now with the later child focused: it is tried before the add order
    // counts, so each of the two ends up with exactly one event.
    win.mouse_event(press_at(16, 11));
    EXPECT_EQ(under->mice.size(), 1u);
    EXPECT_EQ(over->mice.size(), 1u);
    group empty(0, 0, 10, 10);
    EXPECT_EQ(empty.mouse_event(press_at(3, 3)), RESULT_IGNORED);
}

// A child may hang over the frame; the frame cells still belong to the group.
TEST(group_mouse, a_point_left_of_or_above_the_interior_reaches_no_child) {
    window win(10, 5, 30, 10);
    // The child covers -1 to 3 both ways, so its rectangle really contains the frame points below.
    // Screen (10, 7), for example, is interior (-1, 1). Only the group's own check of the interior
    // keeps these events from it.
    probe *over_frame = new probe(-1, -1, 5, 5, 'f');
    over_frame->mouse_result = 42;
    win.add(over_frame);
    const struct mouse_event on_frame[] = {press_at(10, 7), press_at(12, 5), press_at(10, 5),
                                           press_at(10, 7, MOUSE_MOVE),
                                           press_at(12, 5, MOUSE_RELEASE)};
    // The second round gives the child the focus, because a focused child is preferred during
    // routing and must not get frame events by that way either.
    for (bool focused : {false, true}) {
        if (focused) {
            win.set_focus(over_frame);
        }
        for (const auto &m : on_frame) {
            EXPECT_EQ(win.mouse_event(m), RESULT_IGNORED) << m.x << "," << m.y << " " << focused;
        }
        EXPECT_TRUE(over_frame->mice.empty()) << focused;
        EXPECT_EQ(win.focused_child, focused ? over_frame : nullptr);
    }
    EXPECT_EQ(win.mouse_event(press_at(11, 6)), 42); // its first interior cell is its own
    EXPECT_EQ(over_frame->mice.back().x, 0);
}

// Adding a child twice reports success but keeps a single entry. Since a group's children are
// destroyed one by one, a second entry for the same probe would be dangerous.
TEST(group_children, add_refuses_itself_and_ignores_a_second_add) {
    group g(0, 0, 10, 10);
    probe *p = new probe(0, 0, 1, 1);
    EXPECT_EQ(g.add(&g), -1);
    EXPECT_EQ(g.add(p), 0);
    EXPECT_EQ(p->parent, &g);
    EXPECT_EQ(g.add(p), 0);
    EXPECT_EQ(g.children.count, 1);
}

TEST(group_children, a_child_the_array_cannot_hold_stays_unattached) {
    group g(0, 0, 10, 10);
    ASSERT_EQ(g.add(new probe(0, 0, 1, 1)), 0); // allocates 30 slots
    g.children.growth = 0; // a full array that may not grow stands in for no memory
    // Starts at 1 because one slot is already taken, so 29 more adds fill all 30 and the next one
    // would need the array to grow.
    for (int i = 1; i < 30; ++i) {
        ASSERT_EQ(g.add(new probe(0, 0, 1, 1)), 0);
    }
    // Lives on the stack so that a refused child visibly remains the caller's property. The null
    // parent checked below shows that the failed add left no link to the group.
    probe extra(0, 0, 1, 1);
    EXPECT_EQ(g.add(&extra), -1);
    EXPECT_EQ(extra.parent, nullptr);
    EXPECT_EQ(g.children.count, 30);

    // The same when the first slots cannot be allocated.
    group fresh(0, 0, 10, 10);
    // Replaces a global hook, which is why realloc is put back right after the one add under test:
    // later adds anywhere in this program use the same pointer.
    ptr_array_reallocate = [](void *, size_t) -> void * { return nullptr; };
    EXPECT_EQ(fresh.add(&extra), -1);
    ptr_array_reallocate = std::realloc;
    EXPECT_EQ(extra.parent, nullptr);
    EXPECT_EQ(fresh.children.count, 0);
}

// The window is on the heap so that the test decides when it dies, and the log outlives it to
// collect the entries written by the probes' destructors.
TEST(group_children, destroying_a_window_destroys_its_children_last_first) {
    std::vector<std::string> log;
    window *win = new window(0, 0, 20, 10);
    win->set_title("Doomed");
    win->set_title("Replaced"); // the first copy is freed here
    win->add(new probe(0, 0, 1, 1, '1', &log));
    win->add(new probe(0, 0, 1, 1, '2', &log));
    win->add(new probe(0, 0, 1, 1, '3', &log));
    delete win;
    EXPECT_EQ(log, (std::vector<std::string>{"~3", "~2", "~1"}));
}

// The new title may point into the buffer it replaces, so the copy has to be made before the old
// buffer is freed. Offset 5 of "File Manager" is "Manager", and offset 7 of that is its
// terminating NUL, which gives an empty title rather than a null one.
TEST(group_children, a_title_replaced_by_itself_or_a_part_of_it_survives) {
    window win(0, 0, 20, 10);
    win.set_title("File Manager");
    EXPECT_EQ(win.set_title(win.title), 0);
    EXPECT_STREQ(win.title, "File Manager");
    EXPECT_EQ(win.set_title(win.title + 5), 0);
    EXPECT_STREQ(win.title, "Manager");
    EXPECT_EQ(win.set_title(win.title + 7), 0); // the empty tail is a title of its own
    EXPECT_STREQ(win.title, "");
}

// The group hands the bits on and keeps none for itself, so its own damage stays 0.
TEST(group_children, damage_is_passed_to_every_child) {
    group g(0, 0, 10, 10);
    probe *p = new probe(0, 0, 1, 1), *q = new probe(1, 0, 1, 1);
    g.add(p);
    g.add(q);
    g.set_damage(0x10);
    EXPECT_EQ(p->damage, 0x10);
    EXPECT_EQ(q->damage, 0x10);
    EXPECT_EQ(g.damage, 0);
}

class window_drawing : public ::testing::Test {
  protected:
    // The four colours differ so that a cell shows who painted it: the fill is '.' on background
    // 1, the title is 14 on 4. The console is a member and so already exists when screen_init()
    // runs.
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        screen_fill(' ', 7, 0);
        skin_window = {'.', 7, 1, 14, 4};
    }
    std::string top_row(const window &w) { return console.text_at(w.x, w.y, w.w); }
    scripted_console console;
};

// The twelve letters and two lines take 14 cells, and (68 - 14) / 2 = 27 cells of frame come
// before them. The title therefore covers window columns 27 to 40, and columns 26 and 41 must
// still show the frame line.
TEST_F(window_drawing, the_title_sits_centred_between_two_vertical_lines) {
    window win(4, 2, 68, 10);
    win.set_title("File Manager");
    win.draw();
    EXPECT_EQ(console.text_at(4 + 27, 2, 14), "│File Manager│");
    EXPECT_EQ(console.fg_at(4 + 27, 2), 14);
    EXPECT_EQ(console.bg_at(4 + 40, 2), 4);
    EXPECT_EQ(console.char_at(4 + 26, 2), skin_glyphs[SKIN_GLYPH_HORIZONTAL]);
    EXPECT_EQ(console.char_at(4 + 41, 2), skin_glyphs[SKIN_GLYPH_HORIZONTAL]);
}

// The cells include both vertical lines. The start column is w / 2 minus cells / 2, each rounded
// down: for 60 and 41 that is 30 - 20 = 10, where halving the difference of 19 would give 9.
// Widths 12 and 15 leave 2 and 5 letters, while at 60 the text stops at 39 letters although the
// frame is wider.
TEST_F(window_drawing, a_title_is_cut_to_the_room_the_frame_leaves) {
    struct {
        int16_t w;
        const char *title;
        int column, cells; // where the title starts, and its width
        const char *shown;
    } cases[] = {
        {12, "File Manager", 4, 4, "│Fi│"},
        {15, "File Manager", 4, 7, "│File │"},
        {60, "0123456789012345678901234567890123456789XYZ", 10, 41,
         "│012345678901234567890123456789012345678│"},
    };
    for (auto c : cases) {
        // Wipes what the previous case drew, so a leftover title cannot satisfy the check.
        screen_fill(' ', 7, 0);
        window win(0, 0, c.w, 5);
        win.set_title(c.title);
        win.draw();
        EXPECT_EQ(console.text_at(c.column, 0, c.cells), c.shown) << c.w;
        EXPECT_EQ(console.char_at(c.column - 1, 0), skin_glyphs[SKIN_GLYPH_HORIZONTAL]) << c.w;
    }
    // One column less than the first case, and the title is dropped entirely instead of being cut
    // to a single letter. Column 5 is the middle of the row and must be plain frame.
    window narrow(0, 0, 11, 5);
    narrow.set_title("File Manager");
    narrow.draw();
    EXPECT_EQ(top_row(narrow).find("File"), std::string::npos);
    EXPECT_EQ(console.char_at(5, 0), skin_glyphs[SKIN_GLYPH_HORIZONTAL]);
}

TEST_F(window_drawing, wflags_choose_the_frame_elements) {
    // Draws a fresh window covering columns 2 to 21 and rows 1 to 6, then samples six cells: the
    // top left corner, two cells near the right end of the top row, the bottom right corner, the
    // top right corner, and column 11, where the title's left line falls.
    auto frame_of = [&](uint8_t wflags) {
        screen_fill(' ', 7, 0);
        window win(2, 1, 20, 6);
        win.wflags = wflags;
        win.set_title("T");
        win.draw();
        return std::vector<uint8_t>{console.char_at(2, 1),  console.char_at(20, 1),
                                    console.char_at(19, 1), console.char_at(21, 6),
                                    console.char_at(21, 1), console.char_at(11, 1)};
    };
    const uint8_t *g = skin_glyphs;
    EXPECT_EQ(frame_of(0x3E),
              (std::vector<uint8_t>{g[8], g[10], g[11], g[12], g[3], g[1]})); // title "│T│" from 10
    // Without the bits 0x38 the first four cells fall back to plain corners and lines. The last
    // two match the case above, so the top right corner and the title do not depend on those bits.
    EXPECT_EQ(frame_of(0x06), (std::vector<uint8_t>{g[2], g[0], g[0], g[5], g[3], g[1]}));
    EXPECT_EQ(frame_of(0x01), (std::vector<uint8_t>{'.', '.', '.', '.', '.', '.'}));
    // Reads the screen left by the 0x01 call, so it must come before the next frame_of(), which
    // wipes and redraws. Without a border the fill reaches the outermost cells.
    EXPECT_EQ(console.text_at(2, 1, 20), std::string(20, '.'));
    EXPECT_EQ(console.bg_at(2, 1), 1);
    EXPECT_EQ(frame_of(0x02)[5], g[0]); // a border without titled: no title
}

TEST_F(window_drawing, children_draw_inside_the_interior_and_nowhere_else) {
    window win(10, 5, 8, 4); // interior (11, 6) .. (16, 7)
    // Leaves only the border, so that the expected rows contain no buttons or title.
    win.wflags = window::border;
    // Starts one cell up and left of the interior and is far larger than it, so it would overwrite
    // all four sides of the frame if the clip were missing.
    probe *spill = new probe(-1, -1, 20, 20, '#');
    probe *hidden = new probe(0, 1, 1, 1, 'h'); // drawn all the same: it draws what it likes
    hidden->flags = static_cast<uint16_t>(hidden->flags & ~widget::visible);
    win.add(spill);
    // Added after the large probe and therefore drawn over it, which is why 'h' shows at (11, 7).
    win.add(hidden);
    win.draw();
    EXPECT_EQ(console.text_at(9, 5, 10), " ┌──────┐ ");
    EXPECT_EQ(console.text_at(9, 6, 10), " │######│ ");
    EXPECT_EQ(console.text_at(9, 7, 10), " │h#####│ ");
    EXPECT_EQ(console.text_at(9, 8, 10), " └──────┘ ");
    EXPECT_EQ(console.row_text(9), std::string(80, ' '));
    EXPECT_EQ(spill->draws, 1);
}

// A child group's own interior is cut by the clip around it: a group that
// hangs over its window's frame draws its children only up to the frame.
TEST_F(window_drawing, a_child_group_hanging_over_the_frame_stops_at_the_frame) {
    window win(10, 5, 20, 8); // interior (11, 6) .. (28, 11)
    win.wflags = window::border;
    group *inner = new group(10, 3, 15, 6); // interior (22, 10) .. (34, 13)
    // Covers more than its group's interior, so both clips are at work: the group's starts the '#'
    // at column 22 and the window's ends them at column 28, seven cells in all. The window owns
    // the group, which owns this probe.
    inner->add(new probe(0, 0, 30, 30, '#'));
    win.add(inner);
    win.draw();
    EXPECT_EQ(console.text_at(20, 9, 12), ".........│  ");
    EXPECT_EQ(console.text_at(20, 10, 12), "..#######│  ");
    EXPECT_EQ(console.text_at(20, 11, 12), "..#######│  ");
    EXPECT_EQ(console.text_at(20, 12, 12), "─────────┘  ");
    EXPECT_EQ(console.row_text(13), std::string(80, ' '));
}

TEST_F(window_drawing, a_window_drawn_inside_a_composed_repaint_does_not_show_it_early) {
    window win(0, 0, 10, 5);
    win.add(new probe(0, 0, 2, 2, '#'));
    // Opens a composition on behalf of a caller. The window's draw() has to join it: ending it
    // early would show a half-finished screen, so the console must stay blank at (1, 1) until
    // screen_flush().
    screen_begin_buffered(false);
    win.draw();
    EXPECT_TRUE(screen_is_buffered());
    EXPECT_EQ(console.char_at(1, 1), ' ');
    screen_flush();
    EXPECT_EQ(console.char_at(1, 1), '#');
    win.draw(); // on its own it composes and shows itself
    EXPECT_FALSE(screen_is_buffered());
}

} // namespace
