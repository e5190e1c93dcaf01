// The drawing context: a stack of drawing origins and a stack of clip
// rectangles, and drawing routines that take coordinates relative to the
// current origin and cut everything at the current clip rectangle. A
// container pushes both around its children, so a child draws in its own
// coordinates and never outside its ancestors' interiors.
//
// When a stack cannot grow (no memory, or 40960 entries deep), the push is
// counted but not recorded, and its pop only uncounts it. While a push of
// either stack is unrecorded the current clip is empty, so nothing is drawn
// outside the rectangle that push asked for or at an origin that an inner
// pop could not put back; when the last unrecorded origin push is popped,
// the origin is put back to the value it had at that push. A pop therefore
// never restores an entry older than its own push.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rect.h"

// The stacks are grown here (std::realloc by default) and released with
// std::free; a test may put a failing allocator in its place.
extern void *(*draw_reallocate)(void *entries, size_t size);

void origin_push();
void origin_pop(); // does nothing when the stack is empty
void origin_translate(int16_t dx, int16_t dy);
void origin_to_screen(int16_t &x, int16_t &y); // adds the current origin
void origin_reset();                           // frees the stack, origin (0, 0)

void clip_push(const rect &r); // r becomes the current clip as it is
void clip_pop();               // does nothing when the stack is empty
// The top entry, or the whole screen when nothing is pushed.
void clip_current(rect &r);
void clip_reset(); // frees the stack

// Relative to the current origin, cut at the current clip; colours 0-15.
void draw_fill(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t ch, uint8_t fg, uint8_t bg);
void draw_hline(int16_t x, int16_t y, uint8_t ch, int16_t length, uint8_t fg, uint8_t bg);
void draw_vline(int16_t x, int16_t y, uint8_t ch, int16_t length, uint8_t fg, uint8_t bg);
// Draws length characters of text; the part left of the clip is skipped.
void draw_text(int16_t x, int16_t y, const char *text, int16_t length, uint8_t fg, uint8_t bg);
// Outline with 6 glyphs as for draw_box: horizontal, vertical, then the
// corners top-left, top-right, bottom-left, bottom-right, drawn last. A
// width or height of 0 draws nothing.
void draw_frame(const rect &r, const uint8_t *glyphs, uint8_t fg, uint8_t bg);
