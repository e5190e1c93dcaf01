#include "draw.h"

#include <cstdlib>

#include "screen.h"

void *(*draw_reallocate)(void *entries, size_t size) = std::realloc;

namespace {

constexpr uint16_t FIRST_CAPACITY = 20;
constexpr uint16_t MAX_CAPACITY = 40960; // the next doubling no longer fits 16 bits

// A stack of entries that grows to 20 entries first, then doubles. Pushes
// that could not be recorded are counted in `lost`; they sit above every
// recorded entry, since nothing is recorded while one is outstanding.
template <typename T> struct draw_stack {
    T *entries = nullptr;
    uint16_t capacity = 0;
    uint16_t depth = 0;
    uint16_t lost = 0;

    // True when the entry was recorded.
    bool push(const T &entry) {
        if (lost == 0 && (depth < capacity || grow())) {
            entries[depth++] = entry;
            return true;
        }
        ++lost;
        return false;
    }
    // True when a recorded entry was popped into `entry`.
    bool pop(T &entry) {
        if (lost > 0) {
            --lost;
            return false;
        }
        if (depth == 0) {
            return false;
        }
        entry = entries[--depth];
        return true;
    }
    bool grow() {
        if (capacity >= MAX_CAPACITY) {
            return false;
        }
        uint16_t wanted = capacity == 0 ? FIRST_CAPACITY : static_cast<uint16_t>(capacity * 2);
        void *grown = draw_reallocate(static_cast<void *>(entries), wanted * sizeof(T));
        if (grown == nullptr) {
            return false;
        }
        entries = static_cast<T *>(grown);
        capacity = wanted;
        return true;
    }
    void reset() {
        std::free(entries);
        *this = draw_stack{};
    }
};

struct point {
    int16_t x, y;
};

point origin = {0, 0};
point origin_at_first_loss = {0, 0};
draw_stack<point> origins;
draw_stack<rect> clips;

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

// (x, y, w, h) relative to the origin, in screen cells, cut at the clip.
rect clipped(int16_t x, int16_t y, int16_t w, int16_t h) {
    rect r{narrow(x + origin.x), narrow(y + origin.y), w, h};
    rect clip;
    clip_current(clip);
    rect_intersect(r, clip);
    return r;
}

bool is_empty(const rect &r) {
    return r.w <= 0 || r.h <= 0;
}

} // namespace

void origin_push() {
    if (!origins.push(origin) && origins.lost == 1) {
        origin_at_first_loss = origin;
    }
}

void origin_pop() {
    bool was_lost = origins.lost > 0;
    point saved;
    if (origins.pop(saved)) {
        origin = saved;
    } else if (was_lost && origins.lost == 0) {
        origin = origin_at_first_loss;
    }
}

void origin_translate(int16_t dx, int16_t dy) {
    origin.x = narrow(origin.x + dx);
    origin.y = narrow(origin.y + dy);
}

void origin_to_screen(int16_t &x, int16_t &y) {
    x = narrow(x + origin.x);
    y = narrow(y + origin.y);
}

void origin_reset() {
    origins.reset();
    origin = {0, 0};
}

void clip_push(const rect &r) {
    clips.push(r);
}

void clip_pop() {
    rect dropped;
    clips.pop(dropped);
}

void clip_current(rect &r) {
    // While a push is unrecorded the clip asked for, or the origin after an
    // inner pop, is unknown: drawing is dropped until it is popped.
    if (clips.lost > 0 || origins.lost > 0) {
        r = rect{0, 0, 0, 0};
    } else if (clips.depth > 0) {
        r = clips.entries[clips.depth - 1];
    } else {
        r = rect{0, 0, screen_cols, screen_rows};
    }
}

void clip_reset() {
    clips.reset();
}

void draw_fill(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t ch, uint8_t fg, uint8_t bg) {
    rect r = clipped(x, y, w, h);
    if (!is_empty(r)) {
        screen_fill_rect(r.x, r.y, r.w, r.h, ch, fg, bg);
    }
}

void draw_hline(int16_t x, int16_t y, uint8_t ch, int16_t length, uint8_t fg, uint8_t bg) {
    rect r = clipped(x, y, length, 1);
    if (!is_empty(r)) {
        screen_hline(r.x, r.y, ch, r.w, fg, bg);
    }
}

void draw_vline(int16_t x, int16_t y, uint8_t ch, int16_t length, uint8_t fg, uint8_t bg) {
    rect r = clipped(x, y, 1, length);
    if (!is_empty(r)) {
        screen_vline(r.x, r.y, ch, r.h, fg, bg);
    }
}

void draw_text(int16_t x, int16_t y, const char *text, int16_t length, uint8_t fg, uint8_t bg) {
    int16_t left = narrow(x + origin.x);
    rect r = clipped(x, y, length, 1);
    if (!is_empty(r)) {
        screen_put_text(r.x, r.y, text + (r.x - left), r.w, fg, bg);
    }
}

void draw_frame(const rect &r, const uint8_t *glyphs, uint8_t fg, uint8_t bg) {
    if (r.w <= 0 || r.h <= 0) {
        return; // an empty frame has no sides, so none is drawn beside it
    }
    int16_t right = narrow(r.x + r.w - 1);
    int16_t bottom = narrow(r.y + r.h - 1);
    draw_hline(r.x, r.y, glyphs[0], r.w, fg, bg);
    draw_hline(r.x, bottom, glyphs[0], r.w, fg, bg);
    draw_vline(r.x, r.y, glyphs[1], r.h, fg, bg);
    draw_hline(r.x, r.y, glyphs[2], 1, fg, bg);
    draw_hline(r.x, bottom, glyphs[4], 1, fg, bg);
    draw_vline(right, r.y, glyphs[1], r.h, fg, bg);
    draw_hline(right, r.y, glyphs[3], 1, fg, bg);
    draw_hline(right, bottom, glyphs[5], 1, fg, bg);
}
