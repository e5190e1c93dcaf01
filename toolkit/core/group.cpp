/*
 * Implements a widget that holds other widgets: it owns them and passes drawing, focus, keys and
 * mouse events down to them. A child's position counts from inside the group's one-cell border, so
 * drawing moves the origin there and mouse events are shifted to match before a child sees them.
 * The focused child and its index are kept as a pair that steers keys and is tried first for the
 * mouse. A separate pointer remembers which child took a press until the release or the next
 * press.
 */
#include "group.h"

#include "draw.h"
#include "screen.h"

namespace {

constexpr uint16_t CHILDREN_GROWTH = 30;

} // namespace

group::group(int16_t x_, int16_t y_, int16_t w_, int16_t h_) : widget(x_, y_, w_, h_) {
    ptr_array_init(children, CHILDREN_GROWTH);
}

group::~group() {
    // Each child is popped before its destructor runs, so the array never lists a deleted widget.
    while (children.count > 0) {
        delete static_cast<widget *>(ptr_array_pop(children));
    }
    ptr_array_free(children);
}

int group::index_of(const widget *c) const {
    for (uint16_t i = 0; i < children.count; ++i) {
        if (child(i) == c) {
            return i;
        }
    }
    return -1;
}

// Adding a child that is already held succeeds and changes nothing, so no child is listed, and
// later deleted, twice. On -1 the group has not taken c, which stays with the caller.
int group::add(widget *c) {
    if (c == this) {
        return -1;
    }
    if (index_of(c) >= 0) {
        return 0;
    }
    // Children are counted and indexed in 16 bits (focus_index).
    if (children.count >= UINT16_MAX || ptr_array_push(children, c) != 0) {
        return -1;
    }
    c->set_parent(this);
    return 0;
}

void group::set_damage(uint16_t bits) {
    for (uint16_t i = 0; i < children.count; ++i) {
        child(i)->set_damage(bits);
    }
}

void group::draw() {
    // A group inside a composed repaint must not end it: only the group that
    // started the buffering shows it.
    bool starts_buffering = !screen_is_buffered();
    if (starts_buffering) {
        screen_begin_buffered(true);
    }
    origin_push();
    // The border takes one cell on each side: a group at x 10 with w 20 has its interior at
    // columns 11 to 28.
    origin_translate(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1));
    rect interior{0, 0, static_cast<int16_t>(w - 2), static_cast<int16_t>(h - 2)};
    origin_to_screen(interior.x, interior.y);
    rect clip;
    clip_current(clip);
    // Narrowing the interior to the clip in force keeps a nested group from painting outside its
    // parent's area.
    rect_intersect(interior, clip);
    clip_push(interior);
    for (uint16_t i = 0; i < children.count; ++i) {
        child(i)->draw();
    }
    clip_pop();
    origin_pop();
    if (starts_buffering) {
        screen_flush();
    }
}

void group::focus() {
    widget::focus();
    // blur() leaves focused_child set, so a group that regains the focus returns to the same
    // child; the search below runs only while none has been chosen.
    if (focused_child != nullptr) {
        focused_child->focus();
        return;
    }
    for (uint16_t i = 0; i < children.count; ++i) {
        if (child(i)->can_focus()) {
            focused_child = child(i);
            focus_index = i;
            focused_child->focus();
            return;
        }
    }
}

void group::blur() {
    widget::blur();
    if (focused_child != nullptr) {
        focused_child->blur();
    }
}

void group::move_focus_to(uint16_t index) {
    if (focused_child != nullptr) {
        focused_child->blur();
    }
    focused_child = child(index);
    focus_index = index;
    focused_child->focus();
}

// Searches from the child after (or before) the focused one, wrapping
// around, for the next child that can take the focus.
void group::step_focus(int direction) {
    if (children.count == 0) {
        focused_child = nullptr;
        focus_index = 0;
        return;
    }
    if (focused_child == nullptr) {
        // The very first step takes the end child whatever its flags.
        focused_child = child(direction > 0 ? 0 : static_cast<uint16_t>(children.count - 1));
        focus_index = direction > 0 ? 0 : static_cast<uint16_t>(children.count - 1);
        focused_child->focus();
        return;
    }
    int n = children.count;
    for (int step = 1; step < n; ++step) {
        // Adding n before the second % keeps a backward step from going negative: with n 4,
        // focus_index 0 and direction -1, -1 % 4 is -1, then 3. The loop stops short of n steps,
        // so the focus stays put when no other child can take it.
        uint16_t i = static_cast<uint16_t>(((focus_index + direction * step) % n + n) % n);
        if (child(i)->can_focus()) {
            move_focus_to(i);
            return;
        }
    }
}

