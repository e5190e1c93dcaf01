// The terminal console: presents the emulated PC's video memory in the
// user's terminal through ncursesw and turns terminal input into keyboard
// BIOS entries and mouse driver reports.
#pragma once

#include "platform/console.h"

// The one terminal console of the process, created on first use. It does
// not touch the terminal until the program takes the display.
pc_console &terminal_console_instance();
