/*
 * Turns characters and key names into the ascii and scan code pair the keyboard BIOS would report.
 * The work rests on two sources: string rows whose position gives the scan code of a printable
 * character, and a table of cursor and function key codes per modifier. A name is first split from
 * its modifier prefix, then looked up among the named keys, and a single character ends in the
 * same character lookup that terminal bytes use. Each lookup returns false and leaves the caller's
 * key untouched when nothing matches.
 */
#include "platform/keycodes.h"

#include <cctype>
#include <cstring>

namespace {

// Scan code of the key that carries each printable character (US layout).
uint8_t printable_scan(uint8_t ch) {
    // Each string lists keys in scan code order without gaps, so a character's index plus the
    // row's first code is its scan code: 'c' is at index 3 of the last row, giving 2Bh + 3 = 2Eh.
    static const char *const rows[] = {
        "1234567890-=",        // 02h..0Dh
        "qwertyuiop[]",        // 10h..1Bh
        "asdfghjkl;'`",        // 1Eh..29h
        "\\zxcvbnm,./",        // 2Bh..35h
    };
    // Must match rows position by position, since a shifted character takes the scan code of the
    // key at the same index.
    static const char *const shifted[] = {
        "!@#$%^&*()_+",
        "QWERTYUIOP{}",
        "ASDFGHJKL:\"~",
        "|ZXCVBNM<>?",
    };
    static const uint8_t first_scan[] = {0x02, 0x10, 0x1E, 0x2B};
    if (ch == ' ') {
        return 0x39;
    }
    for (int r = 0; r < 4; ++r) {
        const char *p = std::strchr(rows[r], ch);
        const char *q = std::strchr(shifted[r], ch);
        // strchr also finds the terminating zero, so without the ch != 0 test a zero byte would
        // get a scan code just past the first row.
        if (ch != 0 && p) {
            return static_cast<uint8_t>(first_scan[r] + (p - rows[r]));
        }
        if (ch != 0 && q) {
            return static_cast<uint8_t>(first_scan[r] + (q - shifted[r]));
        }
    }
    return 0;
}

struct named_key {
    const char *name;
    pc_special special;
};

// The order here is free, because the enumerator and not the position selects the scan codes.
const named_key specials[] = {
    {"Up", pc_special::up},         {"Down", pc_special::down},
    {"Left", pc_special::left},     {"Right", pc_special::right},
    {"Home", pc_special::home},     {"End", pc_special::end},
    {"PgUp", pc_special::page_up},  {"PgDn", pc_special::page_down},
    {"Insert", pc_special::insert}, {"Delete", pc_special::del},
    {"F1", pc_special::f1},         {"F2", pc_special::f2},
    {"F3", pc_special::f3},         {"F4", pc_special::f4},
    {"F5", pc_special::f5},         {"F6", pc_special::f6},
    {"F7", pc_special::f7},         {"F8", pc_special::f8},
    {"F9", pc_special::f9},         {"F10", pc_special::f10},
    {"F11", pc_special::f11},       {"F12", pc_special::f12},
};

struct special_scans {
    uint8_t plain, shift, ctrl, alt;
};

// Cursor and editing keys (ascii 0) and the function keys, per modifier.
const special_scans special_table[] = {
    {0x48, 0x48, 0x8D, 0x98}, // up
    {0x50, 0x50, 0x91, 0xA0}, // down
    {0x4B, 0x4B, 0x73, 0x9B}, // left
    {0x4D, 0x4D, 0x74, 0x9D}, // right
    {0x47, 0x47, 0x77, 0x97}, // home
    {0x4F, 0x4F, 0x75, 0x9F}, // end
    {0x49, 0x49, 0x84, 0x99}, // page up
    {0x51, 0x51, 0x76, 0xA1}, // page down
    {0x52, 0x52, 0x92, 0xA2}, // insert
    {0x53, 0x53, 0x93, 0xA3}, // delete
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
};

// Single characters are tried last; the names in both tables are longer than one character, so the
// two forms can't clash.
bool key_for_plain_name(const char *name, pc_key &key) {
    struct fixed {
        const char *name;
        pc_key key;
    };
    static const fixed fixed_keys[] = {
        {"Enter", {0x0D, 0x1C}}, {"Esc", {0x1B, 0x01}}, {"Backspace", {0x08, 0x0E}},
        {"Tab", {0x09, 0x0F}},   {"Space", {0x20, 0x39}},
    };
    for (const fixed &f : fixed_keys) {
        if (std::strcmp(name, f.name) == 0) {
            key = f.key;
            return true;
        }
    }
    for (const named_key &n : specials) {
        if (std::strcmp(name, n.name) == 0) {
            return pc_special_key(n.special, 0, key);
        }
    }
    if (name[0] != 0 && name[1] == 0) {
        return pc_key_for_char(static_cast<uint8_t>(name[0]), key);
    }
    return false;
}

// Handles exactly one modifier. Combinations without an entry or rule, such as Shift with a letter
// or Ctrl+Tab, return false.
bool modified_named_key(uint8_t modifiers, const char *name, pc_key &key) {
    for (const named_key &n : specials) {
        if (std::strcmp(name, n.name) == 0) {
            return pc_special_key(n.special, modifiers, key);
        }
    }
    if (modifiers == PC_MOD_SHIFT && std::strcmp(name, "Tab") == 0) {
        key = {0x00, 0x0F};
        return true;
    }
    // This branch returns on its own, so an Alt name never reaches the Ctrl rules below.
    if (modifiers == PC_MOD_ALT) {
        struct fixed {
            const char *name;
            uint8_t scan;
        };
        static const fixed alt_keys[] = {
            {"Enter", 0x1C}, {"Esc", 0x01}, {"Backspace", 0x0E}, {"Tab", 0xA5}};
        for (const fixed &f : alt_keys) {
            if (std::strcmp(name, f.name) == 0) {
                key = {0x00, f.scan};
                return true;
            }
        }
        return name[0] != 0 && name[1] == 0 &&
               pc_alt_key_for_char(static_cast<uint8_t>(name[0]), key);
    }
    if (modifiers == PC_MOD_CTRL) {
        if (std::strcmp(name, "Enter") == 0) {
            key = {0x0A, 0x1C};
            return true;
        }
        if (std::strcmp(name, "Backspace") == 0) {
            key = {0x7F, 0x0E};
            return true;
        }
        // Either case gives the same key: "C" and "c" both become ascii 3 with scan code 2Eh. The
        // casts to unsigned char are needed because isalpha and tolower are undefined for negative
        // values.
        if (name[0] != 0 && name[1] == 0 && std::isalpha(static_cast<unsigned char>(name[0]))) {
            uint8_t letter = static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(name[0])));
            key = {static_cast<uint8_t>(letter - 'a' + 1), printable_scan(letter)};
            return true;
        }
    }
    return false;
}

} // namespace

