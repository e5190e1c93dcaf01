// The keyboard and the merged event source.
#include <gtest/gtest.h>

#include "keyboard.h"
#include "mouse.h"
#include "platform/scripted_console.h"

namespace {

// Feeds a simulated console with keys and mouse input, then checks what keyboard_poll and
// event_wait hand back and in which order. A pushed-back key is served before anything the console
// holds. Input given through key_now or mouse_now is ready at once, whereas scripted steps arrive
// only as event_wait yields, which idle_calls counts. Each console belongs to one test or one
// case, so input does not carry over.
TEST(keyboard, pushed_back_key_comes_before_bios_and_mouse) {
    scripted_console console;
    ASSERT_EQ(mouse_install(), 0);
    console.key_now("a");
    console.mouse_now(1, 1, MOUSE_LEFT);
    keyboard_push_back(key_event{0, 0x4B});
    event e;
    event_wait(&e);
    EXPECT_EQ(e.type, EVENT_KEY);
    EXPECT_EQ(e.key.scan, 0x4B);
    event_wait(&e);
    EXPECT_EQ(e.type, EVENT_KEY);
    EXPECT_EQ(e.key.ascii, 'a');
    event_wait(&e);
    EXPECT_EQ(e.type, EVENT_MOUSE);
    EXPECT_EQ(e.mouse.kind, MOUSE_PRESS);
}

TEST(keyboard, a_second_push_back_replaces_the_first) {
    scripted_console console;
    keyboard_push_back(key_event{0, 0x4B});
    keyboard_push_back(key_event{0, 0x4D});
    key_event k;
    ASSERT_NE(keyboard_poll(&k), 0);
    EXPECT_EQ(k.scan, 0x4D);
    // Zero here shows that push-back is a single slot and not a queue: 0x4B was overwritten, not
    // kept behind 0x4D.
    EXPECT_EQ(keyboard_poll(&k), 0);
}

TEST(keyboard, keys_give_their_bios_pairs) {
    struct {
        const char *name;
        // Keys without a character give ascii 0 and are told apart by scan alone. Ctrl+C gives the
        // letter's code less 0x40: 0x43 - 0x40 = 0x03.
        uint8_t ascii, scan;
    } cases[] = {{"Alt+F", 0x00, 0x21}, {"Enter", 0x0D, 0x1C}, {"Esc", 0x1B, 0x01},
                 {"F6", 0x00, 0x40},    {"Alt+=", 0x00, 0x83}, {"Shift+Tab", 0x00, 0x0F},
                 {"E", 0x45, 0x12},     {"Ctrl+C", 0x03, 0x2E}, {"Up", 0x00, 0x48}};
    for (auto c : cases) {
        scripted_console console;
        console.key_now(c.name);
        key_event k;
        ASSERT_NE(keyboard_poll(&k), 0) << c.name;
        EXPECT_EQ(k.ascii, c.ascii) << c.name;
        EXPECT_EQ(k.scan, c.scan) << c.name;
    }
}

TEST(keyboard, event_wait_yields_until_the_script_delivers) {
    scripted_console console;
    ASSERT_EQ(mouse_install(), 0);
    console.move(3, 4).key("x");
    event e;
    event_wait(&e);
    EXPECT_EQ(e.type, EVENT_MOUSE);
    EXPECT_EQ(e.mouse.x, 3);
    EXPECT_EQ(e.mouse.kind, MOUSE_MOVE);
    event_wait(&e);
    EXPECT_EQ(e.type, EVENT_KEY);
    EXPECT_EQ(e.key.ascii, 'x');
    // One yield for each scripted step: the move, then the key.
    EXPECT_EQ(console.idle_calls(), 2);
}

TEST(keyboard, with_no_input_event_wait_keeps_yielding) {
    scripted_console console;
    int waits = 0;
    // The script starts empty, so the handler runs at each yield. Its first 49 runs add nothing
    // and the wait goes on; the 50th queues the key that ends it. Without a handler the same wait
    // throws script_exhausted.
    console.on_exhausted([&] {
        if (++waits == 50) {
            console.key("q");
        }
    });
    event e;
    event_wait(&e);
    EXPECT_EQ(e.key.ascii, 'q');
    EXPECT_EQ(console.idle_calls(), 50);
}

TEST(keyboard, a_script_that_runs_out_ends_the_wait) {
    scripted_console console;
    event e;
    EXPECT_THROW(event_wait(&e), script_exhausted);
}

} // namespace
