// Moving, resizing, maximizing, iconifying and closing windows through the
// window manager's dispatch on the scripted console: the frame's hit areas,
// mouse drags and their limits, the window menu and the keyboard steps.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "draw.h"
#include "mouse.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/failing_new.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"
#include "wmhelper.h"

namespace {

// A window that records what the window manager and the frame do to it.
class framed : public window {
  public:
    framed(int16_t x, int16_t y, int16_t w, int16_t h) : window(x, y, w, h) {}
    void draw() override {
        ++draws;
        window::draw();
    }
    uint8_t key_event(const ::key_event &k) override {
        keys.push_back(k);
        return window::key_event(k);
    }
    uint8_t mouse_event(const ::mouse_event &m) override {
        mice.push_back(m);
        return window::mouse_event(m);
    }
    bool has_focus() const { return (flags & focused) != 0; }
    rect bounds() const { return rect{x, y, w, h}; }

    int draws = 0;
    std::vector<::key_event> keys;
    std::vector<::mouse_event> mice;
};

bool same(const rect &a, const rect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string show(const rect &r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

class wmhelper_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        ASSERT_EQ(mouse_install(), 0);
        pointer_show();
        skin_desktop = {':', 7, 0};
        skin_window = {' ', 7, 1, 14, 1};
        ASSERT_EQ(wm_helper, &helper);
    }
    void TearDown() override {
        wm_close_all();
        uint16_t growth = wm_windows.growth; // the list is program-wide: leave it unallocated
        ptr_array_free(wm_windows);
        ptr_array_init(wm_windows, growth);
        wm_quit = 0;
        mouse_uninstall();
        origin_reset();
        clip_reset();
    }
    framed *add(int16_t x, int16_t y, int16_t w, int16_t h) {
        framed *f = new framed(x, y, w, h);
        wm_add(f);
        wm_redraw_all(nullptr);
        return f;
    }
    static uint8_t mouse(int x, int y, uint8_t kind) {
        return wm_dispatch_mouse(
            ::mouse_event{static_cast<int16_t>(x), static_cast<int16_t>(y), kind});
    }
    static uint8_t press(int x, int y) { return mouse(x, y, MOUSE_PRESS); }
    static uint8_t drag(int x, int y) { return mouse(x, y, MOUSE_DRAG); }
    static uint8_t release(int x, int y) { return mouse(x, y, MOUSE_RELEASE); }
    uint8_t key(const char *name) {
        pc_key k;
        EXPECT_TRUE(pc_key_by_name(name, k)) << name;
        return wm_dispatch_key(::key_event{k.ascii, k.scan});
    }
    // Opens the window menu with Alt+= and runs the keys given in it.
    uint8_t window_menu(std::initializer_list<const char *> keys) {
        for (const char *k : keys) {
            console.key(k);
        }
        return key("Alt+=");
    }
    bool idle() const { return helper.mode == 0 && helper.input == 0; }

    scripted_console console;
    wmhelper helper;
};

// Outside the fixture: no helper exists until one is made.
TEST(wmhelper, the_first_helper_joins_the_dispatch_and_leaves_it_when_destroyed) {
    ASSERT_EQ(wm_helper, nullptr);
    {
        wmhelper first;
        {
            wmhelper second; // the program has one: a second one changes nothing
            EXPECT_EQ(wm_helper, &first);
        }
        EXPECT_EQ(wm_helper, &first);
        EXPECT_NE(wm_frame.key, nullptr);
        EXPECT_NE(wm_frame.mouse, nullptr);
        EXPECT_NE(wm_frame.frame_mouse, nullptr);
    }
    EXPECT_EQ(wm_helper, nullptr);
    EXPECT_EQ(wm_frame.key, nullptr);
    EXPECT_EQ(wm_frame.mouse, nullptr);
    EXPECT_EQ(wm_frame.frame_mouse, nullptr);
}

// What a press on each frame cell does, by the window's wflags: the window
// is at (10, 5), 20 by 8, its buttons on row 5 and its grip at (29, 12).
TEST_F(wmhelper_test, frame_areas_answer_by_wflags) {
    const uint8_t all = window::default_wflags;
    struct {
        uint8_t wflags;
        int x, y;
        std::string what;
    } cases[] = {
        {all, 10, 5, "menu"},
        {all, 28, 5, "maximize"},
        {all, 27, 5, "iconify"},
        {all, 29, 12, "resize"},
        {all, 15, 5, "move"},
        {all, 29, 5, "move"}, // the top-right corner belongs to the title row
        {all, 15, 8, "none"}, // the interior
        {all, 10, 12, "none"},
        {uint8_t(all & ~window::window_menu), 10, 5, "move"},
        {uint8_t(all & ~window::minmax), 28, 5, "move"},
        {uint8_t(all & ~window::minmax), 27, 5, "move"},
        {uint8_t(all & ~window::resizable), 29, 12, "none"},
        {uint8_t(all & ~window::border), 10, 5, "none"},
        {uint8_t(all & ~window::border), 28, 5, "none"},
        {uint8_t(all & ~window::border), 29, 12, "none"},
        {uint8_t(all & ~window::border), 15, 5, "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.wflags) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        framed *f = add(10, 5, 20, 8);
        f->wflags = c.wflags;
        std::string what = "none";
        if (c.what == "menu") {
            console.then([&] {
                if (console.text_at(13, 7, 4) == "Move") {
                    what = "menu";
                }
            });
            console.key("Esc");
        }
        uint8_t result = RESULT_IGNORED;
        try {
            result = press(c.x, c.y);
        } catch (const script_exhausted &) {
            what = "an unexpected menu";
        }
        if (same(f->bounds(), rect{0, 0, 80, 25})) {
            what = "maximize";
        } else if (same(f->bounds(), rect{0, 23, 6, 2})) {
            what = "iconify";
        } else if (helper.input == 1) {
            what = helper.mode == 1 ? "resize" : "move";
        }
        EXPECT_EQ(what, c.what);
        EXPECT_EQ(result, what == "none" ? RESULT_IGNORED : RESULT_HANDLED);
        // A press the frame does not take reaches the window itself.
        EXPECT_EQ(f->mice.size(), what == "none" ? 1u : 0u);
        release(c.x, c.y); // ends a drag
        EXPECT_TRUE(idle());
        wm_remove(f);
        delete f;
    }
}

TEST_F(wmhelper_test, a_press_on_an_inactive_title_row_activates_the_window_and_moves_it) {
    framed *a = add(0, 0, 30, 10);
    framed *b = add(40, 0, 30, 10);
    ASSERT_EQ(wm_active, b);
    EXPECT_EQ(press(10, 0), RESULT_HANDLED);
    EXPECT_EQ(wm_active, a);
    EXPECT_FALSE(a->has_focus()); // a drag takes the focus away until it ends
    EXPECT_TRUE(helper.in_progress());
    EXPECT_EQ(drag(12, 3), RESULT_HANDLED);
    EXPECT_EQ(show(a->bounds()), "2,3 30x10");
    EXPECT_EQ(console.char_at(2, 3), skin_glyphs[SKIN_GLYPH_WINDOW_MENU]);
    EXPECT_EQ(console.char_at(0, 0), ':'); // the old place shows the desktop again
    // Arrow keys step the window in the middle of a drag; every key is taken.
    EXPECT_EQ(key("Right"), RESULT_HANDLED);
    EXPECT_EQ(key("F6"), RESULT_IGNORED);
    EXPECT_EQ(wm_active, a);
    EXPECT_EQ(show(a->bounds()), "3,3 30x10");
    EXPECT_EQ(drag(12, 4), RESULT_HANDLED);
    EXPECT_EQ(show(a->bounds()), "3,4 30x10");
    EXPECT_EQ(release(12, 4), RESULT_OK);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(a->has_focus());
    EXPECT_TRUE(a->mice.empty());
    EXPECT_TRUE(a->keys.empty());
    // Any event but a drag ends one: a plain move, or Enter.
    EXPECT_EQ(press(20, 4), RESULT_HANDLED);
    EXPECT_EQ(mouse(25, 4, MOUSE_MOVE), RESULT_OK);
    EXPECT_EQ(show(a->bounds()), "3,4 30x10");
    EXPECT_EQ(press(20, 4), RESULT_HANDLED);
    EXPECT_EQ(key("Enter"), RESULT_OK);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(a->has_focus());
}

// A window that leaves the window manager in the middle of a move or a
// resize (taken out, or destroyed when its main loop ended while the user
// was still at it) is moved no more; the next window gets its keys and
// clicks as if nothing had been going on. The drags of the press on the
// gone window's title are that press's: they reach no other window.
TEST_F(wmhelper_test, a_window_that_leaves_the_window_manager_is_moved_no_more) {
    struct {
        const char *name;
        bool drag;
        bool main_loop_ended;
    } cases[] = {
        {"keyboard move, window taken out", false, false},
        {"keyboard move, main loop ended", false, true},
        {"drag, window taken out", true, false},
        {"drag, main loop ended", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        framed *f = add(10, 5, 20, 8);
        if (c.drag) {
            press(15, 5);
        } else {
            window_menu({"m"});
        }
        ASSERT_TRUE(helper.in_progress());
        if (c.main_loop_ended) {
            wm_close_all();
        } else {
            wm_remove(f);
            delete f;
        }
        framed *g = add(40, 5, 20, 8);
        EXPECT_EQ(c.drag ? drag(45, 7) : key("Right"), RESULT_IGNORED);
        EXPECT_TRUE(idle());
        EXPECT_EQ(show(g->bounds()), "40,5 20x8");
        EXPECT_EQ(g->keys.size() + g->mice.size(), c.drag ? 0u : 1u);
        if (c.drag) {
            release(45, 7);
            press(45, 7);
            EXPECT_EQ(g->mice.size(), 1u);
        }
        wm_remove(g);
        delete g;
    }
}

// A drag from a frame cell, then the pointer taken to each point in turn.
TEST_F(wmhelper_test, drags_keep_the_limits) {
    struct point {
        int x, y;
    };
    struct {
        const char *what;
        rect start;
        point from;
        std::vector<point> to;
        const char *expected;
    } cases[] = {
        {"left to column 0 keeps the last column", {10, 5, 20, 8}, {29, 5}, {{0, 5}}, "-19,5 20x8"},
        {"past the right and bottom", {10, 5, 20, 8}, {15, 5}, {{79, 24}}, "74,24 20x8"},
        {"back and forth", {10, 5, 20, 8}, {15, 5}, {{0, 0}, {5, 2}}, "0,2 20x8"},
        {"resize past the bottom", {10, 5, 20, 8}, {29, 12}, {{29, 40}}, "10,5 20x20"},
        {"resize past the right", {10, 5, 60, 8}, {69, 12}, {{150, 12}}, "10,5 80x8"},
        {"resize below the least size", {10, 5, 20, 8}, {29, 12}, {{0, 0}}, "10,5 6x2"},
        {"resize on the last row", {10, 20, 20, 5}, {29, 24}, {{35, 24}}, "10,20 26x5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        framed *f = add(c.start.x, c.start.y, c.start.w, c.start.h);
        ASSERT_EQ(press(c.from.x, c.from.y), RESULT_HANDLED);
        for (const point &p : c.to) {
            EXPECT_EQ(drag(p.x, p.y), RESULT_HANDLED);
        }
        EXPECT_EQ(show(f->bounds()), c.expected);
        release(0, 0);
        wm_remove(f);
        delete f;
    }
}

// Arrow keys can step a window away from the pointer during a drag; the
// pointer then never takes it wholly off the screen.
TEST_F(wmhelper_test, keys_in_a_drag_never_let_the_pointer_push_the_window_off_the_screen) {
    framed *f = add(0, 5, 10, 4);
    ASSERT_EQ(press(9, 5), RESULT_HANDLED);
    key("Left"); // the pointer now lies one column right of the window
    EXPECT_EQ(show(f->bounds()), "-1,5 10x4");
    drag(0, 5);
    EXPECT_EQ(show(f->bounds()), "-9,5 10x4"); // its last column on column 0
    release(0, 5);

    f->move(70, 5);
    ASSERT_EQ(press(71, 5), RESULT_HANDLED);
    for (int i = 0; i < 9; ++i) {
        key("Right");
    }
    key("Up");
    EXPECT_EQ(show(f->bounds()), "79,4 10x4");
    drag(79, 0);
    EXPECT_EQ(show(f->bounds()), "79,0 10x4"); // its first column and title row stay
    release(79, 0);
}

TEST_F(wmhelper_test, keyboard_steps_stop_at_the_limits) {
    struct {
        uint8_t mode;
        rect start;
        const char *key;
        const char *expected;
    } cases[] = {
        {wmhelper::mode_move, {10, 0, 20, 8}, "Up", "10,0 20x8"},
        {wmhelper::mode_move, {10, 1, 20, 8}, "Up", "10,0 20x8"},
        {wmhelper::mode_move, {10, 24, 20, 8}, "Down", "10,24 20x8"},
        {wmhelper::mode_move, {10, 23, 20, 8}, "Down", "10,24 20x8"},
        {wmhelper::mode_move, {-19, 5, 20, 8}, "Left", "-19,5 20x8"},
        {wmhelper::mode_move, {-18, 5, 20, 8}, "Left", "-19,5 20x8"},
        {wmhelper::mode_move, {79, 5, 20, 8}, "Right", "79,5 20x8"},
        {wmhelper::mode_move, {78, 5, 20, 8}, "Right", "79,5 20x8"},
        {wmhelper::mode_resize, {10, 5, 20, 2}, "Up", "10,5 20x2"},
        {wmhelper::mode_resize, {10, 5, 20, 3}, "Up", "10,5 20x2"},
        {wmhelper::mode_resize, {10, 5, 20, 25}, "Down", "10,5 20x25"},
        {wmhelper::mode_resize, {10, 5, 20, 24}, "Down", "10,5 20x25"},
        {wmhelper::mode_resize, {10, 5, 6, 8}, "Left", "10,5 6x8"},
        {wmhelper::mode_resize, {10, 5, 7, 8}, "Left", "10,5 6x8"},
        {wmhelper::mode_resize, {10, 5, 80, 8}, "Right", "10,5 80x8"},
        {wmhelper::mode_resize, {10, 5, 79, 8}, "Right", "10,5 80x8"},
    };
    for (const auto &c : cases) {
        framed *f = add(c.start.x, c.start.y, c.start.w, c.start.h);
        SCOPED_TRACE(show(f->bounds()) + " " + c.key);
        helper.target = f;
        helper.mode = c.mode;
        helper.input = wmhelper::input_keyboard;
        int draws = f->draws;
        bool moves = std::string(c.expected) != show(f->bounds());
        EXPECT_EQ(key(c.key), moves ? RESULT_HANDLED : RESULT_IGNORED);
        EXPECT_EQ(show(f->bounds()), c.expected);
        EXPECT_EQ(f->draws, draws + (moves ? 1 : 0));
        key("Enter");
        wm_remove(f);
        delete f;
    }
}

TEST_F(wmhelper_test, the_window_menu_moves_and_resizes_with_keys_until_enter) {
    framed *f = add(10, 5, 20, 8);
    EXPECT_EQ(window_menu({"m"}), RESULT_HANDLED);
    EXPECT_EQ(helper.mode, wmhelper::mode_move);
    EXPECT_EQ(helper.input, wmhelper::input_keyboard);
    EXPECT_EQ(key("Right"), RESULT_HANDLED);
    EXPECT_EQ(key("Down"), RESULT_HANDLED);
    EXPECT_EQ(show(f->bounds()), "11,6 20x8");
    EXPECT_EQ(console.char_at(11, 6), skin_glyphs[SKIN_GLYPH_WINDOW_MENU]);
    // Letters, Escape and the window manager's keys are swallowed.
    for (const char *other : {"a", "Esc", "F6", "Alt+="}) {
        EXPECT_EQ(key(other), RESULT_IGNORED) << other;
    }
    EXPECT_TRUE(f->keys.empty());
    EXPECT_EQ(show(f->bounds()), "11,6 20x8");
    EXPECT_EQ(mouse(40, 20, MOUSE_MOVE), RESULT_IGNORED); // only a press ends it
    EXPECT_EQ(key("Enter"), RESULT_OK);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(f->has_focus());
    key("a");
    EXPECT_EQ(f->keys.size(), 1u); // keys reach the window again

    EXPECT_EQ(window_menu({"z"}), RESULT_HANDLED);
    EXPECT_EQ(helper.mode, wmhelper::mode_resize);
    key("Left");
    key("Left");
    key("Up");
    EXPECT_EQ(show(f->bounds()), "11,6 18x7");
    EXPECT_EQ(console.char_at(11 + 17, 6 + 6), skin_glyphs[SKIN_GLYPH_RESIZE]);
    EXPECT_EQ(console.char_at(11 + 19, 6 + 7), ':');
    EXPECT_EQ(press(50, 20), RESULT_OK); // a press ends it too, and goes nowhere else
    EXPECT_TRUE(idle());
    EXPECT_TRUE(f->has_focus());
    EXPECT_TRUE(f->mice.empty());
}

TEST_F(wmhelper_test, escape_in_the_window_menu_puts_back_every_cell_and_the_focus) {
    framed *f = add(10, 5, 20, 8);
    std::vector<uint8_t> before = video_cells();
    bool blurred = false;
    std::string shown;
    console.then([&] {
        blurred = !f->has_focus();
        for (int row = 6; row < 14; ++row) {
            shown += console.text_at(13, row, 8) + "|";
        }
    });
    EXPECT_EQ(window_menu({"Esc"}), RESULT_HANDLED);
    EXPECT_TRUE(blurred);
    const std::string line = "────────|";
    EXPECT_EQ(shown, line + "Move    |Resize  |Maximize|Iconify |" + line + "Close   |" + line);
    EXPECT_EQ(video_cells(), before);
    EXPECT_TRUE(f->has_focus());
    EXPECT_TRUE(idle());

    // A window hanging off the left edge still shows its whole menu.
    f->move(-15, 5);
    wm_redraw_all(nullptr);
    before = video_cells();
    console.then([&] { shown = console.text_at(2, 7, 4); });
    press(-15 + 19, 5); // the top-right corner: a move, not the menu
    release(4, 5);
    helper.target = f;
    console.key("Esc");
    wm_window_menu();
    EXPECT_EQ(shown, "Move");
    EXPECT_EQ(video_cells(), before);
}

TEST_F(wmhelper_test, alt_equals_opens_the_menu_only_for_a_window_that_has_one) {
    framed *f = add(10, 5, 20, 8);
    f->wflags = static_cast<uint8_t>(window::default_wflags & ~window::window_menu);
    key("Alt+="); // no menu runs: it would wait for a key the script does not have
    EXPECT_EQ(f->keys.size(), 1u);
    EXPECT_EQ(f->keys[0].scan, SCAN_ALT_EQUALS);
}

TEST_F(wmhelper_test, maximize_twice_repaints_once_and_iconify_goes_to_the_bottom_left) {
    add(40, 10, 20, 8);
    framed *f = add(10, 5, 20, 8);
    int draws = f->draws;
    uint16_t repaints = wm_repaints;
    window_menu({"x"});
    EXPECT_EQ(show(f->bounds()), "0,0 80x25");
    EXPECT_EQ(f->draws, draws + 1);
    EXPECT_EQ(wm_repaints, repaints); // it covers the screen: nothing else is drawn
    EXPECT_EQ(console.char_at(0, 0), skin_glyphs[SKIN_GLYPH_WINDOW_MENU]);
    EXPECT_EQ(console.char_at(79, 24), skin_glyphs[SKIN_GLYPH_RESIZE]);
    std::vector<uint8_t> maximized = video_cells();
    window_menu({"x"});
    EXPECT_EQ(f->draws, draws + 1);
    EXPECT_EQ(video_cells(), maximized); // the menu's cells went back
    EXPECT_TRUE(f->has_focus());

    window_menu({"n"});
    EXPECT_EQ(show(f->bounds()), "0,23 6x2");
    EXPECT_EQ(wm_repaints, repaints + 1);
    EXPECT_EQ(console.char_at(0, 23), skin_glyphs[SKIN_GLYPH_WINDOW_MENU]);
    EXPECT_EQ(console.char_at(5, 24), skin_glyphs[SKIN_GLYPH_RESIZE]);
    EXPECT_EQ(console.char_at(6, 23), ':');
    EXPECT_EQ(console.char_at(40, 10), skin_glyphs[SKIN_GLYPH_WINDOW_MENU]); // the other window
    // Its maximize button is still there and fills the screen again.
    EXPECT_EQ(press(4, 23), RESULT_HANDLED);
    EXPECT_EQ(show(f->bounds()), "0,0 80x25");
    EXPECT_TRUE(idle());
}

// The release of a press on a frame button is the button's: after Iconify
// it lands on the full-screen window behind, which stays where it is; the
// icon stays active and on top, and a click on its maximize button fills
// the screen. Neither release reaches a window's own mouse_event.
TEST_F(wmhelper_test, the_release_of_a_frame_button_activates_nothing) {
    framed *back = add(0, 0, 80, 25);
    framed *f = add(10, 5, 20, 8);
    EXPECT_EQ(press(27, 5), RESULT_HANDLED); // iconify
    ASSERT_EQ(show(f->bounds()), "0,23 6x2");
    EXPECT_EQ(release(27, 5), RESULT_IGNORED);
    EXPECT_EQ(wm_active, f);
    EXPECT_TRUE(f->has_focus());
    EXPECT_FALSE(back->has_focus());
    EXPECT_EQ(console.char_at(0, 23), skin_glyphs[SKIN_GLYPH_WINDOW_MENU]);
    EXPECT_EQ(press(4, 23), RESULT_HANDLED); // the icon's maximize button
    EXPECT_EQ(show(f->bounds()), "0,0 80x25");
    EXPECT_EQ(release(4, 23), RESULT_IGNORED);
    EXPECT_EQ(wm_active, f);
    EXPECT_TRUE(f->mice.empty());
    EXPECT_TRUE(back->mice.empty());
    EXPECT_TRUE(idle());
}

// The window menu opened by a press on its button stays open after that
// press's release; whatever ends it with the mouse (an item, or a press
// outside the menu) keeps the release of that press from the window under
// the pointer.
TEST_F(wmhelper_test, the_window_menu_by_mouse_keeps_its_releases_from_other_windows) {
    struct {
        const char *what;
        int x, y; // the press that ends the menu: the menu's rows start at (13, 7)
        const char *bounds;
    } cases[] = {
        {"Iconify", 14, 10, "0,23 6x2"},
        {"Maximize", 14, 9, "0,0 80x25"},
        {"a press outside the menu", 60, 20, "10,5 20x8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        framed *back = add(0, 0, 80, 25);
        framed *f = add(10, 5, 20, 8);
        bool open_after_release = false;
        console.release(10, 5)
            .then([&] { open_after_release = console.text_at(13, 7, 4) == "Move"; })
            .press(c.x, c.y);
        EXPECT_EQ(press(10, 5), RESULT_HANDLED);
        EXPECT_TRUE(open_after_release);
        EXPECT_EQ(show(f->bounds()), c.bounds);
        EXPECT_EQ(release(c.x, c.y), RESULT_IGNORED);
        EXPECT_EQ(wm_active, f);
        EXPECT_TRUE(f->has_focus());
        EXPECT_TRUE(back->mice.empty());
        EXPECT_TRUE(f->mice.empty());
        wm_close_all();
    }
}

// Close chosen with the mouse: the window behind becomes active and the
// release goes nowhere; Close of the last window ends the main loop.
TEST_F(wmhelper_test, close_from_the_window_menu_by_mouse) {
    framed *back = add(0, 0, 80, 25);
    framed *f = add(10, 5, 20, 8);
    console.press(10, 5).release(10, 5).press(14, 12).release(14, 12); // Close, below the divider
    console.then([&] {
        EXPECT_EQ(wm_windows.count, 1);
        EXPECT_EQ(wm_active, back);
        EXPECT_TRUE(back->mice.empty());
        delete f; // closing gives the window back to its owner
    });
    console.press(0, 0).release(0, 0).press(4, 7).release(4, 7); // the same on the last window
    wm_run();
    EXPECT_EQ(wm_windows.count, 0);
    EXPECT_EQ(wm_quit, 3);
    EXPECT_TRUE(back->mice.empty());
    delete back;
}

// No memory for the window menu: nothing shows, the window has its focus
// back, and the release of the press goes nowhere.
TEST_F(wmhelper_test, a_window_menu_that_cannot_be_made_shows_nothing) {
    framed *back = add(0, 0, 80, 25);
    framed *f = add(10, 5, 20, 8);
    std::vector<uint8_t> before = video_cells();
    failing_allocation = 0;
    EXPECT_EQ(press(10, 5), RESULT_HANDLED); // runs no menu: the script is empty
    failing_allocation = -1;
    EXPECT_EQ(video_cells(), before);
    EXPECT_TRUE(f->has_focus());
    EXPECT_EQ(release(10, 5), RESULT_IGNORED);
    EXPECT_EQ(wm_active, f);
    EXPECT_TRUE(back->mice.empty());
    failing_allocation = 0;
    EXPECT_EQ(key("Alt+="), RESULT_HANDLED); // the same by the keys
    failing_allocation = -1;
    EXPECT_EQ(video_cells(), before);
    EXPECT_TRUE(f->has_focus());
}

TEST_F(wmhelper_test, close_removes_a_window_that_agrees_and_leaves_one_that_hides) {
    framed *keep = add(40, 10, 20, 8);
    framed *f = add(10, 5, 20, 8);
    f->flags = static_cast<uint16_t>(f->flags & ~widget::close_removes);
    window_menu({"c"});
    EXPECT_EQ(wm_windows.count, 2); // refused: hidden, still registered
    EXPECT_FALSE(f->has(widget::visible));
    EXPECT_EQ(console.char_at(10, 5), ':');
    EXPECT_EQ(console.text_at(12, 6, 4), "::::"); // no menu cells put back over it
    EXPECT_EQ(helper.target, nullptr);
    EXPECT_TRUE(idle());

    wm_pick_active(); // as the main loop does before its next event
    ASSERT_EQ(wm_active, keep);
    window_menu({"c"});
    EXPECT_EQ(wm_windows.count, 1);
    EXPECT_EQ(wm_active, f);
    EXPECT_EQ(helper.target, nullptr);
    EXPECT_EQ(console.char_at(40, 10), ':');
    delete keep; // closing does not destroy: the window went back to us
}

} // namespace
