/*
 * Lets the user move, resize, maximize, iconify and close windows from their frames or the window
 * menu. A live wmhelper puts hooks into wm_frame, so the window manager offers events here before
 * the windows get them. A press on a frame reaches wm_frame_mouse, which sets the target and
 * either runs a command at once or starts a drag. While a move or resize is in progress,
 * dispatch_key and dispatch_mouse take the events and turn them into steps, until end_action makes
 * the helper idle again. The target, mode and input kind in wm_helper are the state that all these
 * functions share.
 */
#include "wmhelper.h"

#include <cstdlib>
#include <new>

#include "mouse.h"
#include "screen.h"
#include "window.h"
#include "wm.h"

namespace {

constexpr int16_t MIN_WIDTH = 6;
constexpr int16_t MIN_HEIGHT = 2;
constexpr uint8_t ASCII_ENTER = 0x0D;

rect bounds_of(const widget &w) {
    return rect{w.x, w.y, w.w, w.h};
}

// Gives null for a registered widget that is not a window; such a widget has no wflags to test, so
// callers must check.
window *as_window(widget *w) {
    return dynamic_cast<window *>(w);
}

bool is_visible(const widget &w) {
    return (w.flags & widget::visible) != 0;
}

// Takes int so that sums such as position plus distance are limited before they are narrowed to 16
// bits.
int16_t clamp(int value, int low, int high) {
    if (value < low) {
        value = low;
    }
    if (value > high) {
        value = high;
    }
    return static_cast<int16_t>(value);
}

// A window the window manager no longer holds (taken out, or destroyed
// when its main loop ended) is moved no more: the action on it is
// forgotten, and the event goes where it would have gone without it.
void forget_a_gone_target() {
    // wm_helper must not be null here: the hooks are installed only while a helper exists, and the
    // other callers test it first.
    widget *target = wm_helper->target;
    if (target == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < wm_windows.count; ++i) {
        // Only addresses are compared, because the target may already be destroyed and must not be
        // read.
        if (wm_windows.items[i] == target) {
            return;
        }
    }
    wm_helper->target = nullptr;
    wm_helper->mode = wmhelper::mode_idle;
    wm_helper->input = wmhelper::input_idle;
}

// The action ends and the window gets back the focus it lost when it began.
void end_action() {
    wm_helper->mode = wmhelper::mode_idle;
    wm_helper->input = wmhelper::input_idle;
    if (wm_helper->target != nullptr) {
        wm_helper->target->focus();
    }
}

// Runs while the menu is still open, so the arrow keys begin to move or resize only after the
// menu's modal loop has returned. No pointer position is stored, as each key steps from the
// window's current bounds.
void start_keyboard_action(uint8_t mode) {
    wm_helper->mode = mode;
    wm_helper->input = wmhelper::input_keyboard;
}

// Both repaint the screen with the window on top, and only on a change.
bool place(widget &win, int16_t nx, int16_t ny) {
    if (nx == win.x && ny == win.y) {
        return false;
    }
    win.move(nx, ny);
    // wm_redraw_all keeps these bits for the top window while it draws, gives the other visible
    // windows DAMAGE_ALL, and clears them afterwards.
    win.set_damage(DAMAGE_MOVED);
    wm_redraw_all(&win);
    return true;
}

bool size(widget &win, int16_t nw, int16_t nh) {
    if (nw == win.w && nh == win.h) {
        return false;
    }
    win.resize(nw, nh);
    wm_redraw_all(&win);
    return true;
}

// A moved window keeps at least one column and its title row on the screen:
// the mouse alone never goes further, but arrow keys can step the window
// away from the pointer in the middle of a drag.
void move_within_screen(widget &win, int nx, int ny) {
    // With 80 columns, a window 20 wide may have x from -19, where its last column is column 0, to
    // 79, where its first is the last on the screen.
    place(win, clamp(nx, 1 - win.w, screen_cols - 1), clamp(ny, 0, screen_rows - 1));
}

// ---- the window menu's commands

void choose_move(menuitem *, uint16_t) {
    start_keyboard_action(wmhelper::mode_move);
}
void choose_resize(menuitem *, uint16_t) {
    start_keyboard_action(wmhelper::mode_resize);
}
void choose_maximize(menuitem *, uint16_t) {
    wm_maximize();
}
void choose_iconify(menuitem *, uint16_t) {
    wm_iconify();
}
void choose_close(menuitem *, uint16_t) {
    wm_close();
}

// ---- the frame

enum class frame_area { none, window_menu, maximize, iconify, grip, title };

// The buttons are tested before the title because they lie in the same row. For a window at x 10
// and 20 wide, right is 29, so maximize is at 28 and iconify at 27, the cells where window::draw
// paints them.
frame_area area_under(const window &win, int16_t px, int16_t py) {
    uint8_t f = win.wflags;
    int16_t right = static_cast<int16_t>(win.x + win.w - 1);
    int16_t bottom = static_cast<int16_t>(win.y + win.h - 1);
    if ((f & window::window_menu) && px == win.x && py == win.y) {
        return frame_area::window_menu;
    }
    if ((f & window::minmax) && py == win.y && px == right - 1) {
        return frame_area::maximize;
    }
    if ((f & window::minmax) && py == win.y && px == right - 2) {
        return frame_area::iconify;
    }
    if ((f & window::resizable) && px == right && py == bottom) {
        return frame_area::grip;
    }
    if (py == win.y && px >= win.x && px <= right) {
        return frame_area::title;
    }
    return frame_area::none;
}

void start_drag(widget &win, const mouse_event &m, uint8_t mode) {
    // The first drag event measures its distance from this point.
    wm_helper->x = m.x;
    wm_helper->y = m.y;
    wm_helper->mode = mode;
    wm_helper->input = wmhelper::input_mouse;
    win.blur();
}

// ---- the window manager's dispatch

bool dispatch_key(const key_event &k, uint8_t &result) {
    forget_a_gone_target();
    // During an action each key ends here, so neither F6 nor the active window sees it.
    if (wm_helper->in_progress()) {
        result = wm_key_move_resize(k);
        return true;
    }
    window *active = as_window(wm_active);
    if (k.scan == SCAN_ALT_EQUALS && active != nullptr && (active->wflags & window::window_menu)) {
        // The target must be set before the call, as wm_window_menu returns at once without one.
        wm_helper->target = active;
        wm_window_menu();
        result = RESULT_HANDLED;
        return true;
    }
    return false;
}

bool dispatch_mouse(const mouse_event &m, uint8_t &result) {
    forget_a_gone_target();
    // This runs before the window under the pointer is looked up, so a drag goes on when the
    // pointer leaves the window.
    if (!wm_helper->in_progress()) {
        return false;
    }
    result = wm_mouse_move_resize(m);
    return true;
}

// ---- keyboard steps

bool key_move(widget &win, uint8_t scan) {
    int16_t nx = win.x, ny = win.y;
    switch (scan) {
    case SCAN_UP:
        if (ny > 0) {
            --ny;
        }
        break;
    case SCAN_DOWN:
        if (ny < screen_rows - 1) {
            ++ny;
        }
        break;
    case SCAN_LEFT:
        if (nx + win.w > 1) {
            --nx;
        }
        break;
    case SCAN_RIGHT:
        if (nx < screen_cols - 1) {
            ++nx;
        }
        break;
    default:
        break;
    }
    return place(win, nx, ny);
}

// The upper left corner stays put. Growth is limited by the size of the screen, not by where the
// window stands.
bool key_resize(widget &win, uint8_t scan) {
    int16_t nw = win.w, nh = win.h;
    switch (scan) {
    case SCAN_UP:
        if (nh > MIN_HEIGHT) {
            --nh;
        }
        break;
    case SCAN_DOWN:
        if (nh < screen_rows) {
            ++nh;
        }
        break;
    case SCAN_LEFT:
        if (nw > MIN_WIDTH) {
            --nw;
        }
        break;
    case SCAN_RIGHT:
        if (nw < screen_cols) {
            ++nw;
        }
        break;
    default:
        break;
    }
    return size(win, nw, nh);
}

// ---- mouse steps

void drag_resize(widget &win, int dx, int dy) {
    int16_t nw = clamp(win.w + dx, MIN_WIDTH, screen_cols);
    int nh = win.h + dy;
    if (win.y + nh >= screen_rows) {
        nh = screen_rows - win.y; // the last row stops on the last screen row
    }
    // Applied last, so the minimum wins over the screen edge: with 25 rows, a window at y 24 is
    // first cut to 1 row, then raised to 2.
    if (nh < MIN_HEIGHT) {
        nh = MIN_HEIGHT;
    }
    size(win, nw, static_cast<int16_t>(nh));
}

} // namespace

