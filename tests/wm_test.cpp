// The window manager on the scripted console: registration and activation,
// the key and mouse dispatch, the main and modal loops, full and in-place
// repaints, and the base close of every widget.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "draw.h"
#include "group.h"
#include "mouse.h"
#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/probe_widget.h"
#include "support/temp_drives.h"
#include "window.h"
#include "wm.h"

namespace {

struct mouse_event at(int16_t x, int16_t y, uint8_t kind) {
    return {x, y, kind};
}

class wm_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        ASSERT_EQ(mouse_install(), 0);
        skin_desktop = {':', 7, 0};
        skin_window = {' ', 7, 1, 14, 1};
        screen_fill('?', 7, 0);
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
    // A registered test window, owned by the window manager from here on.
    probe *add(int16_t x, int16_t y, int16_t w, int16_t h, char fill) {
        probe *p = new probe(x, y, w, h, fill, &log);
        wm_add(p);
        return p;
    }
    static void hide(widget *w) { w->flags = static_cast<uint16_t>(w->flags & ~widget::visible); }

    std::vector<std::string> log;
    scripted_console console;
};

TEST_F(wm_test, adding_activates_and_focuses_without_drawing) {
    probe *a = add(0, 0, 10, 5, 'A');
    probe *b = add(20, 0, 10, 5, 'B');
    wm_add(a); // already registered: nothing happens
    EXPECT_EQ(wm_windows.count, 2);
    EXPECT_EQ(wm_active, b);
    EXPECT_EQ(log, (std::vector<std::string>{"focus A", "blur A", "focus B"}));
    EXPECT_EQ(console.row_text(0), std::string(80, '?'));
    EXPECT_EQ(a->draws + b->draws, 0);
}

TEST_F(wm_test, a_window_the_list_cannot_hold_changes_nothing) {
    probe *a = add(0, 0, 10, 5, 'A');
    uint16_t growth = wm_windows.growth;
    wm_windows.growth = 0; // full and fixed: stands in for no memory
    for (uint16_t i = wm_windows.count; i < wm_windows.capacity; ++i) {
        wm_windows.items[wm_windows.count++] = a; // pad to the capacity
    }
    probe extra(20, 0, 10, 5, 'X', &log);
    log.clear();
    wm_add(&extra);
    EXPECT_EQ(wm_active, a);
    EXPECT_TRUE(a->has_focus());
    EXPECT_TRUE(log.empty());
    wm_windows.count = 1;
    wm_windows.growth = growth;
}

TEST_F(wm_test, next_window_cycles_in_list_order_and_wraps) {
    probe *a = add(0, 0, 10, 5, 'A');
    probe *b = add(20, 0, 10, 5, 'B');
    probe *c = add(40, 0, 10, 5, 'C');
    wm_next_window();
    EXPECT_EQ(wm_active, a);
    EXPECT_EQ(console.text_at(38, 0, 14), "::CCCCCCCCCC::"); // repainted, the order kept
    wm_next_window();
    EXPECT_EQ(wm_active, b);
    EXPECT_TRUE(b->has_focus());
    EXPECT_FALSE(a->has_focus());
    EXPECT_FALSE(c->has_focus());
    wm_active = nullptr;
    wm_next_window(); // nothing active: the first entry
    EXPECT_EQ(wm_active, a);
}

TEST_F(wm_test, f6_with_a_hidden_window_returns_to_the_visible_one) {
    probe *desktop = add(0, 0, 80, 25, 'D');
    probe *hidden = add(10, 5, 60, 15, 'F');
    hide(hidden);
    console.key("F6")
        .then([&] {
            EXPECT_EQ(wm_active, desktop);
            EXPECT_TRUE(desktop->has_focus());
            EXPECT_EQ(console.char_at(40, 10), 'D'); // F6 only repainted the screen
            EXPECT_EQ(hidden->draws, 0);
            log.clear();
            wm_quit = 1;
        })
        .key("x");
    wm_run();
    EXPECT_EQ(log, (std::vector<std::string>{"~D", "~F"})); // destroyed in list order
    EXPECT_EQ(wm_windows.count, 0);
    EXPECT_EQ(wm_active, nullptr);
}

