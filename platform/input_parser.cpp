#include "platform/input_parser.h"

#include <cstring>

#include "platform/cp437.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t BEL = 0x07;
constexpr uint8_t CAN = 0x18; // cancels a string or sequence
constexpr uint8_t SUB = 0x1A;
constexpr size_t CSI_LIMIT = 32; // parameter and intermediate bytes before we give up
constexpr int PARAM_LIMIT = 8;
constexpr int VALUE_LIMIT = 9999;

const pc_key ESC_KEY = {0x1B, 0x01};

// The modifier parameter of xterm's keys: 1 + shift 1, alt 2, ctrl 4, meta 8.
uint8_t xterm_modifiers(int param) {
    if (param < 2) {
        return 0;
    }
    int bits = param - 1;
    uint8_t mods = 0;
    if (bits & 1) {
        mods |= PC_MOD_SHIFT;
    }
    if (bits & (2 | 8)) {
        mods |= PC_MOD_ALT;
    }
    if (bits & 4) {
        mods |= PC_MOD_CTRL;
    }
    return mods;
}

// Alt held with the key that sends byte c.
bool alt_key(uint8_t c, pc_key &key) {
    switch (c) {
    case 0x7F:
    case 0x08:
        key = {0x00, 0x0E};
        return true;
    case 0x0D:
        key = {0x00, 0x1C};
        return true;
    case 0x09:
        key = {0x00, 0xA5};
        return true;
    default:
        return c >= 0x21 && c <= 0x7E && pc_alt_key_for_char(c, key);
    }
}

// The key of the numeric code in CSI code ~ (xterm, rxvt, Linux console).
bool tilde_special(int code, pc_special &special) {
    struct entry {
        int code;
        pc_special special;
    };
    static const entry table[] = {
        {1, pc_special::home}, {2, pc_special::insert},  {3, pc_special::del},
        {4, pc_special::end},  {5, pc_special::page_up}, {6, pc_special::page_down},
        {7, pc_special::home}, {8, pc_special::end},     {11, pc_special::f1},
        {12, pc_special::f2},  {13, pc_special::f3},     {14, pc_special::f4},
        {15, pc_special::f5},  {17, pc_special::f6},     {18, pc_special::f7},
        {19, pc_special::f8},  {20, pc_special::f9},     {21, pc_special::f10},
        {23, pc_special::f11}, {24, pc_special::f12},
    };
    for (const entry &e : table) {
        if (e.code == code) {
            special = e.special;
            return true;
        }
    }
    return false;
}

// Final bytes shared by CSI and SS3 keys: cursor keys, Home, End, F1-F4.
bool letter_special(uint8_t final, pc_special &special) {
    switch (final) {
    case 'A':
        special = pc_special::up;
        return true;
    case 'B':
        special = pc_special::down;
        return true;
    case 'C':
        special = pc_special::right;
        return true;
    case 'D':
        special = pc_special::left;
        return true;
    case 'H':
        special = pc_special::home;
        return true;
    case 'F':
        special = pc_special::end;
        return true;
    case 'P':
        special = pc_special::f1;
        return true;
    case 'Q':
        special = pc_special::f2;
        return true;
    case 'R':
        special = pc_special::f3;
        return true;
    case 'S':
        special = pc_special::f4;
        return true;
    default:
        return false;
    }
}

// rxvt's modified cursor keys: CSI a-d with Shift, SS3 a-d with Ctrl.
bool rxvt_arrow(uint8_t final, pc_special &special) {
    static const pc_special arrows[] = {pc_special::up, pc_special::down, pc_special::right,
                                        pc_special::left};
    if (final < 'a' || final > 'd') {
        return false;
    }
    special = arrows[final - 'a'];
    return true;
}

// The character of an application-mode keypad key (SS3 j .. y, X, M).
uint8_t keypad_char(uint8_t final) {
    static const char keys[] = "*+,-./0123456789"; // SS3 j .. y
    if (final >= 'j' && final <= 'y') {
        return static_cast<uint8_t>(keys[final - 'j']);
    }
    if (final == 'X') {
        return '=';
    }
    if (final == 'M') {
        return 0x0D;
    }
    return 0;
}

// The byte after Esc that opens a terminal string: OSC, DCS, APC, PM, SOS.
bool opens_string(uint8_t b) {
    return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}

} // namespace

