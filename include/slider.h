// The slider: a one-cell thumb on a track, horizontal (minimum at the left)
// or vertical (maximum at the top). The arrow keys of its orientation step
// the value; a press or drag puts the value where the pointer is.
#pragma once

#include <cstdint>

#include "rect.h"
#include "valuator.h"
#include "widget.h"

enum : uint8_t {
    SLIDER_HORIZONTAL = 0,
    SLIDER_VERTICAL = 1,
};

class slider : public widget, public valuator {
  public:
    uint8_t orientation = SLIDER_HORIZONTAL;

    slider(int16_t x, int16_t y, int16_t w, int16_t h);
    ~slider() override;

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;

    // Geometry on a track of `length` cells, offsets from its first cell.
    double fraction(double v) const; // 0 .. 1 along the track, from its first cell
    int16_t thumb_offset(double v, int16_t length) const;
    double value_at(int16_t offset, int16_t length) const;

    // The track with its thumb in the slider colours.
    void draw_track(const rect &track);
    // A press or drag on the track sets the value under the pointer.
    uint8_t track_mouse_event(const struct mouse_event &mouse, const rect &track);
    int16_t track_length(const rect &track) const;
};