TEST_F(wm_test, keys_go_to_the_window_then_its_hot_keys_by_scan_code) {
    probe *w = add(0, 0, 10, 5, 'W');
    EXPECT_EQ(wm_dispatch_key({0x1B, 0x01}), RESULT_IGNORED); // Escape is a key like any other
    EXPECT_EQ(w->keys.back().ascii, 0x1B);
    w->hotkey_result = 8;
    EXPECT_EQ(wm_dispatch_key({0, 0x21}), 8); // Alt+F: ASCII 0, matched by scan code
    EXPECT_EQ(w->hotkeys, (std::vector<uint8_t>{0x01, 0x21}));
    EXPECT_EQ(wm_dispatch_key({'x', 0}), RESULT_IGNORED); // no scan code: no hot key
    EXPECT_EQ(w->hotkeys.size(), 2u);
    w->key_result = 6;
    EXPECT_EQ(wm_dispatch_key({'x', 0x2D}), 6);
    EXPECT_EQ(w->hotkeys.size(), 2u);
    EXPECT_EQ(wm_dispatch_key({0, 0x40}), RESULT_HANDLED); // F6 never reaches the window
    EXPECT_EQ(w->keys.size(), 4u);
}

TEST_F(wm_test, a_press_or_a_release_activates_a_visible_window_but_never_a_hidden_one) {
    probe *a = add(0, 0, 20, 10, 'A');
    probe *b = add(30, 0, 20, 10, 'B');
    probe *h = add(0, 12, 20, 10, 'H');
    hide(h);
    probe *locked = add(60, 12, 10, 5, 'L');
    locked->flags = static_cast<uint16_t>(locked->flags & ~widget::enabled);
    wm_active = a;
    log.clear();
    console.press(35, 5)
        .then([&] {
            EXPECT_EQ(wm_active, b);
            EXPECT_EQ(log, (std::vector<std::string>{"blur A", "focus B"}));
            EXPECT_EQ(console.char_at(35, 5), 'B');
            EXPECT_EQ(console.char_at(25, 5), ':'); // the whole screen was repainted
            EXPECT_TRUE(b->mice.empty());           // the activating press is not delivered
        })
        .release(35, 5)
        .press(75, 3) // outside every window, then the release on a
        .release(5, 5)
        .then([&] { EXPECT_EQ(wm_active, a); })
        .press(5, 15) // the hidden window
        .release(5, 15)
        .press(75, 20) // outside every window
        .release(75, 20)
        .press(62, 14) // a window that may not take the focus
        .then([&] {
            EXPECT_EQ(wm_active, a);
            EXPECT_TRUE(h->mice.empty());
            wm_quit = 1;
        })
        .release(62, 14);
    wm_run();
}

// A drag ends where it is let go: the window that took the press gets the
// drags and the release wherever they are, and another window under the
// release is not activated. A window gone since gets nothing, nor anyone
// in its place.
TEST_F(wm_test, the_drags_and_the_release_after_a_press_go_to_the_window_that_took_it) {
    probe *a = add(0, 0, 20, 10, 'A');
    probe *b = add(30, 0, 20, 10, 'B');
    for (probe *took : {b, a}) {
        SCOPED_TRACE(took == b ? "the active window" : "a window the press activated");
        probe *other = took == b ? a : b;
        took->mice.clear();
        other->mice.clear();
        int16_t inside = took->x + 5, elsewhere = other->x + 5;
        wm_dispatch_mouse(at(inside, 5, MOUSE_PRESS));
        ASSERT_EQ(wm_active, took);
        EXPECT_EQ(wm_dispatch_mouse(at(60, 20, MOUSE_DRAG)), RESULT_IGNORED); // no window there
        EXPECT_EQ(wm_dispatch_mouse(at(elsewhere, 5, MOUSE_DRAG)), RESULT_IGNORED);
        EXPECT_EQ(wm_dispatch_mouse(at(elsewhere, 5, MOUSE_RELEASE)), RESULT_IGNORED);
        EXPECT_EQ(wm_active, took);
        std::vector<uint8_t> kinds;
        for (const auto &m : took->mice)
            kinds.push_back(m.kind);
        std::vector<uint8_t> expected = {MOUSE_DRAG, MOUSE_DRAG, MOUSE_RELEASE};
        if (took == b)
            expected.insert(expected.begin(), MOUSE_PRESS);
        EXPECT_EQ(kinds, expected);
        EXPECT_TRUE(other->mice.empty());
    }
    // The release of a press outside every window activates the window under it.
    wm_dispatch_mouse(at(60, 20, MOUSE_PRESS));
    wm_dispatch_mouse(at(35, 5, MOUSE_RELEASE));
    EXPECT_EQ(wm_active, b);
    // The window that took the press leaves: its release reaches nobody.
    wm_dispatch_mouse(at(35, 5, MOUSE_PRESS));
    wm_remove(b);
    ASSERT_EQ(wm_active, a);
    EXPECT_EQ(wm_dispatch_mouse(at(5, 5, MOUSE_RELEASE)), RESULT_IGNORED);
    EXPECT_EQ(a->mice.size(), 3u);
    delete b;
}

