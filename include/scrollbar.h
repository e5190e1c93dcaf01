// The scroll bar: a slider with an arrow cell at each end. The arrows step
// by one, a press in the trough by a page, PgUp and PgDn too, Home and End
// go to the ends, and the thumb can be dragged. Owners whose first line is
// at the top give a vertical bar the inverted range (minimum the largest
// value, maximum 0): the thumb is then at the top for 0.
#pragma once

#include <cstdint>

#include "rect.h"
#include "slider.h"

// What a point on the scroll bar hits.
enum : uint8_t {
    SCROLLBAR_NONE = 0,
    SCROLLBAR_THUMB = 1,
    SCROLLBAR_FIRST_ARROW = 2,  // left or up
    SCROLLBAR_SECOND_ARROW = 3, // right or down
    SCROLLBAR_TROUGH_BEFORE = 4,
    SCROLLBAR_TROUGH_AFTER = 5,
};

class scrollbar : public slider {
  public:
    int16_t page = 1;      // steps of a trough press, PgUp and PgDn
    bool dragging = false; // the thumb follows drags until the next release

    scrollbar(int16_t x, int16_t y, int16_t w, int16_t h);

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;

    rect track() const; // the rectangle less the arrow cells
    uint8_t hit_test(int16_t column, int16_t row) const;
};
