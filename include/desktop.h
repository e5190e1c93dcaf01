// The desktop: a borderless strip at the top of the screen carrying the
// desktop menu bar over the desktop fill, with the shell's desktop
// commands: show the file manager, run a command line, quit.
#pragma once

#include <cstdint>

#include "menu.h"
#include "window.h"

// Built by desktop_construct; null when not built or after desktop_release.
extern window *desktop_window;   // (0, 0), screen_cols x 3, no frame element at all
extern menubar *desktop_menubar; // (0, 0) inside the window, screen_cols x 1

// Builds the window and the menu bar and looks up the menu labels; the
// catalog must be open. False when an object could not be allocated, and
// then nothing is kept.
bool desktop_construct();

// Start-up: registers the window with the window manager (which owns it
// from then on) and gives the bar its menus.
void desktop_start();

// The end: frees the objects unless the window manager took them, and
// forgets them either way.
void desktop_release();

// Desktop menu commands.
void run_prompt(menuitem *item, uint16_t user_data); // ask for a command line and run it
void quit_shell(menuitem *item, uint16_t user_data); // end the program with status 0