TEST_F(wm_test, a_press_where_windows_overlap_activates_the_one_on_top) {
    add(0, 0, 20, 10, 'A');
    probe *b = add(10, 5, 20, 10, 'B');
    add(50, 0, 10, 10, 'C');
    wm_redraw_all(nullptr);
    ASSERT_EQ(console.char_at(15, 7), 'B');
    EXPECT_EQ(wm_dispatch_mouse(at(15, 7, MOUSE_PRESS)), RESULT_HANDLED);
    EXPECT_EQ(wm_active, b);
}

TEST_F(wm_test, every_event_inside_the_active_window_reaches_it_outside_only_clicks_count) {
    probe *a = add(10, 5, 20, 10, 'A');
    a->mouse_result = 31;
    for (uint8_t kind : {MOUSE_MOVE, MOUSE_PRESS, MOUSE_DRAG, MOUSE_RELEASE}) {
        EXPECT_EQ(wm_dispatch_mouse(at(12, 6, kind)), 31);
        EXPECT_EQ(a->mice.back().kind, kind);
        EXPECT_EQ(a->mice.back().x, 12); // screen coordinates: a window's own system
    }
    EXPECT_EQ(wm_dispatch_mouse(at(50, 20, MOUSE_MOVE)), RESULT_IGNORED);
    EXPECT_EQ(wm_dispatch_mouse(at(50, 20, MOUSE_DRAG)), RESULT_IGNORED);
    EXPECT_EQ(wm_dispatch_mouse(at(50, 20, MOUSE_PRESS)), RESULT_IGNORED);
    EXPECT_EQ(a->mice.size(), 4u);
    EXPECT_EQ(console.row_text(20), std::string(80, '?')); // nothing repainted
}

// Window frame handling joins the dispatch through wm_frame: the key and
// mouse hooks before every rule, the frame before the active window's own
// mouse_event and after an activation by click.
TEST_F(wm_test, frame_hooks_come_first_in_the_dispatch) {
    static std::vector<std::string> calls;
    calls.clear();
    probe *a = add(0, 0, 20, 10, 'A');
    probe *b = add(30, 0, 20, 10, 'B');
    wm_frame.key = [](const key_event &k, uint8_t &result) {
        calls.push_back("key");
        result = 11;
        return k.scan == SCAN_F6;
    };
    wm_frame.mouse = [](const mouse_event &m, uint8_t &result) {
        calls.push_back("mouse");
        result = 12;
        return m.kind == MOUSE_DRAG;
    };
    wm_frame.frame_mouse = [](widget *w, const mouse_event &m) -> uint8_t {
        calls.push_back(std::string("frame ") + (w == wm_active ? "active" : "other"));
        return m.y == 0 ? RESULT_HANDLED : RESULT_IGNORED;
    };
    EXPECT_EQ(wm_dispatch_key({0, SCAN_F6}), 11); // taken: no next window
    EXPECT_EQ(wm_active, b);
    EXPECT_EQ(wm_dispatch_mouse(at(35, 5, MOUSE_DRAG)), 12);
    EXPECT_EQ(wm_dispatch_mouse(at(35, 0, MOUSE_PRESS)), RESULT_HANDLED); // the frame's
    EXPECT_TRUE(b->mice.empty());
    wm_dispatch_mouse(at(35, 5, MOUSE_PRESS));
    EXPECT_EQ(b->mice.size(), 1u);
    wm_dispatch_mouse(at(5, 5, MOUSE_PRESS)); // activates a, then its frame sees the press
    EXPECT_EQ(wm_active, a);
    EXPECT_EQ(calls, (std::vector<std::string>{"key", "mouse", "mouse", "frame active", "mouse",
                                               "frame active", "mouse", "frame active"}));
    wm_frame = {nullptr, nullptr, nullptr};
}

