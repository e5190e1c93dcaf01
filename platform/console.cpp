/*
 * Keeps the one console the emulated PC runs on, powering up its machine on attachment and falling
 * back to the terminal console on first use, and supplies a time-of-day clock and a release of
 * held mouse buttons.
 */
#include "platform/console.h"

#include <ctime>

#include "platform/pc.h"
#include "platform/terminal_console.h"

namespace {

pc_console *attached = nullptr;

} // namespace

// The local time of a second is worked out once: a long copy asks for the
// time between every two blocks.
uint32_t pc_console::clock_ms() {
    static time_t known_second = -1;
    static uint32_t known_second_of_day = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != known_second) {
        tm local{};
        time_t seconds = now.tv_sec;
        known_second = seconds;
        known_second_of_day =
            localtime_r(&seconds, &local) == nullptr
                ? 0
                : static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    }
    // Milliseconds since local midnight, so the count drops back to 0 each day: 01:00:02.345 gives
    // 3602 * 1000 + 345 = 3602345.
    return known_second_of_day * 1000u + static_cast<uint32_t>(now.tv_nsec / 1000000);
}

void pc_attach_console(pc_console *console) {
    attached = console;
    // Null only detaches; the next pc_current_console then attaches the terminal console.
    if (console) {
        pc_power_on(console->machine());
    }
}

pc_console &pc_current_console() {
    if (attached == nullptr) {
        pc_attach_console(&terminal_console_instance());
    }
    return *attached;
}

bool console_release_held_buttons() {
    pc_pointer_state pointer = pc_pointer();
    if (pointer.buttons == 0) {
        return false;
    }
    // The position is passed back unchanged, so only the buttons differ.
    pc_mouse_input(pointer.x, pointer.y, 0);
    return true;
}
