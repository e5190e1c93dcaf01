// Moving, resizing, maximizing, iconifying and closing top-level windows:
// the frame's hit areas, the window menu, and the two step functions that
// carry out a move or resize one event at a time. All of it works on the
// program's one wmhelper, which joins the window manager's dispatch while
// it exists.
#pragma once

#include <cstdint>

#include "event.h"
#include "menu.h"
#include "widget.h"

class wmhelper {
  public:
    enum : uint8_t {
        mode_idle = 0,
        mode_resize = 1,
        mode_move = 2,
    };
    enum : uint8_t {
        input_idle = 0,
        input_mouse = 1,    // a drag with a button held
        input_keyboard = 2, // arrow keys after the window menu's Move or Resize
    };

    widget *target = nullptr; // the window the current action applies to
    int16_t x = 0;            // pointer column at the last drag step
    int16_t y = 0;            // pointer row at the last drag step
    uint8_t mode = mode_idle;
    uint8_t input = input_idle; // not idle exactly while a move or resize is in progress

    // The first one made becomes wm_helper and adds its rules to the window
    // manager's dispatch; destroying it takes them out again.
    wmhelper();
    virtual ~wmhelper();
    wmhelper(const wmhelper &) = delete;
    wmhelper &operator=(const wmhelper &) = delete;

    bool in_progress() const { return input != input_idle; }
};

// The program's one instance; null before it is made and after it is destroyed.
extern wmhelper *wm_helper;

// "Move", "Resize", "Maximize", "Iconify" (divider after), "Close".
extern menuitem window_menu_items[];

// A press on a frame area of win (a window with border) acts on it and
// gives 255; anything else gives 0, and the window's own mouse_event gets it.
uint8_t wm_frame_mouse(widget *win, const mouse_event &m);
// Shows and runs the window menu of target; the window gets its focus back.
void wm_window_menu();
void wm_maximize(); // target at (0, 0), the size of the screen
void wm_iconify();  // target 6 by 2 at the bottom-left corner
void wm_close();    // target asked to close; unregistered when it agrees
// One step of the move or resize in progress: 255 when the window changed,
// 253 when the action ended, else 0.
uint8_t wm_key_move_resize(const key_event &k);
uint8_t wm_mouse_move_resize(const mouse_event &m);