TEST_F(wm_test, removing_windows_activates_the_last_and_the_last_removal_ends_the_loop) {
    probe *a = add(0, 0, 10, 5, 'A');
    probe *b = add(20, 0, 10, 5, 'B');
    probe *c = add(40, 0, 10, 5, 'C');
    wm_remove(c);
    EXPECT_EQ(wm_active, b);
    EXPECT_FALSE(c->has_focus());
    EXPECT_EQ(console.char_at(20, 0), 'B');
    EXPECT_EQ(console.char_at(40, 0), ':');
    probe stranger(0, 0, 1, 1);
    wm_remove(&stranger); // not registered: nothing changes
    EXPECT_EQ(wm_active, b);
    wm_remove(a); // not the active one: the last one stays active
    EXPECT_EQ(wm_active, b);
    EXPECT_EQ(wm_windows.count, 1);
    EXPECT_EQ(wm_quit, 0);
    console.key("q").then([&] { wm_remove(b); }).key("x");
    wm_run();
    EXPECT_EQ(wm_quit, 3);
    EXPECT_EQ(wm_windows.count, 0);
    EXPECT_EQ(b->keys.size(), 1u); // the loop ended before the second key
    // Removed windows went back to their owner: nobody destroyed them.
    EXPECT_EQ(std::count(log.begin(), log.end(), "~A"), 0);
    delete a;
    delete b;
    delete c;
}

// The window that was active loses the focus when another becomes active,
// also when the window taken out was not the active one.
TEST_F(wm_test, removing_an_inactive_window_leaves_one_focused_window) {
    probe *a = add(0, 0, 10, 5, 'A');
    probe *b = add(20, 0, 10, 5, 'B');
    probe *c = add(40, 0, 10, 5, 'C');
    wm_next_window(); // a active, c last in the list
    log.clear();
    wm_remove(b);
    EXPECT_EQ(wm_active, c);
    EXPECT_EQ(log, (std::vector<std::string>{"blur A", "focus C"}));
    EXPECT_FALSE(a->has_focus());
    delete b;
}

TEST_F(wm_test, with_every_window_hidden_the_first_stays_active_without_focus) {
    probe *a = add(0, 0, 10, 5, 'A');
    probe *b = add(20, 0, 10, 5, 'B');
    hide(a);
    hide(b);
    log.clear();
    wm_pick_active();
    EXPECT_EQ(wm_active, a);
    EXPECT_TRUE(log.empty());
    b->flags |= widget::visible;
    wm_pick_active();
    EXPECT_EQ(wm_active, b);
    EXPECT_EQ(log, std::vector<std::string>{"focus B"});
}

// A window that takes itself out of the manager when it is destroyed.
class self_removing : public probe {
  public:
    using probe::probe;
    ~self_removing() override {
        was_listed = was_listed || std::find(wm_windows.items, wm_windows.items + wm_windows.count,
                                             this) != wm_windows.items + wm_windows.count;
        wm_remove(this);
    }
    static bool was_listed;
};
bool self_removing::was_listed = false;

TEST_F(wm_test, closing_all_takes_each_window_out_before_destroying_it) {
    self_removing::was_listed = false;
    for (char fill : {'A', 'B', 'C'}) {
        wm_add(new self_removing(0, 0, 10, 5, fill, &log));
    }
    log.clear();
    wm_close_all();
    EXPECT_EQ(log, (std::vector<std::string>{"~A", "~B", "~C"}));
    EXPECT_FALSE(self_removing::was_listed);
    EXPECT_EQ(wm_windows.count, 0);
    EXPECT_EQ(wm_active, nullptr);
}

