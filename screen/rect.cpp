/*
 * Tests and clips cell rectangles that end at column x + w - 1 and row y + h - 1.
 */
#include "rect.h"

bool rect_contains_point(int16_t x, int16_t y, const rect &r) {
    return r.w != 0 && r.h != 0 && x >= r.x && x <= r.x + r.w - 1 && y >= r.y &&
           y <= r.y + r.h - 1;
}

bool rect_equal(const rect &a, const rect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

namespace {

int16_t not_below_zero(int value) { return static_cast<int16_t>(value < 0 ? 0 : value); }

} // namespace

void rect_intersect(rect &r, const rect &c) {
    if (r.x < c.x) {
        r.w = not_below_zero(r.w - (c.x - r.x));
        r.x = c.x;
    }
    if (r.y < c.y) {
        r.h = not_below_zero(r.h - (c.y - r.y));
        r.y = c.y;
    }
    // Works on the x and w adjusted above: x 2, w 10 against c.x 5, c.w 4 becomes x 5, w 7, then w
    // 4.
    if (r.w != 0 && c.x + c.w < r.x + r.w) {
        r.w = not_below_zero(c.x + c.w - r.x);
    }
    if (r.h != 0 && c.y + c.h < r.y + r.h) {
        r.h = not_below_zero(c.y + c.h - r.y);
    }
}
