// The whole shell on random input: every input is one session of kestrel,
// started as a user starts it, on a sandbox of two drives holding a small
// fixed tree, driven by keys and mouse actions decoded from the bytes.
// After each session the shell must have ended soundly (still in its main
// loop when the input ran out, or through Quit with status 0), nothing
// outside the drives may have changed, and every file inside them must be
// an original or a whole copy of one.
//
// Bytes: the first picks the machine (bits 0-1: 3 no mouse driver, else a
// driver; bit 2: a driver without the wheel; bit 3: the display starts in
// 40-column mode 1). Then events, each an operation byte (its low four
// bits) and its operands:
//   0-4  a key from the table below (operand: its index)
//   5    the key that types a printable ASCII character (operand: the character)
//   6    a code page 437 character from 128 to 254 as a national keyboard
//        types it, with scan code 0 (operand: the character)
//   7    any (ascii, scan) pair (two operands)
//   8-10 a left click at a cell (operands: column, row), press and release
//   11   a press at a cell (operands: column, row, button)
//   12   a release at a cell (operands: column, row, button)
//   13   a move at a cell, a drag while a button is down (column, row)
//   14   wheel notches at a cell (column, row, notches)
//   15   a double click at a cell (column, row)
// Columns count modulo 80 and rows modulo 25.
//
// Long run: with SHELL_FUZZ_EVENTS=N set, the run stops once N events have
// been delivered and prints its figures (events, sessions and how they
// ended, time, peak memory); see the README.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "platform/keycodes.h"
#include "platform/scripted_console.h"
#include "support/sandbox_session.h"
#include "support/shell_sandbox.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SHELL_FUZZ_LEAK_CHECK() __lsan_do_leak_check()
#endif
#endif
#ifndef SHELL_FUZZ_LEAK_CHECK
#define SHELL_FUZZ_LEAK_CHECK()
#endif