TEST_F(wm_test, an_empty_list_ends_the_main_loop_at_once) {
    wm_run();
    EXPECT_EQ(console.idle_calls(), 0);
}

TEST_F(wm_test, escape_ends_a_modal_loop_with_254_before_the_widget_sees_it) {
    probe modal(0, 0, 10, 5, 'M', &log);
    modal.key_result = 99; // it would handle Escape itself
    console.key("Esc");
    EXPECT_EQ(wm_run_modal(&modal), RESULT_ESCAPE);
    EXPECT_TRUE(modal.keys.empty());
    EXPECT_EQ(log, std::vector<std::string>{"focus M"});
}

// A widget that answers its keys from a list of results.
class scripted_results : public probe {
  public:
    scripted_results(std::vector<uint8_t> results) : probe(0, 0, 5, 5), results_(results) {}
    uint8_t key_event(const struct key_event &k) override {
        probe::key_event(k);
        uint8_t r = results_.front();
        results_.erase(results_.begin());
        return r;
    }

  private:
    std::vector<uint8_t> results_;
};

TEST_F(wm_test, any_result_but_0_and_255_ends_a_modal_loop) {
    for (uint8_t last : {uint8_t(RESULT_OK), uint8_t(RESULT_CANCEL), uint8_t(1), uint8_t(77)}) {
        scripted_results modal({RESULT_IGNORED, RESULT_HANDLED, last});
        console.type("abc");
        EXPECT_EQ(wm_run_modal(&modal), last);
        EXPECT_EQ(modal.keys.size(), 3u);
        EXPECT_TRUE(modal.has_focus()); // not blurred on return
    }
    probe clicked(50, 20, 5, 5, 'P');
    clicked.mouse_result = 12;
    console.press(2, 2); // far from the widget: it gets the event all the same
    EXPECT_EQ(wm_run_modal(&clicked), 12);
    EXPECT_EQ(clicked.mice.back().x, 2);
}

TEST_F(wm_test, modal_loops_hear_no_window_manager_keys) {
    probe *w = add(0, 0, 10, 5, 'W');
    add(20, 0, 10, 5, 'X');
    probe modal(0, 0, 5, 5, 'M');
    modal.key_result = 0;
    console.key("F6").then([&] { modal.key_result = 5; }).key("x");
    EXPECT_EQ(wm_run_modal(&modal), 5);
    EXPECT_NE(wm_active, w);
    EXPECT_EQ(modal.keys.size(), 2u);
}

// A widget that shows the hardware cursor at its own cell while it has the
// focus, as a text field does.
class cursor_probe : public probe {
  public:
    using probe::probe;
    uint8_t key_event(const struct key_event &k) override {
        if (on_key) {
            on_key();
        }
        return probe::key_event(k);
    }
    void focus() override {
        probe::focus();
        int16_t sx, sy;
        screen_position(sx, sy);
        cursor_block();
        cursor_move(sx, sy);
    }
    void blur() override {
        probe::blur();
        cursor_hide();
    }
    std::function<void()> on_key; // run for every key, before it is answered
};

// A window holding one cursor_probe at (1, 1) of its interior.
window *window_with_field(int16_t x, int16_t y) {
    auto *win = new window(x, y, 20, 6);
    win->add(new cursor_probe(1, 1, 5, 1, 'e'));
    return win;
}

cursor_probe *field_of(window *win) {
    return static_cast<cursor_probe *>(win->child(0));
}

TEST_F(wm_test, a_modal_loop_that_ends_hides_the_cursor_its_widget_showed) {
    probe *back = add(0, 0, 80, 25, 'B'); // the active window shows no cursor
    // Escape ends the loop in the loop itself; x reaches the field, which ends it.
    for (const char *end : {"Esc", "x"}) {
        window *dialog = window_with_field(10, 5);
        field_of(dialog)->key_result = 77;
        console
            .then([&] {
                EXPECT_TRUE(console.cursor_visible()) << end;
                EXPECT_EQ(console.cursor_column(), 12) << end;
                EXPECT_EQ(console.cursor_row(), 7) << end;
            })
            .key(end);
        wm_run_modal(dialog);
        EXPECT_FALSE(console.cursor_visible()) << end;
        EXPECT_TRUE(back->has_focus()) << end;
        delete dialog;
    }
}

