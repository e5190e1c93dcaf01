// The widget: abstract base of every visible element of the toolkit. A
// rectangle in its parent's interior coordinates (screen coordinates for a
// top-level window), a flag word, redraw hints, a user-data pointer and the
// virtual operations that containers and the window manager call.
#pragma once

#include <cstdint>

#include "event.h"
#include "rect.h"

// Redraw hints for the next draw (widget::damage).
enum : uint16_t {
    DAMAGE_ALL = 0x01,      // the whole widget (windows behind the active one)
    DAMAGE_CONTENT = 0x04,  // a control's state or content changed
    DAMAGE_SCROLLED = 0x08, // a scrolling container's view moved
    DAMAGE_MOVED = 0x10,    // the window moved: a focused text control places the cursor again
};

class widget {
  public:
    // flags bits. A widget is offered the focus, hot keys and activation
    // only when both focusable and enabled are set.
    enum : uint16_t {
        visible = 0x01,       // drawn and reachable
        enabled = 0x02,       // may take the focus and receive hot keys
        focusable = 0x04,     // may take the keyboard focus (labels clear it)
        focused = 0x08,       // has the keyboard focus
        close_removes = 0x10, // close agrees to removal instead of hiding
        initial_flags = visible | enabled | focusable | close_removes,
    };

    uint16_t damage = 0;
    uint16_t flags = initial_flags;
    int16_t x, y, w, h; // w and h include the frame
    widget *parent = nullptr;
    void *user_data = nullptr; // second argument of the widget's callbacks

    widget(int16_t x, int16_t y, int16_t w, int16_t h);
    widget(const widget &) = delete;
    widget &operator=(const widget &) = delete;

    // Virtual operations in their fixed slot order; subclasses add theirs after.
    virtual ~widget();
    virtual void set_damage(uint16_t bits);
    // True when the widget may be removed. Unless forced, a widget without
    // close_removes hides itself instead (repainting the screen) and says false.
    virtual bool close(bool force);
    virtual void draw() = 0;
    virtual uint8_t hotkey(uint8_t scan);
    // The struct keyword names the event records, which these operations hide.
    virtual uint8_t key_event(const struct key_event &k);
    virtual uint8_t mouse_event(const struct mouse_event &m);
    virtual void focus();
    virtual void blur();
    virtual void move(int16_t x, int16_t y);   // stores only; the caller redraws
    virtual void resize(int16_t w, int16_t h); // stores only; the caller redraws
    virtual void set_parent(widget *parent);

    // Screen cell of the top-left corner: own x, y plus (x + 1, y + 1) of
    // every ancestor.
    void screen_position(int16_t &sx, int16_t &sy) const;

    // Whether the keyboard focus is on this widget: each group on the way
    // up has it as its focused child and the outermost group has the
    // focus. A widget in no group is its own window and counts as focused.
    // Only that widget places the hardware cursor.
    bool holds_focus() const;

    bool has(uint16_t bits) const { return (flags & bits) == bits; }
    // Offered the focus, hot keys and activation.
    bool can_focus() const { return has(focusable | enabled); }
};

// Controls keep heap copies of their texts: the old copy is freed, and a null
// or empty text, or one that cannot be copied, leaves the field null. The
// new text may be the field's own text or a part of it.
void widget_replace_text(char *&field, const char *text);