namespace {

const char *const KEY_NAMES[] = {
    "Enter", "Esc",   "Tab",   "Shift+Tab", "Up",     "Down",      "Left",   "Right",   "Home",
    "End",   "PgUp",  "PgDn",  "Insert",    "Delete", "Backspace", "Space",  "F6",      "F10",
    "Alt+I", "Alt+E", "Alt+F", "Alt+V",     "Alt+G",  "Alt+=",     "Alt+F4", "Ctrl+F5", "i",
    "e",     "f",     "v",     "g",         "q",      "r",         "o",      "n",       "c",
    "x",     "p",     "d",     "a",         "h",      "s",         "b",      "u",       ".",
    "\\",    ":",     "*",     "F1",        "F2",     "F5",        "F9",     "F12",
};

struct figures {
    long events = 0;
    long sessions = 0;
    long ends[5] = {};
    long commands = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

shell_sandbox *sandbox = nullptr;
std::vector<pc_key> keys;
figures seen;
long event_goal = 0;

// The input, read from the front; every read past its end is an end.
class input_reader {
  public:
    input_reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool byte(uint8_t &out) {
        if (at_ >= size_) {
            return false;
        }
        out = data_[at_++];
        return true;
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

pc_config machine_for(uint8_t choice) {
    pc_config machine;
    machine.mouse = (choice & 3) == 3 ? pc_mouse::absent : pc_mouse::driver;
    machine.wheel = (choice & 4) == 0;
    machine.video_mode = (choice & 8) ? 1 : 3;
    return machine;
}

shell_event key_event(pc_key k) {
    shell_event e{shell_event::key};
    e.ascii = k.ascii;
    e.scan = k.scan;
    return e;
}

shell_event mouse_event(shell_event::kind_t kind, uint8_t column, uint8_t row,
                        uint16_t button = MOUSE_LEFT) {
    shell_event e{kind};
    e.column = column % 80;
    e.row = row % 25;
    e.button = button;
    return e;
}

uint16_t button_for(uint8_t b) {
    static const uint16_t buttons[] = {MOUSE_LEFT, MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE};
    return buttons[b % 4];
}

// One operation of the input as events; false when its bytes run out.
bool decode(input_reader &in, std::deque<shell_event> &out) {
    uint8_t op, a, b, c;
    if (!in.byte(op)) {
        return false;
    }
    switch (op % 16) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        if (!in.byte(a)) {
            return false;
        }
        out.push_back(key_event(keys[a % keys.size()]));
        return true;
    case 5: {
        pc_key k{};
        if (!in.byte(a) || !pc_key_for_char(static_cast<uint8_t>(32 + a % 95), k)) {
            return false;
        }
        out.push_back(key_event(k));
        return true;
    }
    case 6:
        if (!in.byte(a)) {
            return false;
        }
        out.push_back(key_event({static_cast<uint8_t>(128 + a % 127), 0}));
        return true;
    case 7:
        if (!in.byte(a) || !in.byte(b)) {
            return false;
        }
        out.push_back(key_event({a, b}));
        return true;
    case 11:
    case 12:
        if (!in.byte(a) || !in.byte(b) || !in.byte(c)) {
            return false;
        }
        out.push_back(mouse_event(op % 16 == 11 ? shell_event::press : shell_event::release, a, b,
                                  button_for(c)));
        return true;
    case 13:
        if (!in.byte(a) || !in.byte(b)) {
            return false;
        }
        out.push_back(mouse_event(shell_event::move, a, b));
        return true;
    case 14: {
        if (!in.byte(a) || !in.byte(b) || !in.byte(c)) {
            return false;
        }
        shell_event wheel = mouse_event(shell_event::wheel, a, b);
        wheel.notches = static_cast<int8_t>(c) % 4 == 0 ? 1 : static_cast<int8_t>(c) % 4;
        out.push_back(wheel);
        return true;
    }
    default: // 8-10 a click, 15 a double click
        if (!in.byte(a) || !in.byte(b)) {
            return false;
        }
        for (int click = 0; click < (op % 16 == 15 ? 2 : 1); ++click) {
            out.push_back(mouse_event(shell_event::press, a, b));
            out.push_back(mouse_event(shell_event::release, a, b));
        }
        return true;
    }
}

double peak_memory_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void print_figures(const char *heading) {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - seen.start).count();
    std::fprintf(stderr,
                 "%s: %ld events in %ld sessions, %.1f s (%.0f events/s), peak memory %.1f MB\n"
                 "  ended: %ld input used up, %ld Quit, %ld stopped at the way outside; "
                 "%ld command lines recorded\n",
                 heading, seen.events, seen.sessions, seconds,
                 seconds > 0 ? static_cast<double>(seen.events) / seconds : 0.0, peak_memory_mb(),
                 seen.ends[static_cast<int>(session_end::input_used_up)],
                 seen.ends[static_cast<int>(session_end::quit)],
                 seen.ends[static_cast<int>(session_end::outside_reachable)], seen.commands);
}

void remove_sandbox() {
    delete sandbox;
    sandbox = nullptr;
}

[[noreturn]] void report_damage(const session_result &result,
                                const std::vector<std::string> &damage) {
    std::fprintf(stderr, "==shell_fuzz== the session ended: %s, status %d, after %ld events\n",
                 session_end_name(result.end), result.status, result.events);
    for (const std::string &line : damage) {
        std::fprintf(stderr, "==shell_fuzz== %s\n", line.c_str());
    }
    for (const std::string &command : result.commands) {
        std::fprintf(stderr, "==shell_fuzz== command line handed over: %s\n", command.c_str());
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The shell's texts in English, found without any catalog; the prompt
    // after a command goes nowhere (libFuzzer speaks on the error stream).
    unsetenv("LANG");
    unsetenv("NLSPATH");
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
    for (const char *name : KEY_NAMES) {
        pc_key k{};
        if (!pc_key_by_name(name, k)) {
            std::fprintf(stderr, "no such key: %s\n", name);
            std::abort();
        }
        keys.push_back(k);
    }
    if (const char *goal = std::getenv("SHELL_FUZZ_EVENTS")) {
        event_goal = std::atol(goal);
    }
    // The scratch folder goes when the run ends, by its runs or its goal.
    sandbox = new shell_sandbox();
    std::atexit(remove_sandbox);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    input_reader in(data + 1, size - 1);
    std::deque<shell_event> pending;
    auto feed = [&](shell_event &next) {
        if (pending.empty() && !decode(in, pending)) {
            return false;
        }
        next = pending.front();
        pending.pop_front();
        return true;
    };
    sandbox->build();
    session_result result = run_shell_session(*sandbox, feed, machine_for(data[0]));
    std::vector<std::string> damage = sandbox->check();
    if (!session_sound(result) || !damage.empty()) {
        report_damage(result, damage);
    }

    long before = seen.events;
    seen.events += result.events;
    ++seen.sessions;
    ++seen.ends[static_cast<int>(result.end)];
    seen.commands += static_cast<long>(result.commands.size());
    if (event_goal > 0) {
        if (seen.events / 100000 != before / 100000) {
            print_figures("shell_fuzz so far");
        }
        if (seen.events >= event_goal) {
            print_figures("shell_fuzz done");
            SHELL_FUZZ_LEAK_CHECK();
            remove_sandbox();
            std::fflush(stderr);
            std::_Exit(0);
        }
    }
    return 0;
}