TEST_F(wm_test, after_a_modal_loop_the_widget_with_the_focus_shows_its_cursor_again) {
    window *outer = window_with_field(30, 10); // its field sits at (32, 12)
    wm_add(outer);
    ASSERT_TRUE(console.cursor_visible());
    probe plain(0, 0, 5, 5, 'P'); // a modal widget without a cursor
    console.then([&] { EXPECT_FALSE(console.cursor_visible()); }).key("Esc");
    wm_run_modal(&plain);
    EXPECT_TRUE(console.cursor_visible());
    EXPECT_EQ(console.cursor_column(), 32);
    EXPECT_EQ(console.cursor_row(), 12);

    // Nested loops: each gives the cursor back to the loop around it. A key
    // in the first loop's field opens the second loop.
    window *first = window_with_field(2, 2), *second = window_with_field(40, 2);
    field_of(first)->on_key = [&] {
        wm_run_modal(second);
        EXPECT_TRUE(console.cursor_visible());
        EXPECT_EQ(console.cursor_column(), 4);
        EXPECT_EQ(console.cursor_row(), 4);
    };
    console.then([&] { EXPECT_EQ(console.cursor_column(), 4); })
        .key("n")
        .then([&] { EXPECT_EQ(console.cursor_column(), 42); })
        .key("Esc")
        .key("Esc");
    wm_run_modal(first);
    EXPECT_EQ(console.cursor_column(), 32);
    EXPECT_EQ(console.cursor_row(), 12);
    delete first;
    delete second;
}

// A window that checks, while it is drawn in a full repaint, that the
// visible screen still shows what it showed before the repaint began.
class watched_window : public window {
  public:
    watched_window(int16_t x, int16_t y, int16_t w, int16_t h, scripted_console &c,
                   const std::vector<std::string> *before)
        : window(x, y, w, h), console_(c), before_(before) {}
    void draw() override {
        if (before_ != nullptr && !before_->empty()) {
            screen_untouched = screen_untouched && console_.screen_text() == *before_;
            pointer_hidden = pointer_hidden && !console_.pointer_shown();
        }
        window::draw();
    }
    void set_damage(uint16_t bits) override {
        damages.push_back(bits);
        window::set_damage(bits);
    }
    bool screen_untouched = true, pointer_hidden = true;
    std::vector<uint16_t> damages;

  private:
    scripted_console &console_;
    const std::vector<std::string> *before_;
};

TEST_F(wm_test, a_full_repaint_is_composed_and_shown_in_one_copy) {
    std::vector<std::string> before;
    auto *back = new watched_window(5, 3, 30, 10, console, &before);
    auto *front = new watched_window(20, 6, 30, 10, console, &before);
    auto *hidden = new watched_window(0, 0, 80, 25, console, &before);
    back->add(new probe(0, 0, 5, 2, 'b'));
    front->add(new probe(0, 0, 5, 2, 'f'));
    wm_add(hidden);
    hide(hidden);
    wm_add(back);
    wm_add(front);
    pointer_show();
    wm_redraw_all(back); // back over front now
    before = console.screen_text();
    ASSERT_EQ(console.char_at(21, 7), ' ');
    wm_redraw_all(nullptr); // front, the active one, on top again
    EXPECT_TRUE(back->screen_untouched);
    EXPECT_TRUE(front->screen_untouched);
    EXPECT_TRUE(back->pointer_hidden);
    EXPECT_TRUE(console.pointer_shown());
    EXPECT_EQ(console.char_at(6, 4), 'b');
    EXPECT_EQ(console.char_at(21, 7), 'f');
    EXPECT_EQ(console.char_at(34, 12), ' '); // back's corner lies under front now
    EXPECT_EQ(console.char_at(0, 0), ':');
    EXPECT_EQ(back->damages, (std::vector<uint16_t>{0, 1, 0})); // on top first, then behind
    EXPECT_EQ(front->damages, (std::vector<uint16_t>{1, 0, 0}));
    EXPECT_TRUE(hidden->damages.empty());
}