wmhelper *wm_helper = nullptr;

// The callbacks are not told which window is meant; they act on wm_helper->target, which must be
// set before the menu opens.
menuitem window_menu_items[] = {
    {"Move", 0, nullptr, 0, 0, choose_move, 0},
    {"Resize", 4, nullptr, 0, 0, choose_resize, 0},
    {"Maximize", 2, nullptr, 0, 0, choose_maximize, 0},
    {"Iconify", 3, nullptr, 0, MENUITEM_DIVIDER, choose_iconify, 0},
    {"Close", 0, nullptr, 0, 0, choose_close, 0},
    {},
};

// Only the first helper takes effect. One made while another is installed changes nothing, and its
// destructor leaves the installed hooks alone.
wmhelper::wmhelper() {
    if (wm_helper == nullptr) {
        wm_helper = this;
        wm_frame = {dispatch_key, dispatch_mouse, wm_frame_mouse};
    }
}

wmhelper::~wmhelper() {
    if (wm_helper == this) {
        wm_helper = nullptr;
        wm_frame = {nullptr, nullptr, nullptr};
    }
}

uint8_t wm_frame_mouse(widget *win, const mouse_event &m) {
    if (wm_helper == nullptr) {
        return RESULT_IGNORED;
    }
    // Events passed on by wm_dispatch_mouse get here only when dispatch_mouse has declined them,
    // so this reset does not cut a running action short.
    wm_helper->target = win;
    wm_helper->mode = wmhelper::mode_idle;
    wm_helper->input = wmhelper::input_idle;
    window *framed = as_window(win);
    if (framed == nullptr || m.kind != MOUSE_PRESS || !(framed->wflags & window::border)) {
        return RESULT_IGNORED;
    }
    switch (area_under(*framed, m.x, m.y)) {
    case frame_area::window_menu:
        // Returns directly instead of reaching the reset after the switch: choosing Move or Resize
        // leaves a keyboard action running, which that reset would cancel.
        wm_window_menu();
        return RESULT_HANDLED;
    case frame_area::maximize:
        wm_maximize();
        break;
    case frame_area::iconify:
        wm_iconify();
        break;
    case frame_area::grip:
        start_drag(*framed, m, wmhelper::mode_resize);
        return RESULT_HANDLED;
    case frame_area::title:
        start_drag(*framed, m, wmhelper::mode_move);
        return RESULT_HANDLED;
    case frame_area::none:
        return RESULT_IGNORED;
    }
    wm_helper->mode = wmhelper::mode_idle;
    wm_helper->input = wmhelper::input_idle;
    return RESULT_HANDLED;
}

