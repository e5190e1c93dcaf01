// What a terminal type can do, read from terminfo without writing anything
// to the terminal.
#pragma once

struct terminal_abilities {
    bool known = false;     // terminfo describes the type
    bool colour = false;    // at least 8 colours and 64 pairs
    bool mouse_key = false; // it names a mouse report (kmous)
};

terminal_abilities terminal_probe(const char *term, int fd);