void group::focus_next() {
    step_focus(+1);
}

void group::focus_previous() {
    step_focus(-1);
}

void group::set_focus(widget *c) {
    int i = index_of(c);
    if (i < 0 || c == focused_child || !c->can_focus()) {
        return;
    }
    move_focus_to(static_cast<uint16_t>(i));
}

uint8_t group::key_event(const struct key_event &k) {
    uint8_t result = RESULT_IGNORED;
    if (k.ascii == 9) {
        focus_next();
        result = RESULT_HANDLED;
    } else if (k.scan == SCAN_TAB) {
        focus_previous();
        result = RESULT_HANDLED;
    }
    if (focused_child != nullptr) {
        // The key goes on even after a focus step, to the child that now has the focus; its answer
        // counts only if the group did not handle the key itself.
        uint8_t passed = focused_child->key_event(k);
        if (result == RESULT_IGNORED) {
            result = passed;
        }
    }
    return result;
}

uint8_t group::hotkey(uint8_t scan) {
    for (uint16_t i = 0; i < children.count; ++i) {
        if (child(i)->can_focus()) {
            uint8_t result = child(i)->hotkey(scan);
            if (result != RESULT_IGNORED) {
                return result;
            }
        }
    }
    return RESULT_IGNORED;
}

// The wheel scrolls whatever is under the pointer; the focus stays.
uint8_t group::wheel_to_child_under(const struct mouse_event &inner) {
    for (uint16_t i = 0; i < children.count; ++i) {
        widget *c = child(i);
        if (c->has(widget::visible | widget::enabled) &&
            rect_contains_point(inner.x, inner.y, rect{c->x, c->y, c->w, c->h})) {
            return c->mouse_event(inner);
        }
    }
    return RESULT_IGNORED;
}

// The child that took a press also gets the drags and the release that
// follow, wherever the pointer is by then: a drag ends where it is let go.
uint8_t group::to_pressed_child(const struct mouse_event &inner) {
    // Copied first, because a release clears the field before the child is called.
    widget *c = pressed_child;
    if (inner.kind == MOUSE_RELEASE) {
        pressed_child = nullptr;
    }
    return c->mouse_event(inner);
}

uint8_t group::mouse_event(const struct mouse_event &m) {
    struct mouse_event inner = m;
    inner.x = static_cast<int16_t>(m.x - x - 1);
    inner.y = static_cast<int16_t>(m.y - y - 1);
    if (m.kind == MOUSE_PRESS) {
        pressed_child = nullptr;
    } else if (pressed_child != nullptr && (m.kind == MOUSE_DRAG || m.kind == MOUSE_RELEASE)) {
        return to_pressed_child(inner);
    }
    if (inner.x < 0 || inner.y < 0 || children.count == 0) {
        return RESULT_IGNORED;
    }
    auto contains = [&inner](const widget *c) {
        return rect_contains_point(inner.x, inner.y, rect{c->x, c->y, c->w, c->h});
    };
    // The focused child comes before the index-order search, so it wins where children overlap,
    // and it alone gets drags and releases that no pressed child claimed.
    if (focused_child != nullptr && contains(focused_child)) {
        if (m.kind == MOUSE_PRESS) {
            pressed_child = focused_child;
        }
        return focused_child->mouse_event(inner);
    }
    if (m.kind == MOUSE_WHEEL) {
        return wheel_to_child_under(inner);
    }
    if (m.kind != MOUSE_PRESS) {
        return RESULT_IGNORED;
    }
    for (uint16_t i = 0; i < children.count; ++i) {
        widget *c = child(i);
        if (c->can_focus() && contains(c)) {
            // The focus moves before the press is delivered, so the child handles it already
            // focused.
            move_focus_to(i);
            pressed_child = c;
            return c->mouse_event(inner);
        }
    }
    return RESULT_IGNORED;
}