void wm_window_menu() {
    if (wm_helper == nullptr || wm_helper->target == nullptr) {
        return;
    }
    widget *win = wm_helper->target;
    win->blur();
    rect before = bounds_of(*win);
    // Kept on the screen even when the window hangs off its left edge.
    int16_t mx = static_cast<int16_t>(win->x + 1 < 0 ? 0 : win->x + 1);
    menu *m =
        new (std::nothrow) menu(mx, static_cast<int16_t>(win->y + 1), screen_cols, screen_rows);
    uint16_t *saved = nullptr;
    // The width stays 0 when the menu could not be allocated; then nothing was drawn and nothing
    // has to be restored.
    rect area{0, 0, 0, 0};
    if (m != nullptr) {
        m->items = window_menu_items;
        m->layout();
        area = bounds_of(*m);
        pointer_hide();
        // The cells must be saved before the menu is drawn over them.
        saved = screen_save_rect(area);
        m->draw();
        pointer_show();
        wm_run_modal(m); // the chosen command has run inside the menu
        delete m;
    }
    // A command that moved, resized or closed the window has repainted what
    // was needed; otherwise the menu's cells go back as they were.
    win = wm_helper->target;
    // wm_close clears the target, so after Close win is null and the removed window is not
    // touched.
    if (win != nullptr && is_visible(*win)) {
        // The bounds are also unchanged after Move or Resize was chosen, since those only start an
        // action; the menu's cells must then be put back here.
        if (rect_equal(bounds_of(*win), before) && area.w != 0) {
            if (saved != nullptr) {
                pointer_hide();
                screen_restore_rect(saved, area);
                pointer_show();
            } else {
                wm_redraw_all(win); // the cells could not be kept: paint them anew
            }
        }
        win->focus();
    }
    std::free(saved);
}