TEST_F(wm_test, redrawing_one_widget_clips_it_to_every_ancestor) {
    window *outer = new window(0, 0, 30, 10); // interior columns 1..28
    outer->wflags = window::border;
    group *inner = new group(25, 1, 10, 5); // at (26, 2), interior (27, 3) .. (34, 5)
    probe *p = new probe(0, 0, 20, 20, '#');
    outer->add(inner);
    inner->add(p);
    wm_add(outer);
    screen_fill('.', 7, 0);
    p->set_damage(4);
    wm_redraw(p);
    EXPECT_EQ(console.text_at(25, 3, 6), "..##..");
    EXPECT_EQ(console.text_at(25, 4, 6), "..##..");
    EXPECT_EQ(console.text_at(25, 5, 6), "..##..");
    EXPECT_EQ(console.text_at(25, 6, 6), "......");
    EXPECT_EQ(console.text_at(25, 2, 6), "......");
    EXPECT_EQ(p->damage, 0);
    rect clip;
    clip_current(clip);
    EXPECT_TRUE(rect_equal(clip, rect{0, 0, 80, 25})); // stacks popped
    int16_t ox = 0, oy = 0;
    origin_to_screen(ox, oy);
    EXPECT_EQ(ox + oy, 0);
}

TEST_F(wm_test, hidden_widgets_and_widgets_of_hidden_windows_are_not_redrawn) {
    window *win = new window(0, 0, 30, 10);
    probe *p = new probe(0, 0, 5, 1, '#');
    win->add(p);
    wm_add(win);
    screen_fill('.', 7, 0);
    hide(p);
    wm_redraw(p);
    EXPECT_EQ(p->draws, 0);
    p->flags |= widget::visible;
    hide(win);
    wm_redraw(p);
    EXPECT_EQ(p->draws, 0);
    EXPECT_EQ(console.char_at(1, 1), '.');
    win->flags |= widget::visible;
    wm_redraw(win); // a top-level window draws itself as it is
    EXPECT_EQ(console.char_at(1, 1), '#');
}

TEST_F(wm_test, base_close_hides_a_widget_that_is_not_removed_by_closing) {
    probe *keeper = add(10, 5, 10, 5, 'K');
    keeper->flags = static_cast<uint16_t>(keeper->flags & ~widget::close_removes);
    wm_redraw_all(nullptr);
    ASSERT_EQ(console.char_at(12, 7), 'K');
    EXPECT_FALSE(keeper->close(false));
    EXPECT_FALSE(keeper->flags & widget::visible);
    EXPECT_EQ(console.char_at(12, 7), ':'); // repainted without it
    EXPECT_FALSE(keeper->close(false));     // already hidden: no repaint
    EXPECT_TRUE(keeper->close(true));
    EXPECT_EQ(keeper->draws, 1);
}

TEST(wm_start, start_up_takes_over_the_screen_the_mouse_and_critical_errors) {
    temp_drives drives(1);
    drives.write("C:\\quartz.ini", "[desktop]\nfill=\xb0\n");
    scripted_console console;
    ASSERT_EQ(wm_init(), 0);
    EXPECT_EQ(pc_video().mode, 3);
    EXPECT_FALSE(console.cursor_visible());
    EXPECT_EQ(console.char_at(0, 0), 0xB0);
    EXPECT_EQ(console.char_at(79, 24), 0xB0);
    EXPECT_EQ(mouse_present, 1);
    EXPECT_TRUE(console.pointer_shown());
    EXPECT_EQ(dos_critical_error_handler(), &critical_error_handler);
    EXPECT_EQ(wm_windows.count, 0);
    EXPECT_EQ(wm_active, nullptr);
    wm_shutdown();
    EXPECT_EQ(mouse_present, 0);
    EXPECT_FALSE(console.pointer_shown());
}

