// The container: a widget that owns child widgets, draws them inside its
// one-cell frame, keeps the keyboard focus on one of them, moves it with Tab
// and Shift+Tab, and routes keys, hot keys and mouse presses to them.
#pragma once

#include <cstdint>

#include "ptr_array.h"
#include "widget.h"

class group : public widget {
  public:
    // The child that has (or last had) the keyboard focus; null until the
    // group first gets the focus or a child is pressed. Named `focus` in the
    // design; the inherited virtual focus() takes that name in C++.
    widget *focused_child = nullptr;
    uint16_t focus_index = 0; // index of focused_child in children
    // The child that took the last press, until its release: the drags and
    // the release go to it wherever the pointer is. Null when none.
    widget *pressed_child = nullptr;
    ptr_array children;       // widget pointers; drawing and focus order

    group(int16_t x, int16_t y, int16_t w, int16_t h);
    ~group() override; // destroys the children, last added first

    void set_damage(uint16_t bits) override; // passed to every child
    void draw() override;
    uint8_t hotkey(uint8_t scan) override;
    uint8_t key_event(const struct key_event &k) override;
    uint8_t mouse_event(const struct mouse_event &m) override;
    void focus() override;
    void blur() override;
    // 0 when added (the group now owns it) or already a child; -1 for the
    // group itself, past 65535 children, or when the array cannot grow (the
    // child stays unattached).
    virtual int add(widget *child);

    widget *child(uint16_t index) const { return static_cast<widget *>(children.items[index]); }
    void set_focus(widget *c);
    void focus_next();
    void focus_previous();

  private:
    int index_of(const widget *c) const; // -1 when not a child
    void move_focus_to(uint16_t index);
    void step_focus(int direction);
    uint8_t wheel_to_child_under(const struct mouse_event &inner);
    uint8_t to_pressed_child(const struct mouse_event &inner);
};
