/*
 * Looks up a terminal type in terminfo and puts the caller's current terminal back afterwards.
 */
#include "platform/terminal_probe.h"

#include <curses.h>
#include <term.h>

terminal_abilities terminal_probe(const char *term, int fd) {
    terminal_abilities abilities;
    int status = 0;
    TERMINAL *saved = cur_term;
    if (setupterm(term, fd, &status) != OK || status != 1) {
        return abilities;
    }
    abilities.known = true;
    abilities.colour = tigetnum("colors") >= 8 && tigetnum("pairs") >= 64;
    // tigetstr gives null for an absent string and -1 for a name that is no string capability.
    char *kmous = tigetstr("kmous");
    abilities.mouse_key = kmous != nullptr && kmous != reinterpret_cast<char *>(-1);
    del_curterm(cur_term);
    set_curterm(saved);
    return abilities;
}
