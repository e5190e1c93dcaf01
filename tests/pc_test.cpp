// The emulated PC's own services, called as the program calls them: the
// mouse driver's handler calls, the interrupt flag, the video BIOS page and
// blink controls, the idle call and the keyboard type-ahead buffer.
#include <gtest/gtest.h>
#include <vector>

#include "platform/pc.h"
#include "platform/scripted_console.h"

namespace {

struct handler_call {
    uint16_t mask, buttons, x, y;
    bool operator==(const handler_call &) const = default;
};
std::vector<handler_call> calls;

void record(pc_regs &regs) {
    calls.push_back({regs.ax, regs.bx, regs.cx, regs.dx});
}
void other(pc_regs &) {}

uint16_t mouse_call(uint16_t function, uint16_t cx = 0, pc_far_proc proc = nullptr,
                    pc_far_proc *old_proc = nullptr) {
    pc_regs regs;
    regs.ax = function;
    regs.cx = cx;
    regs.far_proc = proc;
    pc_int(0x33, regs);
    if (old_proc != nullptr) {
        *old_proc = regs.far_proc;
    }
    return function == 0x0014 ? regs.cx : regs.ax;
}

TEST(pc_mouse_driver, the_handler_hears_only_what_its_mask_asks_for_and_waits_for_interrupts) {
    scripted_console console;
    calls.clear();
    ASSERT_EQ(mouse_call(0x0000), 0xFFFF);
    mouse_call(0x000C, 0x0002 | 0x0004, other); // left press and release only
    pc_far_proc previous = nullptr;
    EXPECT_EQ(mouse_call(0x0014, 0x0001 | 0x0002 | 0x0008, record, &previous), 0x0006);
    EXPECT_EQ(previous, other);

    pc_mouse_input(80, 16, 0);   // a move
    pc_mouse_input(80, 16, 1);   // left press
    pc_mouse_input(80, 16, 0);   // left release: not asked for
    pc_mouse_input(80, 16, 2);   // right press
    pc_mouse_input(9999, -5, 2); // a move clamped to the screen
    EXPECT_EQ(calls,
              (std::vector<handler_call>{
                  {0x01, 0, 80, 16}, {0x02, 1, 80, 16}, {0x08, 2, 80, 16}, {0x01, 2, 639, 0}}));

    calls.clear();
    pc_disable();
    pc_mouse_input(8, 8, 2);
    pc_mouse_input(16, 8, 3);
    EXPECT_TRUE(calls.empty());
    pc_enable(); // held back calls are made now, in order
    EXPECT_EQ(calls, (std::vector<handler_call>{{0x01, 2, 8, 8}, {0x03, 3, 16, 8}}));

    // Reset forgets the handler.
    calls.clear();
    mouse_call(0x0000);
    pc_mouse_input(24, 24, 0);
    EXPECT_TRUE(calls.empty());
}

// The wheel extension: asked for with 0011h, counted in BH of the state call
// and of handler calls whose mask has bit 7.
TEST(pc_mouse_driver, the_wheel_is_reported_once_the_program_asks_for_it) {
    scripted_console console;
    calls.clear();
    mouse_call(0x0000);
    mouse_call(0x000C, 0x0001 | 0x0080, record);
    pc_mouse_wheel(80, 16, +1); // not asked for yet: nothing counted
    EXPECT_TRUE(calls.empty());

    pc_regs query;
    query.ax = 0x0011;
    pc_int(0x33, query);
    EXPECT_EQ(query.ax, 0x574D);
    EXPECT_EQ(query.cx & 1, 1);
    pc_mouse_wheel(80, 16, +1); // the pointer moved there too
    pc_mouse_input(80, 16, 1);  // a press: not asked for, BH not taken
    pc_mouse_wheel(80, 16, -2);
    EXPECT_EQ(calls, (std::vector<handler_call>{{0x81, 0x0100, 80, 16}, {0x80, 0xFE01, 80, 16}}));

    // A handler that does not ask for the wheel leaves the count to the state call.
    calls.clear();
    mouse_call(0x000C, 0x0001, record);
    pc_mouse_wheel(80, 16, 3);
    pc_mouse_wheel(88, 16, 300); // more than a byte holds: the rest waits
    EXPECT_EQ(calls, (std::vector<handler_call>{{0x01, 0x0001, 88, 16}}));
    pc_regs state;
    state.ax = 0x0003;
    pc_int(0x33, state);
    EXPECT_EQ(state.bx, 0x7F01);
    state.ax = 0x0003;
    pc_int(0x33, state);
    EXPECT_EQ(state.bx, 0x7F01);
    state.ax = 0x0003;
    pc_int(0x33, state);
    EXPECT_EQ(state.bx, 0x3101); // 303 notches in all
    state.ax = 0x0003;
    pc_int(0x33, state);
    EXPECT_EQ(state.bx, 0x0001);

    // A reset turns the wheel off until it is asked for again.
    mouse_call(0x0000);
    mouse_call(0x000C, 0x0080, record);
    calls.clear();
    pc_mouse_wheel(8, 8, 1);
    EXPECT_TRUE(calls.empty());
}

TEST(pc_mouse_driver, a_driver_without_the_wheel_leaves_the_query_unanswered) {
    pc_config config;
    config.wheel = false;
    scripted_console console(config);
    calls.clear();
    mouse_call(0x0000);
    pc_regs query;
    query.ax = 0x0011;
    pc_int(0x33, query);
    EXPECT_EQ(query.ax, 0x0011);
    mouse_call(0x000C, 0x00FF, record);
    pc_mouse_wheel(8, 8, 1);
    EXPECT_TRUE(calls.empty());
}

TEST(pc_mouse_driver, the_pointer_shows_only_when_every_hide_was_undone) {
    scripted_console console;
    mouse_call(0x0000);
    EXPECT_FALSE(pc_pointer().shown);
    mouse_call(0x0001);
    EXPECT_TRUE(pc_pointer().shown);
    mouse_call(0x0001); // a show beyond zero is not counted
    mouse_call(0x0002);
    EXPECT_FALSE(pc_pointer().shown);
    mouse_call(0x0002);
    mouse_call(0x0001);
    EXPECT_FALSE(pc_pointer().shown);
    mouse_call(0x0001);
    EXPECT_TRUE(pc_pointer().shown);
}

TEST(pc_bios, page_blink_idle_and_type_ahead) {
    scripted_console console;
    pc_regs regs;
    regs.ax = 0x0502;
    pc_int(0x10, regs);
    regs.ax = 0x0F00;
    pc_int(0x10, regs);
    EXPECT_EQ(regs.al(), 3);
    EXPECT_EQ(regs.ah(), 80);
    EXPECT_EQ(regs.bh(), 2);
    EXPECT_EQ(pc_video().page, 2);

    EXPECT_TRUE(pc_video().blink);
    regs.ax = 0x1003;
    regs.bx = 0x0000;
    pc_int(0x10, regs);
    EXPECT_FALSE(pc_video().blink);
    regs.ax = 0x1003;
    regs.bx = 0x0001;
    pc_int(0x10, regs);
    EXPECT_TRUE(pc_video().blink);

    console.on_exhausted([] {}); // an idle call with nothing scripted just returns
    int idle_before = console.idle_calls();
    regs.ax = 0x1680;
    pc_int(0x2F, regs);
    EXPECT_EQ(regs.al(), 0);
    EXPECT_EQ(console.idle_calls(), idle_before + 1);

    // The BIOS buffer holds 15 keys; they come out in the order typed.
    int stored = 0;
    while (pc_keyboard_put(static_cast<uint8_t>('a' + stored), 0x1E)) {
        ++stored;
    }
    EXPECT_EQ(stored, 15);
    EXPECT_TRUE(pc_keyboard_full());
    for (int i = 0; i < stored; ++i) {
        regs.ax = 0x0000;
        pc_int(0x16, regs);
        EXPECT_EQ(regs.al(), 'a' + i);
    }
    regs.ax = 0x0100;
    regs.flags = 0;
    pc_int(0x16, regs);
    EXPECT_TRUE(regs.flags & PC_FLAG_ZERO);
}

} // namespace
