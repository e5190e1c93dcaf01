/*
 * Queues keys, mouse moves, wheel turns and test actions as steps, and feeds them to the emulated
 * machine as the program asks for input. The builder calls append to one queue; idle() takes a
 * step from its front and deliver() passes it to the keyboard or mouse, while console_read_key()
 * draws keys from the same queue directly. Actions use up no wait: they run as soon as they reach
 * the front. A separate list of timed actions is driven by reads of the clock, and the screen
 * queries read the machine's current state.
 */
#include "platform/scripted_console.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/keycodes.h"

namespace {

// Waits that find the script empty before the console gives up on the test.
constexpr int EMPTY_WAIT_LIMIT = 1000;

// An unknown name throws, so a misspelt key in a script fails where the script is built rather
// than when the step is due.
pc_key key_named(const char *name) {
    pc_key key{};
    if (!pc_key_by_name(name, key)) {
        throw std::invalid_argument(std::string("no such key: ") + name);
    }
    return key;
}

} // namespace

// machine() hands out config_, so it is set before the console is attached.
scripted_console::scripted_console(const pc_config &config) : config_(config) {
    pc_attach_console(this);
}

scripted_console::~scripted_console() { pc_attach_console(nullptr); }

scripted_console &scripted_console::key(const char *name) { return key(key_named(name).ascii, key_named(name).scan); }

scripted_console &scripted_console::key(uint8_t ascii, uint8_t scan) {
    step s{step::key_step, {ascii, scan}, 0, 0, 0, {}};
    steps_.push_back(s);
    return *this;
}

// Code page 437's characters beyond ASCII come as a national keyboard
// driver gives them: the character with scan code 0.
scripted_console &scripted_console::type(const char *text) {
    for (const char *p = text; *p; ++p) {
        uint8_t c = static_cast<uint8_t>(*p);
        pc_key k{c, 0};
        // Only ASCII characters are looked up; from 80h up, k keeps the character with scan code
        // 0. Characters before one that throws stay queued.
        if (c < 0x80 && !pc_key_for_char(c, k)) {
            throw std::invalid_argument("no key types this character");
        }
        key(k.ascii, k.scan);
    }
    return *this;
}

void scripted_console::add_mouse(int column, int row, uint16_t buttons) {
    step s{step::mouse_step, {0, 0}, column, row, buttons, {}};
    steps_.push_back(s);
}

scripted_console &scripted_console::move(int column, int row) {
    add_mouse(column, row, buttons_);
    return *this;
}

scripted_console &scripted_console::press(int column, int row, uint16_t button) {
    // Buttons add up over the script: pressing right (2) while left (1) is held queues a step with
    // 3, and releasing right goes back to 1.
    buttons_ |= button;
    add_mouse(column, row, buttons_);
    return *this;
}

scripted_console &scripted_console::drag(int column, int row) { return move(column, row); }

scripted_console &scripted_console::release(int column, int row, uint16_t button) {
    buttons_ &= static_cast<uint16_t>(~button);
    add_mouse(column, row, buttons_);
    return *this;
}

scripted_console &scripted_console::wheel(int column, int row, int notches) {
    step s{step::wheel_step, {0, 0}, column, row, buttons_, {}, notches};
    steps_.push_back(s);
    return *this;
}

scripted_console &scripted_console::then(std::function<void()> action) {
    step s{step::action_step, {0, 0}, 0, 0, 0, std::move(action)};
    steps_.push_back(std::move(s));
    return *this;
}

void scripted_console::set_clock(uint32_t ms) { clock_ = ms; }

void scripted_console::clock_step(uint32_t ms) { clock_step_ = ms; }

scripted_console &scripted_console::at_clock(uint32_t ms, std::function<void()> action) {
    // upper_bound puts the new action behind those due at the same ms, so equal times run in the
    // order they were added.
    auto later = std::upper_bound(timed_.begin(), timed_.end(), ms,
                                  [](uint32_t due, const timed_action &t) { return due < t.ms; });
    timed_.insert(later, timed_action{ms, std::move(action)});
    return *this;
}

// What is due runs after the clock has moved on, so an action sees the
// time of the next read.
uint32_t scripted_console::clock_ms() {
    // The caller gets the time before the step: with the clock at 100 and a step of 10, this read
    // returns 100 while an action run by it sees clock() as 110.
    uint32_t now = clock_;
    clock_ += clock_step_;
    while (!timed_.empty() && timed_.front().ms <= now) {
        // Taken off the list before it runs, because the action may itself read the time or call
        // at_clock, which changes timed_.
        std::function<void()> action = std::move(timed_.front().action);
        timed_.erase(timed_.begin());
        action();
    }
    return now;
}

void scripted_console::on_exhausted(std::function<void()> handler) { exhausted_ = std::move(handler); }

void scripted_console::key_now(const char *name) {
    pc_key k = key_named(name);
    key_now(k.ascii, k.scan);
}