bool pc_key_for_char(uint8_t ch, pc_key &key) {
    switch (ch) {
    case 0x0D: key = {0x0D, 0x1C}; return true;
    case 0x09: key = {0x09, 0x0F}; return true;
    case 0x08: key = {0x08, 0x0E}; return true;
    case 0x1B: key = {0x1B, 0x01}; return true;
    case 0x1C: key = {0x1C, 0x2B}; return true; // Ctrl+backslash
    case 0x1D: key = {0x1D, 0x1B}; return true; // Ctrl+]
    case 0x1E: key = {0x1E, 0x07}; return true; // Ctrl+6
    case 0x1F: key = {0x1F, 0x0C}; return true; // Ctrl+-
    case 0x7F: key = {0x7F, 0x0E}; return true; // Ctrl+Backspace
    default: break;
    }
    // Byte 3 maps back to 'c', so the pair is 03h with that letter's scan code 2Eh.
    if (ch >= 1 && ch <= 26) {
        key = {ch, printable_scan(static_cast<uint8_t>('a' + ch - 1))};
        return true;
    }
    uint8_t scan = printable_scan(ch);
    if (scan == 0) {
        return false;
    }
    key = {ch, scan};
    return true;
}

bool pc_alt_key_for_char(uint8_t ch, pc_key &key) {
    if (ch >= 'A' && ch <= 'Z') {
        ch = static_cast<uint8_t>(ch - 'A' + 'a');
    }
    uint8_t scan = printable_scan(ch);
    // Space has a scan code, 39h, but is refused here explicitly.
    if (scan == 0 || ch == ' ') {
        return false;
    }
    // Only this row is renumbered. '1' moves from 02h to 78h and '=' from 0Dh to 83h, while
    // letters keep their plain scan code. A shifted character such as '!' gives the same result as
    // its key, '1'.
    if (scan >= 0x02 && scan <= 0x0D) { // the digit row: Alt+1 78h .. Alt+= 83h
        scan = static_cast<uint8_t>(scan - 0x02 + 0x78);
    }
    key = {0x00, scan};
    return true;
}

bool pc_special_key(pc_special special, uint8_t modifiers, pc_key &key) {
    // The enumerator is the row index, so special_table must stay in the order of pc_special, and
    // a new key has to be added to both at the same place.
    const special_scans &s = special_table[static_cast<int>(special)];
    uint8_t scan = s.plain;
    // One column is picked even when several modifiers are set: Alt wins over Ctrl, and Ctrl over
    // Shift.
    if (modifiers & PC_MOD_ALT) {
        scan = s.alt;
    } else if (modifiers & PC_MOD_CTRL) {
        scan = s.ctrl;
    } else if (modifiers & PC_MOD_SHIFT) {
        scan = s.shift;
    }
    key = {0x00, scan};
    return true;
}

bool pc_key_by_name(const char *name, pc_key &key) {
    struct prefix {
        const char *text;
        uint8_t modifier;
    };
    static const prefix prefixes[] = {
        {"Shift+", PC_MOD_SHIFT}, {"Ctrl+", PC_MOD_CTRL}, {"Alt+", PC_MOD_ALT}};
    if (name == nullptr || name[0] == 0) {
        return false;
    }
    for (const prefix &p : prefixes) {
        size_t n = std::strlen(p.text);
        // A bare prefix such as "Alt+" isn't split and then fails as a plain name. Only the first
        // prefix is removed, so "Ctrl+Shift+Up" looks for a key called "Shift+Up" and returns
        // false.
        if (std::strncmp(name, p.text, n) == 0 && name[n] != 0) {
            return modified_named_key(p.modifier, name + n, key);
        }
    }
    return key_for_plain_name(name, key);
}
