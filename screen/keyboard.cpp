/*
 * Polls for input, a pushed-back key first, then the BIOS keyboard, then the mouse, and gives up
 * the time slice between rounds.
 */
#include "keyboard.h"

#include <cstring>

#include "mouse.h"
#include "platform/pc.h"

namespace {

key_event pending_key = {0, 0};
bool key_pending = false;

void release_time_slice() {
    pc_regs r;
    r.ax = 0x1680;
    pc_int(0x2F, r);
}

} // namespace

// There is one slot: a second push before the next poll replaces the first key.
void keyboard_push_back(const key_event &key) {
    pending_key = key;
    key_pending = true;
}

int keyboard_poll(key_event *key) {
    if (key_pending) {
        *key = pending_key;
        key_pending = false;
        return 1;
    }
    // Function 01h only peeks, while 00h would block with no key waiting.
    pc_regs waiting;
    waiting.ax = 0x0100;
    pc_int(0x16, waiting);
    if (waiting.flags & PC_FLAG_ZERO) {
        return 0;
    }
    pc_regs read;
    read.ax = 0x0000;
    pc_int(0x16, read);
    key->ascii = read.al();
    key->scan = read.ah();
    return 1;
}

int event_wait(event *e) {
    std::memset(static_cast<void *>(e), 0, sizeof *e);
    for (;;) {
        if (keyboard_poll(&e->key)) {
            e->type = EVENT_KEY;
            return 1;
        }
        if (mouse_poll(&e->mouse)) {
            e->type = EVENT_MOUSE;
            return 1;
        }
        release_time_slice();
    }
}
