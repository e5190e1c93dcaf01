#include "wm.h"

#include "draw.h"
#include "keyboard.h"
#include "mouse.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen.h"
#include "skin.h"

namespace {

constexpr uint16_t WINDOWS_GROWTH = 30;
constexpr uint8_t QUIT_NO_WINDOWS = 3;
constexpr size_t SAVED_DIRECTORY_SIZE = 144;

int16_t saved_drive = 0;
// Empty when the start-up directory did not fit: a cut path could name
// another directory, so none is restored then.
char saved_directory[SAVED_DIRECTORY_SIZE];

} // namespace

ptr_array wm_windows = {0, 0, WINDOWS_GROWTH, nullptr};
widget *wm_active = nullptr;
uint8_t wm_quit = 0;
uint16_t wm_repaints = 0;
uint8_t drive_valid[26];
wm_frame_hooks wm_frame = {nullptr, nullptr, nullptr};

namespace {

widget *registered(uint16_t index) {
    return static_cast<widget *>(wm_windows.items[index]);
}

int index_of(const widget *w) {
    for (uint16_t i = 0; i < wm_windows.count; ++i) {
        if (registered(i) == w) {
            return i;
        }
    }
    return -1;
}

bool is_visible(const widget *w) {
    return (w->flags & widget::visible) != 0;
}

bool contains(const widget *w, int16_t px, int16_t py) {
    return rect_contains_point(px, py, rect{w->x, w->y, w->w, w->h});
}

// The old active window loses the focus, w takes it, drawn on top.
void activate(widget *w) {
    if (wm_active != nullptr && wm_active != w) {
        wm_active->blur();
    }
    wm_active = w;
    wm_redraw_all(w);
    w->focus();
}

// The last press and who took it, until its release. The drags and the
// release that follow a press belong to whoever took it: the window that
// got it in the main loop sees them wherever the pointer is, and those of
// a press taken by a frame button or by a modal loop that has ended reach
// nothing, so they never activate the window that lies under the pointer.
struct press_record {
    bool held = false;        // pressed, its release not seen yet
    bool orphaned = false;    // taken by a frame button or by a modal loop that has ended
    uint32_t serial = 0;      // tells one press from the next
    uint32_t loop = 0;        // the loop it came in: 0 the main loop
    widget *window = nullptr; // in the main loop: the window that got it, if any
};
press_record last_press;

// The innermost running loop, 0 in the main loop, and how many modal loops
// have been started: each loop has a number of its own.
uint32_t current_loop = 0;
uint32_t loops_started = 0;

void note_press() {
    last_press.held = true;
    last_press.orphaned = false;
    ++last_press.serial;
    last_press.loop = current_loop;
    last_press.window = nullptr;
}

// Called after a handler took the press that has that serial: its drags and
// release belong to nobody else, unless another press has come meanwhile.
void orphan_press(uint32_t serial) {
    if (last_press.held && last_press.serial == serial) {
        last_press.orphaned = true;
    }
}

bool follows_a_held_press(const mouse_event &m) {
    return last_press.held && (m.kind == MOUSE_DRAG || m.kind == MOUSE_RELEASE);
}

void note_release(const mouse_event &m) {
    if (m.kind == MOUSE_RELEASE) {
        last_press.held = false;
    }
}

// A widget whose own flag or an ancestor's says hidden is not on the screen.
bool shown_with_ancestors(const widget *w) {
    for (const widget *a = w; a != nullptr; a = a->parent) {
        if (!is_visible(a)) {
            return false;
        }
    }
    return true;
}

// Every letter DOS accepts as a drive, less the floppy drives the BIOS
// equipment word says are missing.
void drive_probe() {
    for (int i = 0; i < 26; ++i) {
        char name[3] = {static_cast<char>('A' + i), ':', '\0'};
        uint8_t fcb[37];
        pc_regs r;
        r.ax = 0x2900;
        r.ds_buffer = name;
        r.es_buffer = fcb;
        pc_int(0x21, r);
        drive_valid[i] = r.al() == 0xFF ? 0 : 1;
    }
    const uint8_t *word = pc_far_ptr(PC_BIOS_DATA_SEGMENT, PC_BIOS_EQUIPMENT);
    uint16_t equipment = static_cast<uint16_t>(word[0] | word[1] << 8);
    if ((equipment & 0x0001) == 0) {
        drive_valid[0] = 0;
        drive_valid[1] = 0;
    } else if ((equipment & 0x00C0) == 0) {
        drive_valid[1] = 0; // one floppy drive
    }
}

} // namespace

