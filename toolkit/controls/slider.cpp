// Sliders: geometry, drawing, keys and the mouse.
#include "slider.h"

#include <cmath>

#include "draw.h"
#include "skin.h"

// Maps a value to a thumb cell for drawing, and a pointer cell back to a value for the mouse. Both
// directions run the vertical axis backwards, so the top of a vertical slider is the maximum. Keys
// and mouse change the value through step_by and move_to, which handle redraw and notification.
slider::slider(int16_t x, int16_t y, int16_t w, int16_t h) : widget(x, y, w, h) {}

slider::~slider() = default;

double slider::fraction(double v) const {
    if (minimum == maximum)
        return 0;
    double f = (v - minimum) / (maximum - minimum);
    if (orientation == SLIDER_VERTICAL)
        f = 1 - f;
    if (!(f >= 0)) // also a value that is not a number
        return 0;
    return f > 1 ? 1 : f;
}

int16_t slider::thumb_offset(double v, int16_t length) const {
    double p = std::trunc(round_to_step(length * fraction(v)));
    if (!(p >= 0))
        p = 0;
    // A fraction of 1 lands one cell past the track: 10 of 10 becomes cell 9. A zero length gives
    // -1, so draw_track checks for an empty track first.
    if (p >= length)
        return static_cast<int16_t>(length - 1);
    return static_cast<int16_t>(p);
}

double slider::value_at(int16_t offset, int16_t length) const {
    if (length <= 0)
        return minimum;
    bool vertical = orientation == SLIDER_VERTICAL;
    // Without this the far end could not be reached inside the track: cell 9 of 10 would give only
    // 0.9.
    if (offset == length - 1)
        return vertical ? minimum : maximum;
    double t = vertical ? static_cast<double>(length - offset) / length
                        : static_cast<double>(offset) / length;
    // A drag can leave the track, so offsets beyond either end stop at the range's limits.
    if (t <= 0)
        return minimum;
    if (t >= 1)
        return maximum;
    return minimum + (maximum - minimum) * t;
}

int16_t slider::track_length(const rect &track) const {
    return orientation == SLIDER_VERTICAL ? track.h : track.w;
}

void slider::draw_track(const rect &track) {
    draw_fill(track.x, track.y, track.w, track.h, skin_slider.fill, skin_slider.foreground,
              skin_slider.background);
    if (track.w <= 0 || track.h <= 0)
        return; // no cell for the thumb
    int16_t offset = thumb_offset(value, track_length(track));
    int16_t column, row;
    if (orientation == SLIDER_VERTICAL) {
        column = static_cast<int16_t>(track.x + track.w / 2);
        row = static_cast<int16_t>(track.y + offset);
    } else {
        column = static_cast<int16_t>(track.x + offset);
        row = static_cast<int16_t>(track.y + track.h / 2);
    }
    draw_hline(column, row, skin_glyphs[SKIN_GLYPH_SHADE], 1, skin_slider.foreground,
               skin_slider.background);
}

void slider::draw() {
    draw_track(rect{x, y, w, h});
}

uint8_t slider::key_event(const struct key_event &key) {
    // Up and Right head for the maximum even in a reversed range, because increment allows for its
    // direction.
    if (orientation == SLIDER_VERTICAL) {
        if (key.scan == SCAN_UP)
            return step_by(this, +1);
        if (key.scan == SCAN_DOWN)
            return step_by(this, -1);
    } else {
        if (key.scan == SCAN_LEFT)
            return step_by(this, -1);
        if (key.scan == SCAN_RIGHT)
            return step_by(this, +1);
    }
    return RESULT_IGNORED;
}

// Not rounded to the step: the value follows the pointer exactly.
uint8_t slider::track_mouse_event(const struct mouse_event &mouse, const rect &track) {
    if (mouse.kind != MOUSE_PRESS && mouse.kind != MOUSE_DRAG)
        return RESULT_IGNORED;
    int offset = orientation == SLIDER_VERTICAL ? mouse.y - track.y : mouse.x - track.x;
    return move_to(this, clamp(value_at(static_cast<int16_t>(offset), track_length(track))));
}

uint8_t slider::mouse_event(const struct mouse_event &mouse) {
    return track_mouse_event(mouse, rect{x, y, w, h});
}
