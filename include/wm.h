// The window manager: starts and stops the toolkit, keeps the top-level
// windows and the active one, runs the main loop and the modal loops, and
// repaints the whole screen or one widget in place. One per program.
#pragma once

#include <cstdint>

#include "event.h"
#include "ptr_array.h"
#include "widget.h"

extern ptr_array wm_windows;    // registration order; later windows are drawn over earlier ones
extern widget *wm_active;       // receives the keyboard and is drawn last; may be null
extern uint8_t wm_quit;         // non-zero ends the main loop
extern uint8_t drive_valid[26]; // 1 when drive letter A + i is valid
// Counts whole-screen repaints. A pop-up that saved the cells under it keeps
// them only while this is unchanged: after a repaint they are stale.
extern uint16_t wm_repaints;

// 0, or 1 when the screen cannot be set up (monochrome display): the
// configuration has been read then, but screen, cursor and mouse are untouched.
int wm_init();
// Restores the video mode and the start-up directory of the start-up drive,
// removes the mouse handler, frees the drawing stacks and the window list
// (not the windows).
void wm_shutdown();

void wm_add(widget *w);    // register (the manager owns it) and activate; draws nothing
void wm_remove(widget *w); // unregister (back to its owner), activate the last one, repaint
void wm_run();             // main loop; destroys the registered windows when it ends
// Every event to w until a result other than 0 and 255. The hardware cursor
// goes with the focus: it is hidden when the loop starts and when it ends,
// and the widget that has the focus then (w at the start; the enclosing
// loop's widget or else wm_active at the end) gets focus() again, so a text
// field there shows it. w itself is not blurred on return.
uint8_t wm_run_modal(widget *w);
void wm_redraw_all(widget *top); // whole screen in one copy, top (null: wm_active) last
void wm_redraw(widget *w);       // one widget in place, inside its ancestors' interiors
void wm_next_window();           // F6

// Steps of the main loop. One turn: a visible window made active (false
// when there is none), then one event waited for and dispatched.
bool wm_run_once();
void wm_pick_active(); // the topmost visible window becomes active and gets the focus
uint8_t wm_dispatch_key(const key_event &k);
// The drags and the release that follow a press go where the press went,
// wherever the pointer is: to the window that got it, or nowhere when a
// frame button or a modal loop since ended took it. They activate no other
// window; only those of a press outside every window follow the pointer.
uint8_t wm_dispatch_mouse(const mouse_event &m);
void wm_close_all(); // close (forced) and destroy every registered window

// Window frame handling (moving, resizing, the window menu) adds its rules
// to the dispatch through these hooks; a null hook adds nothing.
struct wm_frame_hooks {
    // Before every rule of the key or mouse dispatch: true when the hook took
    // the event, whose result it then stores in result.
    bool (*key)(const key_event &k, uint8_t &result);
    bool (*mouse)(const mouse_event &m, uint8_t &result);
    // A mouse event inside the active window, before its mouse_event, and a
    // press or release that has just activated a window: 255 when the event
    // hit the frame (the window's own mouse_event then does not see it), else 0.
    uint8_t (*frame_mouse)(widget *win, const mouse_event &m);
};
extern wm_frame_hooks wm_frame;

// The DOS critical-error handler: every critical error fails the call
// (DOS_HARDERR_FAIL), so DOS never prompts over the screen.
int critical_error_handler(unsigned device_error, unsigned error_code, unsigned *device_header);