void scripted_console::key_now(uint8_t ascii, uint8_t scan) { pc_keyboard_put(ascii, scan); }

void scripted_console::mouse_now(int column, int row, uint16_t buttons) {
    // The driver works in pixels, 8 to a cell, so column 10 becomes x = 80.
    pc_mouse_input(static_cast<int16_t>(column * 8), static_cast<int16_t>(row * 8), buttons);
}

void scripted_console::wheel_now(int column, int row, int notches) {
    pc_mouse_wheel(static_cast<int16_t>(column * 8), static_cast<int16_t>(row * 8), notches);
}

void scripted_console::run_actions() {
    while (!steps_.empty() && steps_.front().kind == step::action_step) {
        // Moved out and popped first, since the action may add steps or make the program wait
        // again. Steps it adds go to the end of the script.
        std::function<void()> action = std::move(steps_.front().action);
        steps_.pop_front();
        action();
    }
}

void scripted_console::deliver(const step &s) {
    if (s.kind == step::key_step) {
        pc_keyboard_put(s.key.ascii, s.key.scan);
    } else if (s.kind == step::wheel_step) {
        wheel_now(s.column, s.row, s.notches);
    } else {
        mouse_now(s.column, s.row, s.buttons);
    }
}

// The script is empty at a wait: let the test add steps or end the loop.
bool scripted_console::refill() {
    if (!exhausted_) {
        throw script_exhausted();
    }
    // The count goes back to zero only when idle() has a step to deliver, so a handler that adds
    // nothing but actions still reaches the limit.
    if (++empty_waits_ > EMPTY_WAIT_LIMIT) {
        throw script_exhausted();
    }
    exhausted_();
    return !steps_.empty();
}

void scripted_console::idle() {
    ++idle_calls_;
    // The first wait after a suspend brings the program back from the DOS console, letting go of
    // held buttons before any new input arrives.
    if (suspended_) {
        suspended_ = false;
        console_release_held_buttons();
    }
    run_actions();
    if (steps_.empty() && !refill()) {
        return;
    }
    // The exhaustion handler may have added actions, which must run before a step is taken. If
    // nothing else is left, the wait ends without input.
    run_actions();
    if (steps_.empty()) {
        return;
    }
    empty_waits_ = 0;
    step s = steps_.front();
    steps_.pop_front();
    deliver(s);
}

// Unlike idle(), this returns only with a key or by an exception. Mouse and wheel steps met on the
// way are dropped from the script.
int scripted_console::console_read_key() {
    if (pending_scan_ >= 0) {
        int scan = pending_scan_;
        pending_scan_ = -1;
        return scan;
    }
    for (;;) {
        run_actions();
        if (steps_.empty() && !refill()) {
            continue;
        }
        run_actions();
        if (steps_.empty()) {
            continue;
        }
        step s = steps_.front();
        steps_.pop_front();
        if (s.kind != step::key_step) {
            continue; // console mode sees no mouse
        }
        // An extended key takes two reads: F1 (ascii 0, scan 59) gives 0 now and 59 at the next
        // call, which leaves the script untouched.
        if (s.key.ascii == 0) {
            pending_scan_ = s.key.scan;
        }
        return s.key.ascii;
    }
}

uint8_t scripted_console::char_at(int column, int row) const {
    // A cell is two bytes, character then attribute: column 5 of row 2 on an 80-column screen is
    // at (2 * 80 + 5) * 2 = 330, its attribute at 331.
    return pc_video_page()[(row * pc_video().columns + column) * 2];
}

uint8_t scripted_console::attr_at(int column, int row) const {
    return pc_video_page()[(row * pc_video().columns + column) * 2 + 1];
}

std::string scripted_console::text_at(int column, int row, int count) const {
    std::string out;
    // Cells are read straight on, so a count that passes the end of the row continues into the
    // next one.
    const uint8_t *cells = pc_video_page() + (row * pc_video().columns + column) * 2;
    for (int i = 0; i < count; ++i) {
        uint8_t ch = cells[i * 2];
        cp437_append_utf8(out, &ch, 1);
    }
    return out;
}

std::string scripted_console::row_text(int row) const { return text_at(0, row, pc_video().columns); }

std::vector<std::string> scripted_console::screen_text() const {
    std::vector<std::string> rows;
    for (int r = 0; r < pc_video().rows; ++r) {
        rows.push_back(row_text(r));
    }
    return rows;
}

bool scripted_console::cursor_visible() const { return (pc_video().cursor_start & 0x20) == 0; }
uint8_t scripted_console::cursor_start() const { return pc_video().cursor_start; }
uint8_t scripted_console::cursor_end() const { return pc_video().cursor_end; }
int scripted_console::cursor_column() const { return pc_video().cursor_column; }
int scripted_console::cursor_row() const { return pc_video().cursor_row; }
bool scripted_console::pointer_shown() const { return pc_pointer().shown; }
