// The mouse driver interface: detection, the handler ring, classification.
#include <gtest/gtest.h>

#include "mouse.h"
#include "platform/scripted_console.h"

namespace {

// Runs the mouse interface against an emulated PC: a scripted_console supplies the driver,
// mouse_install hooks the handler into it, and mouse_now, wheel_now or pc_mouse_input make the
// driver report. The handler classifies a report by comparing it with the previous one and puts
// the event in a ring, which next_event reads back oldest first. The last report is program state
// that outlives a console, so one machine can affect the next unless installation resets it. The
// console is declared before the uninstalling guard, so the driver still exists when the guard
// runs.
pc_config with_mouse(pc_mouse mouse) {
    pc_config config;
    config.mouse = mouse;
    return config;
}

// The handler is the program's one: a case gives it back to the driver when
// it ends, however it ends, so the next case starts with none installed.
struct uninstalled_at_end {
    // Also runs in cases that have already uninstalled by themselves, so a second mouse_uninstall
    // in a row has to be harmless.
    ~uninstalled_at_end() { mouse_uninstall(); }
};

// Takes exactly one event from the ring. An empty ring fails the check but does not stop the case:
// gtest's ASSERT macros need a void function, and this one returns a value.
mouse_event next_event() {
    mouse_event m{-1, -1, 99};
    EXPECT_NE(mouse_poll(&m), 0);
    return m;
}

TEST(mouse_detect, only_a_driver_that_answers_counts) {
    struct {
        pc_mouse mouse;
        int detected;
    } cases[] = {{pc_mouse::absent, -1},
                 {pc_mouse::iret_stub, -1},
                 {pc_mouse::no_answer, -1},
                 {pc_mouse::driver, 0}};
    for (auto c : cases) {
        scripted_console console(with_mouse(c.mouse));
        uninstalled_at_end uninstalled;
        EXPECT_EQ(mouse_detect(), c.detected);
        // Installation must agree with detection for the three machines without a working driver
        // too, whatever nonzero value it fails with.
        EXPECT_EQ(mouse_install() == 0, c.detected == 0);
        EXPECT_EQ(mouse_present, c.detected == 0 ? 1 : 0);
        // Called after failed installations as well, where it must leave mouse_present at 0.
        mouse_uninstall();
        EXPECT_EQ(mouse_present, 0);
    }
}

TEST(mouse_pointer, show_and_hide_nest_and_do_nothing_without_a_driver) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    pointer_show(); // not installed: nothing
    EXPECT_FALSE(console.pointer_shown());
    ASSERT_EQ(mouse_install(), 0);
    pointer_show();
    EXPECT_TRUE(console.pointer_shown());
    // Hides are counted: two are outstanding here, the next show leaves one, so the pointer stays
    // hidden until the second show.
    pointer_hide();
    pointer_hide();
    pointer_show();
    EXPECT_FALSE(console.pointer_shown());
    pointer_show();
    EXPECT_TRUE(console.pointer_shown());
    // The pointer is showing at this point, so uninstalling has to take it off the screen itself.
    mouse_uninstall();
    EXPECT_FALSE(console.pointer_shown());
}

TEST(mouse_events, a_left_click_gives_press_and_release) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    console.mouse_now(10, 5, MOUSE_LEFT);
    console.mouse_now(10, 5, 0);
    mouse_event press = next_event();
    EXPECT_EQ(press.kind, MOUSE_PRESS);
    EXPECT_EQ(press.x, 10);
    EXPECT_EQ(press.y, 5);
    EXPECT_EQ(next_event().kind, MOUSE_RELEASE);
    // A third poll finds nothing, so the click made two events and no extra move.
    mouse_event none;
    EXPECT_EQ(mouse_poll(&none), 0);
}

