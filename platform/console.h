// The console behind the emulated PC: what presents its video memory and
// feeds it keystrokes and mouse movements. The terminal console is the real
// one; the scripted console serves the tests. Exactly one is attached at a
// time; when the program uses the machine before any console was attached,
// the terminal console is attached on the spot.
#pragma once

#include <cstdint>

struct pc_config;

class pc_console {
  public:
    virtual ~pc_console() = default;

    // How the machine looks at power on (adapter, video mode, mouse).
    virtual pc_config machine() = 0;

    // Input that has already arrived is handed to the machine (keyboard
    // BIOS buffer, mouse driver); never waits.
    virtual void poll_input() = 0;

    // The program has nothing to do (INT 2Fh AX=1680h, or a keyboard read
    // that waits): show the screen as it is now, then wait until input
    // arrives and hand it to the machine.
    virtual void idle() = 0;

    // The program took the display (it set a video mode, a page, the
    // intensity bit or a font) or handed it back (it set the mode the
    // display was found in, not as part of a row switch).
    virtual void display_taken() {}
    virtual void display_released() {}

    // The DOS console is used (its screen cleared, a command run, a key read
    // in console mode): the full-screen display makes way for the normal
    // terminal screen until the program waits for input again.
    virtual void suspend() {}

    // A command starts on the DOS console's terminal, and has ended: while
    // it runs the terminal is the user's as they set it (the command gets
    // Ctrl+C and Ctrl+\); before and after, the program's own.
    virtual void command_begins() {}
    virtual void command_ended() {}

    // DOS console services.
    virtual void console_clear() {}
    virtual int console_read_key() = 0; // one character, as a DOS getch

    // The machine's clock, which DOS tells the time by: milliseconds since
    // midnight. The host's local time of day unless a console keeps its own.
    virtual uint32_t clock_ms();
};

// Attach a console (the caller keeps ownership) and power the machine on as
// the console describes it. Null detaches.
void pc_attach_console(pc_console *console);

// The attached console; attaches the terminal console when none is.
pc_console &pc_current_console();

// For a console whose display comes back after the DOS console had the
// terminal: a button held when it was handed over (a command started by a
// press) was let go meanwhile, unseen by the program. The driver hears of
// the release now, so the next press is a press and not a drag. True when
// a button was held.
bool console_release_held_buttons();
