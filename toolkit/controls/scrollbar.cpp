// Scroll bars: arrows, trough, thumb dragging and the paging keys.
#include "scrollbar.h"

#include "draw.h"
#include "skin.h"

scrollbar::scrollbar(int16_t x, int16_t y, int16_t w, int16_t h) : slider(x, y, w, h) {
    step_numerator = 1;
}

rect scrollbar::track() const {
    if (orientation == SLIDER_VERTICAL)
        return rect{x, static_cast<int16_t>(y + 1), w, static_cast<int16_t>(h - 2)};
    return rect{static_cast<int16_t>(x + 1), y, static_cast<int16_t>(w - 2), h};
}

void scrollbar::draw() {
    if (w <= 0 || h <= 0)
        return; // no cell to draw in
    draw_track(track());
    uint8_t fg = skin_slider.foreground, bg = skin_slider.background;
    if (orientation == SLIDER_VERTICAL) {
        int16_t column = static_cast<int16_t>(x + w / 2);
        draw_hline(column, y, skin_glyphs[SKIN_GLYPH_UP], 1, fg, bg);
        draw_hline(column, static_cast<int16_t>(y + h - 1), skin_glyphs[SKIN_GLYPH_DOWN], 1, fg,
                   bg);
    } else {
        int16_t row = static_cast<int16_t>(y + h / 2);
        draw_hline(x, row, skin_glyphs[SKIN_GLYPH_LEFT], 1, fg, bg);
        draw_hline(static_cast<int16_t>(x + w - 1), row, skin_glyphs[SKIN_GLYPH_RIGHT], 1, fg, bg);
    }
}

// Along the bar: the position and the bar's first cell and length; across
// it: the middle line, the only one that hits anything.
uint8_t scrollbar::hit_test(int16_t column, int16_t row) const {
    bool vertical = orientation == SLIDER_VERTICAL;
    int across = vertical ? column : row;
    int middle = vertical ? x + w / 2 : y + h / 2;
    int along = vertical ? row : column;
    int first = vertical ? y : x;
    int length = vertical ? h : w;
    if (across != middle)
        return SCROLLBAR_NONE;
    if (along == first)
        return SCROLLBAR_FIRST_ARROW;
    if (along == first + length - 1)
        return SCROLLBAR_SECOND_ARROW;
    int thumb = first + 1 + thumb_offset(value, static_cast<int16_t>(length - 2));
    if (along == thumb)
        return SCROLLBAR_THUMB;
    return along < thumb ? SCROLLBAR_TROUGH_BEFORE : SCROLLBAR_TROUGH_AFTER;
}

// With an inverted range increment turns the sign itself, so the first
// arrow and the trough before the thumb always make the number smaller.
uint8_t scrollbar::mouse_event(const struct mouse_event &mouse) {
    if (mouse.kind == MOUSE_RELEASE) {
        dragging = false;
        return RESULT_IGNORED;
    }
    if (mouse.kind == MOUSE_DRAG) {
        if (!dragging)
            return RESULT_IGNORED;
        return track_mouse_event(mouse, track());
    }
    if (mouse.kind != MOUSE_PRESS)
        return RESULT_IGNORED;
    // Only a press on the thumb drags it; one anywhere else never carries on
    // a drag whose release went astray.
    dragging = false;
    int sign = maximum < minimum ? -1 : +1;
    switch (hit_test(mouse.x, mouse.y)) {
    case SCROLLBAR_THUMB:
        dragging = true;
        return RESULT_IGNORED;
    case SCROLLBAR_FIRST_ARROW:
        return step_by(this, -sign);
    case SCROLLBAR_SECOND_ARROW:
        return step_by(this, +sign);
    case SCROLLBAR_TROUGH_BEFORE:
        return step_by(this, -sign * page);
    case SCROLLBAR_TROUGH_AFTER:
        return step_by(this, +sign * page);
    default:
        return RESULT_IGNORED;
    }
}

// Home goes to the smaller number and End to the larger, whichever end of
// the range that is.
uint8_t scrollbar::key_event(const struct key_event &key) {
    bool inverted = maximum < minimum;
    int sign = inverted ? -1 : +1;
    switch (key.scan) {
    case SCAN_PAGE_UP:
        return step_by(this, -sign * page);
    case SCAN_PAGE_DOWN:
        return step_by(this, +sign * page);
    case SCAN_HOME:
        return move_to(this, inverted ? maximum : minimum);
    case SCAN_END:
        return move_to(this, inverted ? minimum : maximum);
    default:
        return slider::key_event(key);
    }
}