TEST(wm_start, a_monochrome_display_is_refused_after_the_skin_was_read) {
    temp_drives drives(1);
    drives.write("C:\\quartz.ini", "[desktop]\nfill=\xb0\n");
    pc_config mono;
    mono.adapter = 1;
    mono.video_mode = 7;
    scripted_console console(mono);
    dos_harderr(nullptr);
    EXPECT_EQ(wm_init(), 1);
    EXPECT_EQ(skin_desktop.fill, 0xB0);
    EXPECT_EQ(pc_video().mode, 7);
    EXPECT_FALSE(console.display_owned());
    EXPECT_EQ(mouse_present, 0);
    EXPECT_EQ(dos_critical_error_handler(), nullptr);
}

TEST(wm_start, drives_are_the_letters_dos_accepts_less_the_missing_floppies) {
    struct {
        int8_t floppies;
        uint8_t a, b;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}};
    for (auto c : cases) {
        temp_drives drives(2);
        std::string map = "A=" + drives.root(0) + ";B=" + drives.root(1) + ";C=" + drives.root(0) +
                          ";E=" + drives.root(1);
        ASSERT_EQ(dos_map_drives(map.c_str()), 0);
        pc_config config;
        config.floppies = c.floppies;
        scripted_console console(config);
        ASSERT_EQ(wm_init(), 0);
        EXPECT_EQ(drive_valid[0], c.a) << int(c.floppies);
        EXPECT_EQ(drive_valid[1], c.b) << int(c.floppies);
        EXPECT_EQ(drive_valid[2], 1);
        EXPECT_EQ(drive_valid[3], 0);
        EXPECT_EQ(drive_valid[4], 1);
        EXPECT_EQ(drive_valid[25], 0);
        wm_shutdown();
    }
}

TEST(wm_stop, shutdown_restores_the_mode_and_the_start_up_directory) {
    temp_drives drives(2);
    drives.make_dir("C:\\work");
    drives.make_dir("C:\\elsewhere");
    ASSERT_EQ(dos_chdir("C:\\work"), 0);
    pc_config config;
    config.video_mode = 1;
    scripted_console console(config);
    ASSERT_EQ(wm_init(), 0);
    EXPECT_EQ(pc_video().mode, 3);
    ASSERT_EQ(dos_chdir("C:\\elsewhere"), 0);
    dos_setdrive(4);
    clip_push(rect{1, 1, 1, 1});
    origin_push();
    origin_translate(5, 5);
    wm_shutdown();
    EXPECT_EQ(pc_video().mode, 1);
    char cwd[DOS_MAX_PATH];
    ASSERT_NE(dos_getdcwd(3, cwd, sizeof cwd), nullptr);
    EXPECT_STREQ(cwd, "C:\\work");
    EXPECT_EQ(dos_getdrive(), 4u); // the drive itself is not changed back
    rect clip;
    clip_current(clip);
    EXPECT_TRUE(rect_equal(clip, rect{0, 0, screen_cols, screen_rows}));
    int16_t ox = 0, oy = 0;
    origin_to_screen(ox, oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
}

// A start-up directory longer than DOS allows is not restored at all: a
// path cut to fit could name another directory.
TEST(wm_stop, a_start_up_directory_too_long_to_keep_is_left_alone) {
    temp_drives drives(1);
    std::string deep = "C:\\" + std::string(100, 'a');
    drives.make_dir(deep);
    deep += "\\" + std::string(60, 'b');
    drives.make_dir(deep);
    drives.make_dir("C:\\elsewhere");
    ASSERT_EQ(dos_chdir(deep.c_str()), 0);
    scripted_console console;
    ASSERT_EQ(wm_init(), 0);
    ASSERT_EQ(dos_chdir("C:\\elsewhere"), 0);
    wm_shutdown();
    char cwd[DOS_MAX_PATH];
    ASSERT_NE(dos_getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_STREQ(cwd, "C:\\elsewhere");
}

TEST(critical_errors, every_critical_error_fails_the_call) {
    for (unsigned error : {0u, 2u, 0x0Cu}) {
        EXPECT_EQ(critical_error_handler(0x8000, error, nullptr), DOS_HARDERR_FAIL);
    }
}

} // namespace
