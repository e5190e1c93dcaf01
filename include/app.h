// The shell program's outer frame: its program-wide objects, the help
// option, the start and the orderly end of the toolkit, and the running of
// an external command line through the command interpreter.
#pragma once

#include <cstdint>

// Result of catalog_open("KESTREL"); -1 when no catalog is open.
extern int16_t app_catalog;

// The program: builds the program-wide objects, then handles "/?" or runs
// the shell. Returns the exit status (0, or 1 when the toolkit cannot start).
int app_main(int argc, char **argv);

// Stop the toolkit and free the shell's own objects; also used by Quit.
void app_cleanup();

// Leave the screen to the command interpreter for one command line, wait
// for a key, and take the screen back. Returns the interpreter's exit
// status, or -1 (dos_errno set) when it could not be started.
int run_command(const char *command_line);
