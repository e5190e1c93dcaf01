#include "platform/console.h"

#include <ctime>

#include "platform/pc.h"
#include "platform/terminal_console.h"

namespace {

pc_console *attached = nullptr;

} // namespace

uint32_t pc_console::clock_ms() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    time_t seconds = now.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    uint32_t second_of_day =
        static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return second_of_day * 1000u + static_cast<uint32_t>(now.tv_nsec / 1000000);
}

void pc_attach_console(pc_console *console) {
    attached = console;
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
    pc_mouse_input(pointer.x, pointer.y, 0);
    return true;
}