TEST(mouse_events, a_right_release_shows_only_with_the_next_move) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    console.mouse_now(3, 3, MOUSE_RIGHT);
    console.mouse_now(3, 3, 0);
    EXPECT_EQ(next_event().kind, MOUSE_PRESS);
    mouse_event none;
    EXPECT_EQ(mouse_poll(&none), 0);
    // No button is down in this report, yet it becomes a release and not a move, because the last
    // report the handler heard still had the right button held.
    console.mouse_now(4, 3, 0);
    EXPECT_EQ(next_event().kind, MOUSE_RELEASE);
}

TEST(mouse_events, moving_with_a_button_drags) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    console.mouse_now(1, 1, 0);
    console.mouse_now(1, 1, MOUSE_LEFT);
    console.mouse_now(2, 1, MOUSE_LEFT);
    console.mouse_now(2, 1, MOUSE_LEFT | MOUSE_RIGHT);
    EXPECT_EQ(next_event().kind, MOUSE_MOVE);
    EXPECT_EQ(next_event().kind, MOUSE_PRESS);
    EXPECT_EQ(next_event().kind, MOUSE_DRAG);
    EXPECT_EQ(next_event().kind, MOUSE_DRAG); // second button while the first is held
}

TEST(mouse_events, pixels_become_cells) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    // Goes to the driver in pixels, where mouse_now takes cells. Cells are 8 pixels wide and high
    // and the division rounds down: 639 / 8 gives 79 and 199 / 8 gives 24, the last cell of an 80
    // x 25 screen.
    pc_mouse_input(639, 199, 0);
    mouse_event m = next_event();
    EXPECT_EQ(m.x, 79);
    EXPECT_EQ(m.y, 24);
}

TEST(mouse_events, the_ring_keeps_the_newest_24) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    // 25 moves to columns 1 to 25 are one more than the ring holds. The oldest, column 1, is
    // dropped, so the reading loop starts at column 2.
    for (int i = 0; i < 25; ++i) {
        console.mouse_now(i + 1, 0, 0);
    }
    for (int i = 1; i < 25; ++i) {
        EXPECT_EQ(next_event().x, i + 1);
    }
    mouse_event none;
    EXPECT_EQ(mouse_poll(&none), 0);
}

TEST(mouse_events, reinstalling_empties_the_ring_but_keeps_the_last_report) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    console.mouse_now(1, 1, MOUSE_LEFT);
    EXPECT_EQ(next_event().kind, MOUSE_PRESS);
    // Left unread on purpose: this is the event that reinstalling has to discard.
    console.mouse_now(2, 1, MOUSE_LEFT);
    mouse_uninstall();
    ASSERT_EQ(mouse_install(), 0);
    mouse_event none;
    EXPECT_EQ(mouse_poll(&none), 0);
    // The button has been down since before the reinstallation, so this is a drag; a forgotten
    // last report would make it a second press.
    console.mouse_now(3, 1, MOUSE_LEFT);
    EXPECT_EQ(next_event().kind, MOUSE_DRAG);
}