int wm_init() {
    wm_quit = 0;
    wm_active = nullptr;
    ptr_array_init(wm_windows, WINDOWS_GROWTH);
    saved_drive = static_cast<int16_t>(dos_getdrive());
    if (dos_getcwd(saved_directory, sizeof saved_directory) == nullptr) {
        saved_directory[0] = '\0';
    }
    skin_load();
    if (screen_init() != 0) {
        return 1;
    }
    cursor_hide();
    screen_fill(skin_desktop.fill, skin_desktop.foreground, skin_desktop.background);
    mouse_install();
    drive_probe();
    if (mouse_present) {
        pointer_show();
    }
    dos_harderr(critical_error_handler);
    return 0;
}

void wm_shutdown() {
    clip_reset();
    origin_reset();
    ptr_array_free(wm_windows);
    ptr_array_init(wm_windows, WINDOWS_GROWTH);
    wm_active = nullptr;
    mouse_uninstall();
    screen_restore_mode();
    if (saved_directory[0] != '\0') {
        dos_chdir(saved_directory);
    }
}

int critical_error_handler(unsigned, unsigned, unsigned *) {
    return DOS_HARDERR_FAIL;
}

void wm_add(widget *w) {
    // Windows are indexed in 16 bits, like a group's children.
    if (w == nullptr || index_of(w) >= 0 || wm_windows.count >= UINT16_MAX ||
        ptr_array_push(wm_windows, w) != 0) {
        return;
    }
    if (wm_active != nullptr) {
        wm_active->blur();
    }
    wm_active = w;
    w->focus();
}

void wm_remove(widget *w) {
    int index = index_of(w);
    if (index < 0) {
        return; // not registered: nothing to take out
    }
    if (w == wm_active) {
        w->blur();
        wm_active = nullptr;
    }
    ptr_array_remove_at(wm_windows, static_cast<uint16_t>(index));
    if (wm_windows.count > 0) {
        activate(registered(static_cast<uint16_t>(wm_windows.count - 1)));
    } else {
        wm_quit = QUIT_NO_WINDOWS;
    }
}

void wm_next_window() {
    widget *candidate = nullptr;
    if (wm_windows.count > 0) {
        int index = wm_active == nullptr ? -1 : index_of(wm_active);
        candidate = registered(static_cast<uint16_t>((index + 1) % wm_windows.count));
    }
    if (candidate != nullptr && candidate != wm_active) {
        activate(candidate);
    }
}

void wm_pick_active() {
    wm_active = nullptr;
    for (int i = wm_windows.count - 1; i >= 0; --i) {
        wm_active = registered(static_cast<uint16_t>(i));
        if (is_visible(wm_active)) {
            wm_active->focus();
            return;
        }
    }
}

uint8_t wm_dispatch_key(const key_event &k) {
    uint8_t result = RESULT_IGNORED;
    if (wm_frame.key != nullptr && wm_frame.key(k, result)) {
        return result;
    }
    if (k.scan == SCAN_F6) {
        wm_next_window();
        return RESULT_HANDLED;
    }
    if (wm_active == nullptr) {
        return RESULT_IGNORED;
    }
    result = wm_active->key_event(k);
    if (result != RESULT_IGNORED) {
        return result;
    }
    if (k.scan == 0) {
        return RESULT_IGNORED;
    }
    return wm_active->hotkey(k.scan);
}

