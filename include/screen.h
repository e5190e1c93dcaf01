// The PC text screen: video mode, geometry, drawing primitives in absolute
// screen cells, the shadow buffer for composed repaints, the hardware cursor.
//
// Cells are words: character code in the low byte, attribute in the high
// byte (foreground + 16 x background, each kept to its 4 bits).
#pragma once

#include <cstddef>
#include <cstdint>

#include "rect.h"

extern uint8_t saved_mode;     // video mode found at start-up
extern uint16_t adapter_class; // display adapter class found at start-up
extern int16_t screen_cols;
extern int16_t screen_rows;

int screen_init();                 // 0, or -1 when the display is in monochrome mode 7
void screen_restore_mode();        // set saved_mode again
int screen_set_rows(int16_t rows); // 25 or 50; -1 when 50 rows are not supported
uint16_t adapter_detect();         // class 0 (none) .. 9 (VESA)

void screen_fill(uint8_t ch, uint8_t fg, uint8_t bg);
void screen_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t ch, uint8_t fg,
                      uint8_t bg);
void screen_hline(int16_t x, int16_t y, uint8_t ch, int16_t count, uint8_t fg, uint8_t bg);
void screen_vline(int16_t x, int16_t y, uint8_t ch, int16_t count, uint8_t fg, uint8_t bg);
void screen_put_text(int16_t x, int16_t y, const char *text, int16_t count, uint8_t fg, uint8_t bg);
void screen_set_attr(int16_t x, int16_t y, int16_t count, uint8_t fg, uint8_t bg);
void screen_read_row(uint16_t *cells, int16_t count, int16_t x, int16_t y);
void screen_write_row(int16_t x, int16_t y, const uint16_t *cells, int16_t count);

// The buffers of screen_save_rect are allocated here (std::malloc by
// default); a test may put a failing allocator in its place.
extern void *(*screen_allocate)(size_t size);

// Save the cells under a rectangle into a new buffer that the caller frees
// with free() after restoring; null when out of memory, and for an empty
// rectangle or one whose cells would not fit a 64 KiB block.
uint16_t *screen_save_rect(const rect &r);
void screen_restore_rect(const uint16_t *buffer, const rect &r);

void screen_begin_buffered(bool copy_screen); // calls do not nest: the first wins
void screen_flush();                          // show the shadow buffer and draw directly again
bool screen_is_buffered();                    // true while drawing goes to the shadow buffer

// Outline with 6 glyphs: horizontal, vertical, and the four corners
// (top-left, top-right, bottom-left, bottom-right). A width or height of 0
// draws nothing.
void draw_box(const rect &r, const uint8_t *glyphs, uint8_t fg, uint8_t bg);

void cursor_hide();
void cursor_underline(); // scan lines 6-7: insert mode
void cursor_block();     // scan lines 0-7: overwrite mode
void cursor_move(int16_t col, int16_t row);
