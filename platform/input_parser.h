// Terminal input decoding: the bytes a terminal sends for keys and mouse
// actions in, keyboard BIOS pairs and mouse reports out. Pure: no I/O and no
// clock; the caller says when the short wait after an incomplete sequence has
// run out, which is how a lone Esc is told from an Alt prefix.
//
// Understood: printable ASCII and UTF-8 text, or text in a single-byte
// character set (characters code page 437 has become ascii = the code page
// byte, scan 0), control characters
// (Ctrl+letter, Enter, Tab, Backspace as 7Fh or 08h, Esc), Esc + key as Alt
// + key, CSI and SS3 keys of xterm, rxvt and the Linux console including
// xterm's modifier parameter (CSI 1;5A), SGR mouse reports (CSI < b;x;y M/m)
// and X10 mouse reports (CSI M cb cx cy, raw bytes), the vertical wheel
// (buttons 64 and 65) among them. Sequences that mean nothing here are
// dropped whole, without losing the input after them; so are the
// terminal's strings (OSC, DCS, APC, PM and SOS, up to their BEL or ST) and
// its cursor-position reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/keycodes.h"

enum class input_kind : uint8_t { key, mouse, wheel };

struct input_event {
    input_kind kind;
    pc_key key;     // kind key
    int16_t column; // kind mouse: cell, 0-based
    int16_t row;
    uint16_t buttons; // kind mouse: held after the report; bit 0 left, 1 right, 2 middle
    int8_t notches;   // kind wheel: -1 away from the user (up), +1 towards (down)
};

class input_parser {
  public:
    void feed(const uint8_t *bytes, size_t count);
    void feed(uint8_t byte) { feed(&byte, 1); }

    // An incomplete sequence is held: the caller waits a short time for the
    // rest and calls timeout() when none came.
    bool waiting() const { return held_ != 0 || string_ != 0; }
    // The wait ran out: a held Esc is the Esc key, Esc + one byte is Alt +
    // that key, anything else held is dropped; so is a string still open.
    void timeout();

    // A cursor-position report (CSI row ; col R) is never a key, but for
    // rows and columns that spell a modified F3 (CSI 1 ; 2..16 R) it cannot
    // be told from one. While reports are expected (a command that may have
    // asked for one has just run) those count as reports too.
    void expect_reports(bool expected) { reports_expected_ = expected; }

    bool next(input_event &event); // the oldest decoded event, if any
    const input_event *peek() const { return out_.empty() ? nullptr : &out_.front(); }
    void pop() { out_.pop_front(); }
    size_t ready() const { return out_.size(); }

    // Forget held bytes, decoded events and the buttons held (the terminal
    // was handed to another program).
    void reset();

    // A terminal in a single-byte character set instead of UTF-8: each byte
    // from 80h up is the code page 437 character table[byte - 80h] (0 for
    // none: the byte is dropped). Null goes back to UTF-8.
    void use_single_byte_set(const uint8_t (*table)[128]);

  private:
    static constexpr size_t HOLD_LIMIT = 64;

    void decode(bool flush);
    size_t decode_one(const uint8_t *p, size_t n, bool flush);
    size_t escape(const uint8_t *p, size_t n, bool flush);
    size_t csi(const uint8_t *p, size_t n, bool flush);
    size_t ss3(const uint8_t *p, size_t n, bool flush);
    size_t x10_mouse(const uint8_t *p, size_t n, bool flush);
    size_t utf8(const uint8_t *p, size_t n, bool flush);
    size_t single_byte(uint8_t byte);
    size_t string_start(const uint8_t *p, size_t n, bool flush);
    size_t string_byte(const uint8_t *p, size_t n, bool flush);
    bool position_report(const int *params, int count) const;
    void csi_final(uint8_t marker, const int *params, int count, uint8_t final);
    void mouse_report(int code, int column, int row, bool release);
    void wheel_report(int code, int column, int row);

    void emit(pc_key key);
    void emit_special(pc_special special, uint8_t modifiers);

    uint8_t hold_[HOLD_LIMIT];
    size_t held_ = 0;
    uint16_t buttons_ = 0;
    bool skipping_ = false; // inside a control sequence too long to hold
    // Inside a terminal string: the byte after its Esc (0 when none is open).
    // Its payload is skipped as it comes, never held, so a string that does
    // not end costs no memory; quiet input (the timeout) ends it.
    uint8_t string_ = 0;
    bool string_empty_ = false;
    bool reports_expected_ = false;
    bool single_byte_set_ = false;
    uint8_t single_byte_table_[128] = {};
    std::deque<input_event> out_;
};