namespace {

// The frame sees the event first; a press it takes is its own, with the
// drags and the release that follow.
bool taken_by_frame(widget *w, const mouse_event &m) {
    if (wm_frame.frame_mouse == nullptr) {
        return false;
    }
    uint32_t serial = last_press.serial;
    if (wm_frame.frame_mouse(w, m) == 0) {
        return false;
    }
    if (m.kind == MOUSE_PRESS) {
        orphan_press(serial);
    }
    return true;
}

// A drag or the release after a press goes where the press went. Nothing
// gets it when the press went to no window, or to one that is gone.
bool to_press_owner(const mouse_event &m, uint8_t &result) {
    if (!follows_a_held_press(m) || (!last_press.orphaned && last_press.window == nullptr)) {
        return false;
    }
    widget *owner = last_press.orphaned ? nullptr : last_press.window;
    note_release(m);
    result = RESULT_IGNORED;
    if (owner != nullptr && index_of(owner) >= 0) {
        result = owner->mouse_event(m);
    }
    return true;
}

} // namespace

uint8_t wm_dispatch_mouse(const mouse_event &m) {
    uint8_t result = RESULT_IGNORED;
    if (m.kind == MOUSE_PRESS) {
        note_press();
    }
    if (wm_frame.mouse != nullptr && wm_frame.mouse(m, result)) {
        if (m.kind == MOUSE_PRESS) {
            orphan_press(last_press.serial); // it ended a move or resize
        }
        note_release(m);
        return result;
    }
    if (to_press_owner(m, result)) {
        return result;
    }
    note_release(m);
    if (wm_active != nullptr && contains(wm_active, m.x, m.y)) {
        if (m.kind == MOUSE_PRESS) {
            last_press.window = wm_active;
        }
        if (taken_by_frame(wm_active, m)) {
            return RESULT_HANDLED;
        }
        return wm_active->mouse_event(m);
    }
    if (m.kind != MOUSE_PRESS && m.kind != MOUSE_RELEASE) {
        return RESULT_IGNORED;
    }
    // The topmost window under the pointer is the one the user sees there.
    for (int i = wm_windows.count - 1; i >= 0; --i) {
        widget *w = registered(static_cast<uint16_t>(i));
        if (w != wm_active && is_visible(w) && w->can_focus() && contains(w, m.x, m.y)) {
            if (m.kind == MOUSE_PRESS) {
                last_press.window = w;
            }
            activate(w);
            taken_by_frame(w, m);
            return RESULT_HANDLED;
        }
    }
    return RESULT_IGNORED;
}

// Each window leaves the list before it is destroyed, so nothing a
// destructor does can reach a destroyed window through the list.
void wm_close_all() {
    wm_active = nullptr;
    while (wm_windows.count > 0) {
        widget *w = static_cast<widget *>(ptr_array_remove_at(wm_windows, 0));
        w->close(true);
        delete w;
    }
}

bool wm_run_once() {
    if (wm_active == nullptr || !is_visible(wm_active)) {
        wm_pick_active();
        if (wm_active == nullptr) {
            return false;
        }
    }
    event e;
    event_wait(&e);
    if (e.type == EVENT_KEY) {
        wm_dispatch_key(e.key);
    } else {
        wm_dispatch_mouse(e.mouse);
    }
    return true;
}

void wm_run() {
    while (wm_quit == 0 && wm_run_once()) {
    }
    wm_close_all();
}