// A button let go or pressed while the handler was out (a command ran, or
// the program had not started yet) was never reported to it: the first
// report after the installation is classified against what the driver
// holds then, not against the last report heard before.
TEST(mouse_events, buttons_changed_while_not_installed_count_from_the_installation) {
    // The handler hears before and after; meanwhile reaches only the driver, between the two
    // installations.
    struct {
        const char *what;
        uint16_t before, meanwhile, after;
        uint8_t expected;
    } cases[] = {
        {"let go unheard, then a click", MOUSE_LEFT, 0, MOUSE_LEFT, MOUSE_PRESS},
        {"let go unheard, then a move", MOUSE_LEFT, 0, 0, MOUSE_MOVE},
        {"pressed unheard and held", 0, MOUSE_LEFT, MOUSE_LEFT, MOUSE_DRAG},
        {"pressed unheard, then let go", 0, MOUSE_RIGHT, 0, MOUSE_RELEASE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scripted_console console;
        uninstalled_at_end uninstalled;
        ASSERT_EQ(mouse_install(), 0);
        console.mouse_now(1, 1, c.before);
        next_event();
        mouse_uninstall();
        console.mouse_now(2, 1, c.meanwhile);
        ASSERT_EQ(mouse_install(), 0);
        // In the first row the last report heard had the left button down, which alone would
        // suggest a drag; the driver held no button at installation, so it is a press.
        console.mouse_now(3, 1, c.after);
        EXPECT_EQ(next_event().kind, c.expected);
    }
    // A program started afresh in the same process, on a machine whose
    // buttons are up, sees its first press as a press.
    {
        scripted_console earlier;
        uninstalled_at_end uninstalled;
        ASSERT_EQ(mouse_install(), 0);
        earlier.mouse_now(1, 1, MOUSE_LEFT);
        next_event(); // the earlier run ended with the button down
    }
    // The state left by the earlier run says the left button is down. Installing on this new
    // machine must replace it, or the press below would come out as a drag.
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    console.mouse_now(4, 1, MOUSE_LEFT);
    EXPECT_EQ(next_event().kind, MOUSE_PRESS);
}

TEST(mouse_events, wheel_notches_become_wheel_events_between_the_others) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    EXPECT_EQ(mouse_wheel, 1);
    console.mouse_now(4, 2, MOUSE_LEFT);
    console.wheel_now(4, 2, +1);
    // Must give one wheel event at the new position, with no drag before it although the left
    // button is held.
    console.wheel_now(7, 3, -2); // moved and turned: one report
    console.mouse_now(7, 3, MOUSE_LEFT);
    console.mouse_now(8, 3, MOUSE_LEFT);
    EXPECT_EQ(next_event().kind, MOUSE_PRESS);
    mouse_event down = next_event();
    EXPECT_EQ(down.kind, MOUSE_WHEEL);
    EXPECT_EQ(down.wheel, 1);
    EXPECT_EQ(down.x, 4);
    mouse_event up = next_event();
    EXPECT_EQ(up.kind, MOUSE_WHEEL);
    EXPECT_EQ(up.wheel, -2);
    EXPECT_EQ(up.x, 7);
    EXPECT_EQ(up.y, 3);
    mouse_event drag = next_event(); // the button is still held: no new press
    EXPECT_EQ(drag.kind, MOUSE_DRAG);
    // The count of -2 belongs to the event before and must not carry over into this one.
    EXPECT_EQ(drag.wheel, 0);
    mouse_uninstall();
    EXPECT_EQ(mouse_wheel, 0);
}

TEST(mouse_events, without_the_wheel_extension_the_handler_hears_the_classic_reports) {
    pc_config config;
    config.wheel = false;
    scripted_console console(config);
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    EXPECT_EQ(mouse_wheel, 0);
    console.wheel_now(4, 2, +1);
    // The first event read is this press, so the wheel turn before it left nothing in the ring.
    // Pressing at a new position is a single event, with no separate move.
    console.mouse_now(5, 2, MOUSE_LEFT);
    mouse_event press = next_event();
    EXPECT_EQ(press.kind, MOUSE_PRESS);
    EXPECT_EQ(press.x, 5);
    mouse_event none;
    EXPECT_EQ(mouse_poll(&none), 0);
}

TEST(mouse_events, after_uninstall_reports_no_longer_reach_the_ring) {
    scripted_console console;
    uninstalled_at_end uninstalled;
    ASSERT_EQ(mouse_install(), 0);
    mouse_uninstall();
    console.mouse_now(6, 5, MOUSE_LEFT);
    // Filled with ones so that the zeroing checked below can be seen.
    mouse_report r{1, 1, 1};
    EXPECT_EQ(mouse_read_event(&r), 0);
    EXPECT_EQ(r.buttons, 0); // the report is zeroed
    EXPECT_EQ(r.x, 0);
}

} // namespace
