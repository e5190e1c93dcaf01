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
