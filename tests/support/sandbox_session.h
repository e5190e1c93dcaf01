// The whole shell run in-process, as kestrel starts it, on the scripted
// console inside a sandbox: one session from the start to its end, fed one
// event each time the shell waits for input.
//
// Nothing outside the sandbox can run: every command line the shell hands
// the command interpreter (Open of a file, Run) goes to a stand-in that only
// records it. Quit ends the program through the DOS layer's exit, which the
// session turns back into a return here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"

class shell_sandbox;

// A key, or a mouse action at a cell.
struct shell_event {
    enum kind_t : uint8_t { key, press, release, move, wheel } kind;
    uint8_t ascii = 0;   // key
    uint8_t scan = 0;    // key
    int column = 0;      // mouse
    int row = 0;         // mouse
    uint16_t button = 1; // press and release: MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE
    int notches = 0;     // wheel: positive towards the user
};

// How a session ended.
enum class session_end {
    input_used_up,     // the input ran out while the shell waited for more
    quit,              // the program ended through the DOS exit
    outside_reachable, // stopped once the user could change things outside the drives
    main_loop_ended,   // the shell returned without Quit: it stopped by itself
    stuck,             // Escape after Escape never brought it back to its main loop
};

struct session_result {
    session_end end = session_end::input_used_up;
    int status = 0; // the program's exit status
    long events = 0;
    std::vector<std::string> commands; // the lines the stand-in interpreter got
};

// Called at every wait of the shell for its next event; false when the
// input is used up. Its end is then met as a user would end a session:
// Escape until the shell is back in its main loop, which then stops.
using shell_feed = std::function<bool(shell_event &next)>;

session_result run_shell_session(shell_sandbox &sandbox, const shell_feed &feed,
                                 const pc_config &machine = pc_config{});

// Quit with status 0, or a session that ran until its input or the sandbox
// stopped it, main loop and status 0 included: what a sound shell does.
bool session_sound(const session_result &result);

const char *session_end_name(session_end end);
