// The (ascii, scan) pairs of a PC keyboard with the US layout, as the
// keyboard BIOS reports them. Used by the consoles to turn what they get
// (terminal bytes, key names in a test script) into keyboard BIOS entries.
#pragma once

#include <cstdint>

struct pc_key {
    uint8_t ascii;
    uint8_t scan;
};

// The key that types this character (letters, digits, punctuation, space,
// the control characters Enter, Tab, Backspace, Esc and Ctrl+letter).
// False for bytes no key produces (128 and above).
bool pc_key_for_char(uint8_t ch, pc_key &key);

// Alt held with the key that types ch: ascii 0 with the scan code
// (Alt+letter, Alt+digit 78h-81h, Alt+- 82h, Alt+= 83h, Alt+punctuation).
bool pc_alt_key_for_char(uint8_t ch, pc_key &key);

enum pc_modifier : uint8_t {
    PC_MOD_SHIFT = 1,
    PC_MOD_CTRL = 2,
    PC_MOD_ALT = 4,
};

enum class pc_special {
    up, down, left, right, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

// A cursor, editing or function key with modifiers (Shift+Tab is Tab's own
// business, see pc_key_for_char and pc_key_by_name).
bool pc_special_key(pc_special special, uint8_t modifiers, pc_key &key);

// Keys by name, for scripts: a single character ("a", "A", "%"), a named key
// ("Enter", "Esc", "Backspace", "Tab", "Space", "Up", "Down", "Left",
// "Right", "Home", "End", "PgUp", "PgDn", "Insert", "Delete", "F1".."F12"),
// optionally prefixed by "Shift+", "Ctrl+" or "Alt+" ("Shift+Tab",
// "Alt+F", "Ctrl+C", "Alt+=", "Alt+F4").
bool pc_key_by_name(const char *name, pc_key &key);
