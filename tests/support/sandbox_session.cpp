/*
 * Runs app_main in this process with the interpreter and the exit replaced, and reports how it
 * ended. Each time the console runs out of input, a callback checks the sandbox and asks the feed
 * for one event; once either ends the input, it sends Escape instead. Quit and a stuck shell leave
 * app_main as exceptions caught here. The command list is reached through a global, so sessions
 * must not overlap.
 */
#include "support/sandbox_session.h"

#include "app.h"
#include "entry.h"
#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "support/shell_sandbox.h"
#include "widget.h"
#include "wm.h"

namespace {

// Escapes after the input is used up before the shell counts as stuck: far
// more than the deepest nesting of menus and dialogs.
constexpr int ESCAPE_LIMIT = 64;

// The interpreter hook has no argument for the session, so it finds the list here; null while no
// session runs.
std::vector<std::string> *recorded = nullptr;

int record_command(const char *command) {
    if (recorded != nullptr) {
        recorded->push_back(command);
    }
    return 0;
}

struct program_exit {
    int status;
};

void leave_program(int status) {
    // Unwinds app_main to the catch in run_shell_session, so the test process itself does not
    // exit.
    throw program_exit{status};
}

struct shell_stuck {};

void deliver(scripted_console &console, const shell_event &e) {
    switch (e.kind) {
    case shell_event::key:
        console.key(e.ascii, e.scan);
        break;
    case shell_event::press:
        console.press(e.column, e.row, e.button);
        break;
    case shell_event::release:
        console.release(e.column, e.row, e.button);
        break;
    case shell_event::move:
        console.move(e.column, e.row);
        break;
    case shell_event::wheel:
        console.wheel(e.column, e.row, e.notches);
        break;
    }
}

// The seams are the session's only while it runs, however it ends.
struct seams {
    explicit seams(std::vector<std::string> &commands) {
        recorded = &commands;
        dos_set_interpreter(record_command);
        dos_set_exit_handler(leave_program);
    }
    ~seams() {
        dos_set_interpreter(nullptr);
        dos_set_exit_handler(nullptr);
        recorded = nullptr;
    }
    seams(const seams &) = delete;
    seams &operator=(const seams &) = delete;
};

} // namespace

session_result run_shell_session(shell_sandbox &sandbox, const shell_feed &feed,
                                 const pc_config &machine) {
    session_result result;
    scripted_console console(machine);
    insert_mode = false; // as a new process starts
    bool ending = false;
    int escapes = 0;
    // The windows the program had at its last wait: a process that exits
    // gives them back to the system, so after Quit the session does.
    std::vector<widget *> windows;
    console.on_exhausted([&] {
        windows.clear();
        for (uint16_t i = 0; i < wm_windows.count; ++i) {
            windows.push_back(static_cast<widget *>(wm_windows.items[i]));
        }
        if (!ending) {
            shell_event next{};
            // Asked before the feed, so no further event is taken once the user could act outside.
            if (sandbox.outside_reachable()) {
                result.end = session_end::outside_reachable;
                ending = true;
            } else if (feed(next)) {
                deliver(console, next);
                ++result.events;
                // Falling through would send an Escape after every event.
                return;
            } else {
                // The end stays input_used_up, the default in session_result.
                ending = true;
            }
        }
        // 64 Escapes are sent; the next wait throws.
        if (++escapes > ESCAPE_LIMIT) {
            throw shell_stuck{};
        }
        // Escape backs out of open menus and dialogs; the flag then stops the main loop behind
        // them.
        wm_quit = 1;
        console.key("Esc");
    });

    seams installed(result.commands);
    char name[] = "kestrel";
    char *argv[] = {name, nullptr};
    try {
        result.status = app_main(1, argv);
        // A return after the input ended was asked for and keeps the end already set; without
        // that, the loop stopped by itself.
        if (!ending) {
            result.end = session_end::main_loop_ended;
        }
    } catch (const program_exit &exit) {
        result.end = session_end::quit;
        result.status = exit.status;
        for (widget *w : windows) {
            delete w;
        }
    } catch (const shell_stuck &) {
        result.end = session_end::stuck;
    }
    // The shell may have changed the working directory of the whole process.
    sandbox.leave();
    return result;
}

// Status alone is not enough: a stuck session never gets one from app_main and keeps 0.
bool session_sound(const session_result &result) {
    return result.status == 0 &&
           (result.end == session_end::input_used_up || result.end == session_end::quit ||
            result.end == session_end::outside_reachable);
}

const char *session_end_name(session_end end) {
    switch (end) {
    case session_end::input_used_up:
        return "the input was used up";
    case session_end::quit:
        return "Quit";
    case session_end::outside_reachable:
        return "the user could reach outside the drives";
    case session_end::main_loop_ended:
        return "the main loop ended without Quit";
    case session_end::stuck:
        return "Escape did not bring the shell back to its main loop";
    }
    // Reached only by a value outside the enum.
    return "?";
}