void input_parser::feed(const uint8_t *bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (held_ == HOLD_LIMIT) {
            decode(true); // never reached by a sequence we know; keeps the hold bounded
        }
        hold_[held_++] = bytes[i];
        decode(false);
    }
}

void input_parser::timeout() {
    decode(true);
    string_ = 0;
}

bool input_parser::next(input_event &event) {
    if (out_.empty()) {
        return false;
    }
    event = out_.front();
    out_.pop_front();
    return true;
}

void input_parser::reset() {
    held_ = 0;
    buttons_ = 0;
    skipping_ = false;
    string_ = 0;
    out_.clear();
}

void input_parser::use_single_byte_set(const uint8_t (*table)[128]) {
    single_byte_set_ = table != nullptr;
    if (table != nullptr) {
        std::memcpy(single_byte_table_, *table, sizeof single_byte_table_);
    }
}

void input_parser::emit(pc_key key) {
    input_event e{};
    e.kind = input_kind::key;
    e.key = key;
    out_.push_back(e);
}

void input_parser::emit_special(pc_special special, uint8_t modifiers) {
    pc_key key{};
    if (pc_special_key(special, modifiers, key)) {
        emit(key);
    }
}

// Decode what is held; an incomplete sequence stays held unless flushing.
void input_parser::decode(bool flush) {
    size_t pos = 0;
    while (pos < held_) {
        size_t used = decode_one(hold_ + pos, held_ - pos, flush);
        if (used == 0) {
            break;
        }
        pos += used;
    }
    std::memmove(hold_, hold_ + pos, held_ - pos);
    held_ -= pos;
}

// One key, report or dropped sequence at p: the bytes it takes, 0 when it
// is incomplete (never when flushing).
size_t input_parser::decode_one(const uint8_t *p, size_t n, bool flush) {
    if (string_ != 0) {
        return string_byte(p, n, flush);
    }
    uint8_t b = p[0];
    if (skipping_) { // the rest of an over-long control sequence
        if (b >= 0x20 && b <= 0x7E) {
            skipping_ = b < 0x40;
            return 1;
        }
        skipping_ = false;
    }
    if (b == ESC) {
        return escape(p, n, flush);
    }
    if (b >= 0x80) {
        return single_byte_set_ ? single_byte(b) : utf8(p, n, flush);
    }
    pc_key key{};
    if (b == 0x7F) {
        emit({0x08, 0x0E}); // the Backspace key of most terminals
    } else if (b == 0x00) {
        emit({0x00, 0x03}); // Ctrl+2 (Ctrl+Space, Ctrl+@)
    } else if (pc_key_for_char(b, key)) {
        emit(key);
    }
    return 1;
}

size_t input_parser::escape(const uint8_t *p, size_t n, bool flush) {
    if (n < 2) {
        if (!flush) {
            return 0;
        }
        emit(ESC_KEY);
        return 1;
    }
    if (p[1] == '[') {
        return csi(p, n, flush);
    }
    if (p[1] == 'O') {
        return ss3(p, n, flush);
    }
    if (opens_string(p[1])) {
        return string_start(p, n, flush);
    }
    pc_key key{};
    if (alt_key(p[1], key)) {
        emit(key);
        return 2;
    }
    emit(ESC_KEY); // Esc, then whatever follows on its own
    return 1;
}

