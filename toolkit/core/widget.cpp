/*
 * Gives widgets their default behaviour: input is declined, and moves, resizes and focus changes
 * only store values without repainting. Coordinates are relative to the parent, so screen_position
 * climbs the parent chain to add them up. holds_focus climbs the same chain to check that each
 * ancestor has this branch as its focused child.
 */
#include "widget.h"

#include <cstdlib>
#include <cstring>

#include "group.h"
#include "wm.h"

widget::widget(int16_t x_, int16_t y_, int16_t w_, int16_t h_) : x(x_), y(y_), w(w_), h(h_) {}

widget::~widget() = default;

void widget::set_damage(uint16_t bits) {
    damage = bits;
}

bool widget::close(bool force) {
    // Without force or close_removes the widget is only hidden, and false tells the caller to keep
    // it.
    if (!force && !(flags & close_removes)) {
        if (flags & visible) {
            flags = static_cast<uint16_t>(flags & ~visible);
            wm_redraw_all(nullptr);
        }
        return false;
    }
    return true;
}

uint8_t widget::hotkey(uint8_t) {
    return RESULT_IGNORED;
}

uint8_t widget::key_event(const struct key_event &) {
    return RESULT_IGNORED;
}

uint8_t widget::mouse_event(const struct mouse_event &) {
    return RESULT_IGNORED;
}

void widget::focus() {
    flags = static_cast<uint16_t>(flags | focused);
}

void widget::blur() {
    flags = static_cast<uint16_t>(flags & ~focused);
}

void widget::move(int16_t x_, int16_t y_) {
    x = x_;
    y = y_;
}

void widget::resize(int16_t w_, int16_t h_) {
    w = w_;
    h = h_;
}

void widget::set_parent(widget *p) {
    parent = p;
}

void widget::screen_position(int16_t &sx, int16_t &sy) const {
    int sum_x = x, sum_y = y;
    for (const widget *a = parent; a != nullptr; a = a->parent) {
        // The 1 steps over the parent's frame: a child at 2 in a parent at 10 is at 13.
        sum_x += a->x + 1;
        sum_y += a->y + 1;
    }
    sx = static_cast<int16_t>(sum_x);
    sy = static_cast<int16_t>(sum_y);
}

// The copy is made before the old text is freed: text may point into it.
void widget_replace_text(char *&field, const char *text) {
    char *copy = nullptr;
    if (text != nullptr && text[0] != '\0') {
        std::size_t size = std::strlen(text) + 1;
        copy = static_cast<char *>(std::malloc(size));
        if (copy != nullptr) {
            std::memcpy(copy, text, size);
        }
    }
    std::free(field);
    // Null or empty text and a failed allocation all leave the field null.
    field = copy;
}

bool widget::holds_focus() const {
    const widget *w = this;
    for (; w->parent != nullptr; w = w->parent) {
        const auto *holder = dynamic_cast<const group *>(w->parent);
        if (holder == nullptr || holder->focused_child != w) {
            return false;
        }
    }
    // A widget without a parent gives true whatever its flag says; otherwise the root's own flag
    // decides.
    return w == this || (w->flags & focused) != 0;
}
