#include "platform/console.h"

#include "platform/pc.h"
#include "platform/terminal_console.h"

namespace {

pc_console *attached = nullptr;

} // namespace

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
