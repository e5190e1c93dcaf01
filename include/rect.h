// A rectangle of cells: x .. x + w - 1 by y .. y + h - 1.
#pragma once

#include <cstdint>

struct rect {
    int16_t x, y, w, h;
};

// True when w and h are non-zero and (x, y) lies inside.
bool rect_contains_point(int16_t x, int16_t y, const rect &r);
bool rect_equal(const rect &a, const rect &b);
// Cut r to clip in place; an empty result has w or h 0 (its x, y are then meaningless).
void rect_intersect(rect &r, const rect &clip);