size_t input_parser::csi(const uint8_t *p, size_t n, bool flush) {
    pc_key alt_bracket{};
    alt_key('[', alt_bracket);
    if (n == 2) {
        if (!flush) {
            return 0;
        }
        emit(alt_bracket);
        return 2;
    }
    if (p[2] == 'M') {
        return x10_mouse(p, n, flush);
    }
    if (p[2] == '[') { // the Linux console's F1-F5: CSI [ A .. E
        if (n < 4) {
            return flush ? n : 0;
        }
        if (p[3] >= 'A' && p[3] <= 'E') {
            emit_special(static_cast<pc_special>(static_cast<int>(pc_special::f1) + p[3] - 'A'), 0);
            return 4;
        }
        return 3;
    }
    size_t i = 2;
    uint8_t marker = 0;
    if (p[2] >= 0x3C && p[2] <= 0x3F) {
        marker = p[2];
        i = 3;
    }
    int params[PARAM_LIMIT];
    int count = 0;
    int value = -1;
    bool odd = false; // intermediates or misplaced bytes: a sequence we do not use
    for (; i < n; ++i) {
        uint8_t b = p[i];
        if (b >= '0' && b <= '9') {
            value = value < 0 ? 0 : value;
            value = value * 10 + (b - '0');
            if (value > VALUE_LIMIT) {
                value = VALUE_LIMIT;
            }
        } else if (b == ';' || b == ':') {
            if (count < PARAM_LIMIT) {
                params[count++] = value;
            }
            value = -1;
        } else if (b == '$' && marker == 0 && value >= 0 && !odd) {
            if (count < PARAM_LIMIT) {
                params[count++] = value;
            }
            csi_final(marker, params, count, b); // rxvt's Shift + key: CSI code $
            return i + 1;
        } else if (b >= 0x20 && b <= 0x3F) {
            odd = true;
        } else if (b >= 0x40 && b <= 0x7E) {
            if ((value >= 0 || count > 0) && count < PARAM_LIMIT) {
                params[count++] = value;
            }
            if (!odd) {
                csi_final(marker, params, count, b);
            }
            return i + 1;
        } else if (i == 2) {
            emit(alt_bracket); // Esc [ followed by something no sequence holds
            return 2;
        } else {
            return i; // broken off: drop it, keep the byte that broke it
        }
        if (i - 2 >= CSI_LIMIT) {
            skipping_ = true;
            return i + 1;
        }
    }
    return flush ? n : 0;
}

void input_parser::csi_final(uint8_t marker, const int *params, int count, uint8_t final) {
    auto param = [&](int index, int fallback) {
        return index < count && params[index] >= 0 ? params[index] : fallback;
    };
    if (marker == '<') {
        if ((final == 'M' || final == 'm') && count >= 3) {
            mouse_report(param(0, 0), param(1, 1), param(2, 1), final == 'm');
        }
        return;
    }
    if (marker != 0 || (final == 'R' && position_report(params, count))) {
        return;
    }
    uint8_t mods = xterm_modifiers(param(1, 1));
    pc_special special{};
    if (letter_special(final, special)) {
        emit_special(special, mods);
    } else if (rxvt_arrow(final, special)) {
        emit_special(special, PC_MOD_SHIFT);
    } else if (final == 'Z') {
        emit({0x00, 0x0F}); // Shift+Tab
    } else if (tilde_special(param(0, 0), special)) {
        switch (final) {
        case '~':
            emit_special(special, mods);
            break;
        case '$':
            emit_special(special, PC_MOD_SHIFT);
            break;
        case '^':
            emit_special(special, PC_MOD_CTRL);
            break;
        case '@':
            emit_special(special, PC_MOD_CTRL | PC_MOD_SHIFT);
            break;
        default:
            break;
        }
    }
}

// Esc and the byte that opens a string: Alt + that key when nothing follows
// before the input goes quiet, else the string's start.
size_t input_parser::string_start(const uint8_t *p, size_t n, bool flush) {
    if (n < 3) {
        if (!flush) {
            return 0;
        }
        pc_key key{};
        if (alt_key(p[1], key)) {
            emit(key);
        }
        return 2;
    }
    string_ = p[1];
    string_empty_ = true;
    return 2;
}

// One byte of an open string. It ends at BEL or ST (Esc backslash), is cancelled by
// CAN or SUB, and is broken off by Esc starting anything else, which is
// then decoded; an empty string broken off was the Alt key after all.
size_t input_parser::string_byte(const uint8_t *p, size_t n, bool flush) {
    uint8_t b = p[0];
    if (b == BEL || b == CAN || b == SUB) {
        string_ = 0;
        return 1;
    }
    if (b != ESC) {
        string_empty_ = false;
        return 1;
    }
    if (n < 2 && !flush) {
        return 0;
    }
    if (n >= 2 && p[1] == '\\') {
        string_ = 0;
        return 2;
    }
    pc_key key{};
    if (string_empty_ && alt_key(string_, key)) {
        emit(key);
    }
    string_ = 0;
    return escape(p, n, flush);
}

