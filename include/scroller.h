// The scroller: a group whose children may reach beyond its visible
// interior. A horizontal scroll bar along its bottom row and a vertical one
// along its right column move every child by the change of the scroll
// offsets; the group's clipping hides what lies outside. A child that gets
// the focus from the keys is scrolled into view, and the mouse wheel
// scrolls the view.
#pragma once

#include <cstdint>

#include "group.h"
#include "scrollbar.h"

enum : uint16_t {
    SCROLLER_WHEEL_CELLS = 3, // scrolled per notch of the mouse wheel
};

class scroller : public group {
  public:
    // Held here, not children of the group. Their values are the offsets:
    // hscroll's range runs left to right, vscroll's is inverted so that the
    // offset 0 shows with its thumb at the top. Both have the scroller's
    // parent, so they draw and take events in the scroller's own
    // coordinates.
    scrollbar hscroll;
    scrollbar vscroll;
    int16_t scroll_x = 0; // offsets applied to the children now
    int16_t scroll_y = 0;

    scroller(int16_t x, int16_t y, int16_t w, int16_t h);
    ~scroller() override;

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;
    // The group's, and the child that gets the focus is brought into view.
    void focus() override;
    // Both take the scroll bars along; resizing also recomputes the ranges
    // and keeps the view inside them. They store only: the caller redraws.
    void move(int16_t x, int16_t y) override;
    void resize(int16_t w, int16_t h) override;
    void set_parent(widget *parent) override;
    // The group's add; when the child was added the ranges are recomputed.
    int add(widget *child) override;

    // The ranges from the extent of the children, measured as they lie
    // unscrolled; values, offsets and positions stay as they are.
    void update_ranges();
    // Moves the children to the scroll bars' values and redraws the
    // scroller when anything moved.
    void apply_scroll();

  private:
    bool move_children(); // true when the offsets changed
    void bring_into_view(const widget *child);
    bool in_view(const struct mouse_event &mouse) const; // inside the visible interior
    bool on_bar(const scrollbar &bar, const struct mouse_event &mouse) const;
    uint8_t wheel(int notches);
};
