// The scripted console: a machine for tests. Input comes from a script of
// keys and mouse actions, delivered one step each time the program waits
// (the idle call); the screen, the cursor and the pointer can be read back.
// It never blocks: when the program waits and the script is used up, the
// test's exhaustion handler runs (by default it throws script_exhausted,
// which unwinds out of the program's loop into the test).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keycodes.h"
#include "platform/pc.h"

struct script_exhausted : std::runtime_error {
    script_exhausted() : std::runtime_error("the script ran out while the program waited") {}
};

enum : uint16_t {
    MOUSE_LEFT = 1,
    MOUSE_RIGHT = 2,
    MOUSE_MIDDLE = 4,
};

class scripted_console : public pc_console {
  public:
    // Builds the machine and attaches itself (powering the machine on).
    explicit scripted_console(const pc_config &config = pc_config{});
    ~scripted_console() override; // detaches itself

    scripted_console(const scripted_console &) = delete;
    scripted_console &operator=(const scripted_console &) = delete;

    // ---- the script: every step is one idle call of the program
    scripted_console &key(const char *name); // see pc_key_by_name: "Enter", "Alt+F", "x"
    scripted_console &key(uint8_t ascii, uint8_t scan);
    // One key step per character of code page 437 text.
    scripted_console &type(const char *text);
    scripted_console &move(int column, int row);
    scripted_console &press(int column, int row, uint16_t button = MOUSE_LEFT);
    scripted_console &drag(int column, int row); // move with the buttons held
    scripted_console &release(int column, int row, uint16_t button = MOUSE_LEFT);
    // The wheel turned with the pointer at the cell; positive notches turn
    // it towards the user (scrolling down).
    scripted_console &wheel(int column, int row, int notches);
    // Test code run when the program next waits, before that wait's step.
    scripted_console &then(std::function<void()> action);

    // What happens when the program waits with the script used up. The
    // handler may add steps (they are then delivered) or end the program's
    // loop by other means; if it leaves the script empty, the wait returns
    // without input and the handler runs again at the next wait, up to a
    // limit after which script_exhausted is thrown.
    void on_exhausted(std::function<void()> handler);

    // ---- the clock DOS tells the time by: it stands still at midnight
    // unless the test moves it
    void set_clock(uint32_t ms);
    // Every read of the time moves the clock on by ms, as if each step of
    // the program between two reads took that long.
    void clock_step(uint32_t ms);
    // Test code run at the first read of the time that finds the clock at
    // or past ms: the way to act while the program is busy and waits for
    // nothing (a key pressed in the middle of a long copy).
    scripted_console &at_clock(uint32_t ms, std::function<void()> action);
    uint32_t clock() const { return clock_; }

    // ---- input straight into the machine, as if it had just arrived
    void key_now(const char *name);
    void key_now(uint8_t ascii, uint8_t scan);
    void mouse_now(int column, int row, uint16_t buttons);
    void wheel_now(int column, int row, int notches);

    // ---- reading back
    std::size_t steps_left() const { return steps_.size(); }
    int idle_calls() const { return idle_calls_; }
    uint8_t char_at(int column, int row) const;
    uint8_t attr_at(int column, int row) const;
    uint8_t fg_at(int column, int row) const { return attr_at(column, row) & 0x0F; }
    uint8_t bg_at(int column, int row) const { return attr_at(column, row) >> 4; }
    // A row as text, code page 437 shown as UTF-8, bytes 0 and 32 as blanks.
    std::string row_text(int row) const;
    std::string text_at(int column, int row, int count) const;
    std::vector<std::string> screen_text() const;
    bool cursor_visible() const;
    uint8_t cursor_start() const;
    uint8_t cursor_end() const;
    int cursor_column() const;
    int cursor_row() const;
    bool pointer_shown() const;

    // ---- DOS console use
    int console_clears() const { return clears_; }
    bool suspended() const { return suspended_; }
    bool display_owned() const { return owned_; }

    // pc_console
    pc_config machine() override { return config_; }
    void poll_input() override {}
    void idle() override;
    void display_taken() override { owned_ = true; }
    void display_released() override { owned_ = false; }
    void suspend() override { suspended_ = true; }
    void console_clear() override { ++clears_; }
    int console_read_key() override;
    uint32_t clock_ms() override;

  private:
    struct step {
        enum kind_t { key_step, mouse_step, wheel_step, action_step } kind;
        pc_key key;
        int column, row;
        uint16_t buttons;
        std::function<void()> action;
        int notches = 0;
    };

    void add_mouse(int column, int row, uint16_t buttons);
    void run_actions();
    void deliver(const step &s);
    bool refill();

    struct timed_action {
        uint32_t ms;
        std::function<void()> action;
    };

    pc_config config_;
    std::deque<step> steps_;
    std::vector<timed_action> timed_; // in the order they are due
    uint32_t clock_ = 0;
    uint32_t clock_step_ = 0;
    std::function<void()> exhausted_;
    uint16_t buttons_ = 0; // held down by the script
    int idle_calls_ = 0;
    int empty_waits_ = 0;
    int clears_ = 0;
    int pending_scan_ = -1; // second half of an extended key read in console mode
    bool suspended_ = false;
    bool owned_ = false;
};
