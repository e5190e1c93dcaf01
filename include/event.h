// Event records and event results: what every handler of the toolkit takes
// and returns.
#pragma once

#include <cstdint>

struct key_event {
    uint8_t ascii; // character code; 0 for keys without one
    uint8_t scan;  // keyboard scan code
};

enum : uint8_t {
    MOUSE_MOVE = 0,    // moved with no button down
    MOUSE_PRESS = 1,   // a button went down
    MOUSE_DRAG = 2,    // moved with a button down
    MOUSE_RELEASE = 3, // the buttons went up
    MOUSE_WHEEL = 4,   // the wheel turned by `wheel` notches
};

struct mouse_event {
    int16_t x; // pointer column
    int16_t y; // pointer row
    uint8_t kind;
    // MOUSE_WHEEL: notches, positive towards the user (scroll down). The
    // initialiser keeps {x, y, kind} complete for every other kind.
    int8_t wheel = 0;
};

enum : uint8_t {
    EVENT_KEY = 0,
    EVENT_MOUSE = 1,
};

struct event {
    uint8_t type;
    union {
        key_event key;
        mouse_event mouse;
    };
    // The union needs a constructor of its own since mouse_event has an
    // initialiser; the key is the member it starts with.
    event() : type(EVENT_KEY), key{} {}
};

// Event results. Any result other than RESULT_IGNORED and RESULT_HANDLED
// ends a modal loop and is returned by it.
enum : uint8_t {
    RESULT_IGNORED = 0,   // not handled: the caller may offer the event elsewhere
    RESULT_HANDLED = 255, // handled, nothing more to report
    RESULT_ESCAPE = 254,  // Escape ended a modal loop
    RESULT_OK = 253,      // an "Ok" button, a choice in a drop-down list
    RESULT_CANCEL = 252,  // a "Cancel" button
};

// Scan codes the toolkit tests for.
enum : uint8_t {
    SCAN_ESC = 0x01,
    SCAN_BACKSPACE = 0x0E,
    SCAN_TAB = 0x0F,
    SCAN_ENTER = 0x1C,
    SCAN_F6 = 0x40,
    SCAN_HOME = 0x47,
    SCAN_UP = 0x48,
    SCAN_PAGE_UP = 0x49,
    SCAN_LEFT = 0x4B,
    SCAN_RIGHT = 0x4D,
    SCAN_END = 0x4F,
    SCAN_DOWN = 0x50,
    SCAN_PAGE_DOWN = 0x51,
    SCAN_INSERT = 0x52,
    SCAN_DELETE = 0x53,
    SCAN_ALT_EQUALS = 0x83,
};