void wm_maximize() {
    widget *win = wm_helper == nullptr ? nullptr : wm_helper->target;
    if (win == nullptr) {
        return;
    }
    rect before = bounds_of(*win);
    win->move(0, 0);
    win->resize(screen_cols, screen_rows);
    // A window that already fills the screen is not painted again.
    if (rect_equal(bounds_of(*win), before)) {
        return;
    }
    // It covers the whole screen: nothing else needs repainting.
    if (before.x != 0 || before.y != 0) {
        win->set_damage(DAMAGE_MOVED);
    }
    pointer_hide();
    win->draw();
    pointer_show();
    win->set_damage(0);
}

void wm_iconify() {
    widget *win = wm_helper == nullptr ? nullptr : wm_helper->target;
    if (win == nullptr) {
        return;
    }
    rect before = bounds_of(*win);
    // With 25 rows the window lands at y 23 and fills the last two rows at the left edge. At this
    // width window::draw leaves out the title.
    win->move(0, static_cast<int16_t>(screen_rows - MIN_HEIGHT));
    win->resize(MIN_WIDTH, MIN_HEIGHT);
    if (!rect_equal(bounds_of(*win), before)) {
        // Shrinking uncovers whatever was behind the window, so the whole screen is painted,
        // unlike in wm_maximize.
        wm_redraw_all(win);
    }
}

void wm_close() {
    if (wm_helper == nullptr) {
        return;
    }
    widget *win = wm_helper->target;
    // Cleared before the window is closed, so that no later event or the returning menu uses it as
    // a target.
    wm_helper->target = nullptr;
    wm_helper->mode = wmhelper::mode_idle;
    wm_helper->input = wmhelper::input_idle;
    // A window that refuses has hidden itself and repainted the screen.
    if (win != nullptr && win->close(false)) {
        // If this was the last window, wm_remove sets wm_quit instead, which ends the main loop.
        wm_remove(win); // activates another window and repaints
    }
}

uint8_t wm_key_move_resize(const key_event &k) {
    if (wm_helper == nullptr) {
        return RESULT_IGNORED;
    }
    forget_a_gone_target();
    if (wm_helper->mode == wmhelper::mode_idle || wm_helper->target == nullptr) {
        wm_helper->mode = wmhelper::mode_idle;
        wm_helper->input = wmhelper::input_idle;
        return RESULT_IGNORED;
    }
    // Enter ends a mouse drag as well as a keyboard action, as the input kind is not tested here.
    if (k.ascii == ASCII_ENTER) {
        end_action();
        return RESULT_OK;
    }
    widget &win = *wm_helper->target;
    bool changed =
        wm_helper->mode == wmhelper::mode_move ? key_move(win, k.scan) : key_resize(win, k.scan);
    // Every other key is swallowed: Escape does not cancel.
    return changed ? RESULT_HANDLED : RESULT_IGNORED;
}

uint8_t wm_mouse_move_resize(const mouse_event &m) {
    if (wm_helper == nullptr) {
        return RESULT_IGNORED;
    }
    forget_a_gone_target();
    if (!wm_helper->in_progress()) {
        return RESULT_IGNORED;
    }
    if (wm_helper->input == wmhelper::input_keyboard) {
        // Only a new press ends a keyboard action, so pointer movement or the release of the click
        // that chose the menu command does not.
        if (m.kind != MOUSE_PRESS) {
            return RESULT_IGNORED;
        }
        end_action();
        return RESULT_OK;
    }
    // A release, or anything else that is not a drag, ends the mouse action; the window stays
    // where the last drag put it.
    if (m.kind != MOUSE_DRAG || wm_helper->target == nullptr) {
        end_action();
        return RESULT_OK;
    }
    // The distance is taken from the previous event, not from the start: a grab at column 30
    // dragged to 33 and then 35 gives 3, then 2. Arrow key steps made in between are therefore
    // kept.
    int dx = m.x - wm_helper->x;
    int dy = m.y - wm_helper->y;
    wm_helper->x = m.x;
    wm_helper->y = m.y;
    widget &win = *wm_helper->target;
    if (wm_helper->mode == wmhelper::mode_move) {
        move_within_screen(win, win.x + dx, win.y + dy);
    } else {
        drag_resize(win, dx, dy);
    }
    return RESULT_HANDLED;
}