namespace {

// The widget of the innermost running modal loop; null in the main loop.
widget *modal_widget = nullptr;

// Makes w the innermost loop's widget for as long as the loop runs, however
// it is left. A press the loop took and whose release has not come is
// nobody's once the loop has ended.
struct modal_scope {
    widget *outer;
    uint32_t outer_loop;
    explicit modal_scope(widget *w) : outer(modal_widget), outer_loop(current_loop) {
        modal_widget = w;
        current_loop = ++loops_started;
    }
    ~modal_scope() {
        if (last_press.held && last_press.loop == current_loop) {
            last_press.orphaned = true;
        }
        modal_widget = outer;
        current_loop = outer_loop;
    }
    modal_scope(const modal_scope &) = delete;
    modal_scope &operator=(const modal_scope &) = delete;
};

// A press in the loop is the loop's widget's; a drag or release that
// belongs to a press whose taker is gone reaches nothing.
bool mouse_for_the_loop(const mouse_event &m) {
    if (m.kind == MOUSE_PRESS) {
        note_press();
        return true;
    }
    bool astray = follows_a_held_press(m) && last_press.orphaned;
    note_release(m);
    return !astray;
}

// The hardware cursor belongs to the widget with the focus: hidden, unless
// that widget (a text field) shows it again when told it has the focus.
void cursor_to(widget *holder) {
    cursor_hide();
    if (holder != nullptr && is_visible(holder)) {
        holder->focus();
    }
}

uint8_t modal_events(widget *w) {
    modal_scope scope(w);
    cursor_to(w);
    for (;;) {
        event e;
        event_wait(&e);
        uint8_t result;
        if (e.type == EVENT_KEY) {
            if (e.key.ascii == 0x1B) {
                return RESULT_ESCAPE;
            }
            result = w->key_event(e.key);
        } else if (mouse_for_the_loop(e.mouse)) {
            result = w->mouse_event(e.mouse);
        } else {
            continue;
        }
        if (result != RESULT_IGNORED && result != RESULT_HANDLED) {
            return result;
        }
    }
}

} // namespace

// The loop's widget is not blurred on return, so nothing of it is redrawn;
// the cursor it may have shown goes back to whoever has the focus after it.
uint8_t wm_run_modal(widget *w) {
    widget *outer = modal_widget;
    uint8_t result = modal_events(w);
    cursor_to(outer != nullptr ? outer : wm_active);
    return result;
}

void wm_redraw_all(widget *top) {
    if (top == nullptr) {
        top = wm_active;
    }
    pointer_hide();
    screen_begin_buffered(false);
    screen_fill(skin_desktop.fill, skin_desktop.foreground, skin_desktop.background);
    for (uint16_t i = 0; i < wm_windows.count; ++i) {
        widget *w = registered(i);
        if (w != top && is_visible(w)) {
            w->set_damage(DAMAGE_ALL);
            w->draw();
            w->set_damage(0);
        }
    }
    if (top != nullptr) {
        if (is_visible(top)) {
            top->draw();
        }
        top->set_damage(0);
    }
    screen_flush();
    pointer_show();
    ++wm_repaints;
}

void wm_redraw(widget *w) {
    if (!shown_with_ancestors(w)) {
        return;
    }
    if (w->parent == nullptr) {
        w->draw();
        return;
    }
    origin_push();
    widget *p = w->parent;
    int16_t px, py;
    p->screen_position(px, py);
    rect clip{static_cast<int16_t>(px + 1), static_cast<int16_t>(py + 1),
              static_cast<int16_t>(p->w - 2), static_cast<int16_t>(p->h - 2)};
    for (widget *a = p; a != nullptr; a = a->parent) {
        origin_translate(static_cast<int16_t>(a->x + 1), static_cast<int16_t>(a->y + 1));
        if (a != p) {
            int16_t ax, ay;
            a->screen_position(ax, ay);
            rect interior{static_cast<int16_t>(ax + 1), static_cast<int16_t>(ay + 1),
                          static_cast<int16_t>(a->w - 2), static_cast<int16_t>(a->h - 2)};
            rect_intersect(clip, interior);
        }
    }
    clip_push(clip);
    w->draw();
    clip_pop();
    origin_pop();
    w->set_damage(0);
}