// CSI row ; col R. xterm's Shift, Alt and Ctrl + F3 (CSI 1 ; mods R)
// look the same as a report from the top row.
bool input_parser::position_report(const int *params, int count) const {
    if (count != 2) {
        return false;
    }
    bool modified_f3 = params[0] == 1 && params[1] >= 2 && params[1] <= 16;
    return reports_expected_ || !modified_f3;
}

size_t input_parser::ss3(const uint8_t *p, size_t n, bool flush) {
    if (n == 2) {
        if (!flush) {
            return 0;
        }
        pc_key key{};
        alt_key('O', key);
        emit(key);
        return 2;
    }
    size_t i = 2;
    int mod = 0;
    while (i < n && i < 5 && p[i] >= '0' && p[i] <= '9') { // old xterm: SS3 5 A
        mod = mod * 10 + (p[i] - '0');
        ++i;
    }
    if (i == n) {
        return flush ? n : 0;
    }
    uint8_t final = p[i];
    if (final < 0x40 || final > 0x7E) {
        if (i == 2) {
            pc_key key{};
            alt_key('O', key);
            emit(key);
            return 2;
        }
        return i;
    }
    pc_special special{};
    pc_key key{};
    if (letter_special(final, special)) {
        emit_special(special, xterm_modifiers(mod));
    } else if (rxvt_arrow(final, special)) {
        emit_special(special, PC_MOD_CTRL);
    } else if (uint8_t ch = keypad_char(final); ch != 0 && pc_key_for_char(ch, key)) {
        emit(key);
    }
    return i + 1;
}

size_t input_parser::x10_mouse(const uint8_t *p, size_t n, bool flush) {
    if (n < 6) {
        return flush ? n : 0;
    }
    int code = p[3] - 32;
    if (code >= 0) {
        mouse_report(code, p[4] - 32, p[5] - 32, false);
    }
    return 6;
}

// A report's button code: bits 0-1 the button (3: none, or released in the
// X10 form), bit 5 motion, bit 6 the wheel; column and row count from 1.
void input_parser::mouse_report(int code, int column, int row, bool release) {
    static const uint16_t button_bits[] = {0x1, 0x4, 0x2, 0x0}; // left, middle, right, none
    if (code & 128) {
        return; // extra buttons: a DOS mouse has none
    }
    if (code & 64) {
        if (!release) {
            wheel_report(code, column, row);
        }
        return;
    }
    int button = code & 3;
    uint16_t bit = button_bits[button];
    if (button == 3) {
        buttons_ = 0;
    } else if (release) {
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
    } else {
        buttons_ = static_cast<uint16_t>(buttons_ | bit);
    }
    input_event e{};
    e.kind = input_kind::mouse;
    e.column = static_cast<int16_t>(column < 1 ? 0 : column - 1);
    e.row = static_cast<int16_t>(row < 1 ? 0 : row - 1);
    e.buttons = buttons_;
    out_.push_back(e);
}

// Wheel buttons 4 (up) and 5 (down) are one notch each; 6 and 7, the
// sideways wheel, and motion with a wheel button mean nothing here.
void input_parser::wheel_report(int code, int column, int row) {
    int button = code & 3;
    if ((code & 32) || button > 1) {
        return;
    }
    input_event e{};
    e.kind = input_kind::wheel;
    e.column = static_cast<int16_t>(column < 1 ? 0 : column - 1);
    e.row = static_cast<int16_t>(row < 1 ? 0 : row - 1);
    e.buttons = buttons_;
    e.notches = static_cast<int8_t>(button == 0 ? -1 : +1);
    out_.push_back(e);
}

size_t input_parser::utf8(const uint8_t *p, size_t n, bool flush) {
    uint8_t lead = p[0];
    size_t length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0) {
        return 1; // a stray byte
    }
    char32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if (k >= n) {
            return flush ? n : 0;
        }
        if ((p[k] & 0xC0) != 0x80) {
            return k; // broken off: keep the byte that broke it
        }
        code = (code << 6) | (p[k] & 0x3F);
    }
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    uint8_t byte = 0;
    if (code >= smallest[length] && code <= 0x10FFFF && cp437_extended_from_unicode(code, byte)) {
        emit({byte, 0x00});
    }
    return length;
}

size_t input_parser::single_byte(uint8_t byte) {
    if (uint8_t dos = single_byte_table_[byte - 0x80]; dos != 0) {
        emit({dos, 0x00});
    }
    return 1;
}
