// Scrolling containers.
#include "scroller.h"

#include "draw.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

namespace {

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

// An offset as the scroll bar holds it, truncated towards zero.
int16_t offset_of(const scrollbar &bar) {
    return narrow(static_cast<int>(bar.value));
}

// The scroll bars' callback: a click or drag on either scrolls the children.
void scroll_bar_moved(widget *, void *owner) {
    static_cast<scroller *>(owner)->apply_scroll();
}

void set_up_bar(scrollbar &bar, uint8_t orientation, scroller *owner) {
    bar.orientation = orientation;
    bar.suppress_redraw = true; // the scroller redraws itself
    bar.minimum = 0;
    bar.maximum = 0;
    bar.user_data = owner;
    bar.callback = scroll_bar_moved;
}

} // namespace

scroller::scroller(int16_t x, int16_t y, int16_t w, int16_t h)
    : group(x, y, w, h), hscroll(x, narrow(y + h - 1), narrow(w - 1), 1),
      vscroll(narrow(x + w - 1), y, 1, narrow(h - 1)) {
    set_up_bar(hscroll, SLIDER_HORIZONTAL, this);
    set_up_bar(vscroll, SLIDER_VERTICAL, this);
}

// The scroll bars go first (as members), then the group with the children.
scroller::~scroller() = default;

int scroller::add(widget *child) {
    int result = group::add(child);
    if (result == 0)
        update_ranges();
    return result;
}

void scroller::set_parent(widget *p) {
    if (p == this)
        return;
    group::set_parent(p);
    hscroll.set_parent(p);
    vscroll.set_parent(p);
}

// Every child is measured where it lies with no offset applied, so that a
// child added or a size changed while the view is scrolled keeps the whole
// extent reachable.
void scroller::update_ranges() {
    int left = 0, right = 0, top = 0, bottom = 0;
    for (uint16_t i = 0; i < children.count; ++i) {
        const widget *c = child(i);
        int cx = c->x + scroll_x, cy = c->y + scroll_y;
        if (cx < left)
            left = cx;
        if (cx + c->w > right)
            right = cx + c->w;
        if (cy < top)
            top = cy;
        if (cy + c->h > bottom)
            bottom = cy + c->h;
    }
    right -= w - 2;
    bottom -= h - 2;
    hscroll.minimum = left;
    hscroll.maximum = right > 0 ? right : 0;
    vscroll.minimum = bottom > 0 ? bottom : 0;
    vscroll.maximum = top;
}

bool scroller::move_children() {
    int16_t hx = offset_of(hscroll), vy = offset_of(vscroll);
    int dx = scroll_x - hx, dy = scroll_y - vy;
    if (dx == 0 && dy == 0)
        return false;
    scroll_x = hx;
    scroll_y = vy;
    for (uint16_t i = 0; i < children.count; ++i) {
        widget *c = child(i);
        c->move(narrow(c->x + dx), narrow(c->y + dy));
    }
    return true;
}

void scroller::apply_scroll() {
    if (!move_children())
        return;
    set_damage(DAMAGE_SCROLLED);
    wm_redraw(this);
}

void scroller::draw() {
    bool starts_buffering = !screen_is_buffered();
    if (starts_buffering)
        screen_begin_buffered(true);
    draw_fill(x, y, w, h, 0, skin_window.foreground, skin_window.background);
    group::draw();
    hscroll.draw();
    vscroll.draw();
    if (starts_buffering)
        screen_flush();
}

// A child that takes the focus and is not wholly in view, on any side, is
// scrolled to the first visible column or row, as far as the range allows:
// it then shows whole wherever it fits.
void scroller::bring_into_view(const widget *c) {
    if (c == nullptr)
        return;
    bool set = false;
    if (c->x < 0 || c->x + c->w > w - 2)
        set |= hscroll.set_value(hscroll.clamp(offset_of(hscroll) + c->x));
    if (c->y < 0 || c->y + c->h > h - 2)
        set |= vscroll.set_value(vscroll.clamp(offset_of(vscroll) + c->y));
    if (set)
        apply_scroll();
}

void scroller::focus() {
    group::focus();
    bring_into_view(focused_child);
}

uint8_t scroller::key_event(const struct key_event &key) {
    widget *before = focused_child;
    uint8_t result = group::key_event(key);
    if (focused_child != before)
        bring_into_view(focused_child);
    return result;
}

bool scroller::in_view(const struct mouse_event &mouse) const {
    int column = mouse.x - x - 1, row = mouse.y - y - 1;
    return column >= 0 && column < w - 2 && row >= 0 && row < h - 2;
}

bool scroller::on_bar(const scrollbar &bar, const struct mouse_event &mouse) const {
    if (rect_contains_point(mouse.x, mouse.y, rect{bar.x, bar.y, bar.w, bar.h}))
        return true;
    // A drag that began on the thumb stays with its bar up to the release,
    // even when the pointer slips off it.
    return bar.dragging && (mouse.kind == MOUSE_DRAG || mouse.kind == MOUSE_RELEASE);
}

// The wheel scrolls down and up while there is a vertical range, else
// sideways.
uint8_t scroller::wheel(int notches) {
    scrollbar &bar = vscroll.minimum != vscroll.maximum ? vscroll : hscroll;
    bar.set_value(bar.clamp(offset_of(bar) + notches * SCROLLER_WHEEL_CELLS));
    if (!move_children())
        return RESULT_IGNORED;
    set_damage(DAMAGE_SCROLLED);
    wm_redraw(this);
    return RESULT_HANDLED;
}

// Only the visible interior reaches the children: the corner between the
// two bars is the scroller's own, whatever child lies under it. The drags
// and the release after a press on a child still go to that child.
uint8_t scroller::mouse_event(const struct mouse_event &mouse) {
    bool after_press = mouse.kind == MOUSE_DRAG || mouse.kind == MOUSE_RELEASE;
    if (after_press && pressed_child != nullptr)
        return group::mouse_event(mouse);
    if (mouse.kind == MOUSE_WHEEL) {
        // A child under the pointer first.
        uint8_t result = RESULT_IGNORED;
        if (in_view(mouse))
            result = group::mouse_event(mouse);
        return result != RESULT_IGNORED ? result : wheel(mouse.wheel);
    }
    if (mouse.kind == MOUSE_PRESS)
        pressed_child = nullptr;
    if (on_bar(hscroll, mouse))
        return hscroll.mouse_event(mouse);
    if (on_bar(vscroll, mouse))
        return vscroll.mouse_event(mouse);
    if (mouse.kind == MOUSE_PRESS)
        hscroll.dragging = vscroll.dragging = false; // their release went elsewhere
    if (!in_view(mouse))
        return RESULT_IGNORED;
    return group::mouse_event(mouse);
}

void scroller::move(int16_t x_, int16_t y_) {
    widget::move(x_, y_);
    hscroll.move(x, narrow(y + h - 1));
    vscroll.move(narrow(x + w - 1), y);
    update_ranges();
}

void scroller::resize(int16_t w_, int16_t h_) {
    widget::resize(w_, h_);
    hscroll.move(x, narrow(y + h - 1));
    hscroll.resize(narrow(w - 1), 1);
    vscroll.move(narrow(x + w - 1), y);
    vscroll.resize(1, narrow(h - 1));
    update_ranges();
    hscroll.set_value(hscroll.clamp(hscroll.value));
    vscroll.set_value(vscroll.clamp(vscroll.value));
    move_children();
}
