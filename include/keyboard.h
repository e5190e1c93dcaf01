// The keyboard through the keyboard BIOS, one pushed-back keystroke, and
// the merged event source of the toolkit's loops.
#pragma once

#include "event.h"

int keyboard_poll(key_event *key); // 0 when no key is waiting, else non-zero
void keyboard_push_back(const key_event &key); // the next key keyboard_poll returns

// Wait until a keystroke or a mouse event is available (keyboard first),
// giving the time slice away meanwhile. Returns non-zero.
int event_wait(event *e);
