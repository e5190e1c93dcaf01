/*
 * Draws two-byte character cells into colour text memory or into a shadow buffer of the same
 * layout, and sets the mode, row count and cursor through the video BIOS. The drawing routines
 * write through draw_target(), so the same calls serve both buffers. Between screen_begin_buffered
 * and screen_flush the drawing stays unseen, and the flush copies the whole page at once.
 * screen_init comes before screen_set_rows, which refuses 50 rows until the adapter class has been
 * detected.
 */
#include "screen.h"

#include <cstdlib>
#include <cstring>

#include "platform/pc.h"

// Replaceable allocator for screen_save_rect; whoever frees a saved buffer must use the release
// that matches it.
void *(*screen_allocate)(size_t size) = std::malloc;

uint8_t saved_mode = 3;
uint16_t adapter_class = 0;
int16_t screen_cols = 80;
int16_t screen_rows = 25;

namespace {

constexpr int MAX_ROWS = 50;
constexpr int SHADOW_BYTES = 80 * MAX_ROWS * 2;
// 32767 cells take 65534 bytes, the largest whole number of cells whose size fits 16 bits.
constexpr int32_t MAX_SAVED_CELLS = 0xFFFF / 2;

// The shadow buffer is a static block: a full repaint never allocates.
uint8_t shadow[SHADOW_BYTES];
uint8_t *target = nullptr; // video memory or the shadow buffer
int16_t row_stride = 160;
uint16_t screen_size = 4000;
uint16_t row_offset[MAX_ROWS];

uint8_t *video_memory() {
    return pc_far_ptr(PC_VIDEO_SEGMENT, 0);
}

uint8_t *draw_target() {
    if (target == nullptr) {
        target = video_memory();
    }
    return target;
}

// Foreground 15 on background 1 gives 1Fh. Bit 3 of the background lands on attribute bit 7, which
// means a bright background only while blinking is switched off.
uint8_t attribute(uint8_t fg, uint8_t bg) {
    return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x0F) << 4));
}

// Checks no bounds, so callers clip first. With a stride of 160, column 10 of row 2 lies at 320 +
// 20 = 340 bytes.
uint8_t *cell_address(int x, int y) {
    return draw_target() + row_offset[y] + x * 2;
}

void build_row_table() {
    for (int r = 0; r < MAX_ROWS; ++r) {
        row_offset[r] = static_cast<uint16_t>(r * row_stride);
    }
}

// Fills the row table during static initialisation, so cell addresses are right even before
// screen_init runs.
struct row_table_builder {
    row_table_builder() { build_row_table(); }
} initial_row_table;

void video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc_regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc_int(0x10, r);
}

// A horizontal run on row y from column x, cut to the screen: the first
// column and the number of cells that lie on the screen.
bool clip_run(int &x, int y, int &count) {
    if (count <= 0 || y < 0 || y >= screen_rows || x >= screen_cols) {
        return false;
    }
    // Column -3 with count 10 becomes column 0 with count 7. Callers with source data skip the
    // same 3 cells by adding left - x.
    if (x < 0) {
        count += x;
        x = 0;
    }
    if (x + count > screen_cols) {
        count = screen_cols - x;
    }
    return count > 0;
}

void put_cells(uint8_t *cell, int count, uint8_t ch, uint8_t attr) {
    for (int i = 0; i < count; ++i) {
        cell[i * 2] = ch;
        cell[i * 2 + 1] = attr;
    }
}

// Written in the short wait between a CRT controller write and its read
// back, so the compiler keeps the wait.
volatile int io_delay;

// The register test of a CRT controller at index port P: the cursor start
// register holds what is written to it.
bool crtc_answers(uint16_t port) {
    pc_outp(port, 0x0A);
    uint8_t kept = pc_inp(static_cast<uint16_t>(port + 1));
    pc_outp(static_cast<uint16_t>(port + 1), 0x06);
    for (int i = 0; i < 80; ++i) {
        io_delay = i;
    }
    uint8_t seen = pc_inp(static_cast<uint16_t>(port + 1));
    // The old value goes back whatever the outcome, so the test does not change the cursor's
    // shape.
    pc_outp(static_cast<uint16_t>(port + 1), kept);
    return seen == 0x06;
}

// Polls the status port until bit 7 reads low, then tells the cards apart by bits 4 to 6: a status
// of 50h gives 5, hence model 4.
uint16_t hercules_model() {
    for (uint16_t reads = 0; reads < 50000; ++reads) {
        uint8_t status = pc_inp(0x3BA);
        if ((status & 0x80) == 0) {
            switch ((status >> 4) & 7) {
            case 5:
                return 4; // InColor
            case 1:
                return 3; // Plus
            default:
                return 2;
            }
        }
    }
    return 1; // the retrace bit never dropped: MDA
}

} // namespace

// Asks for the most capable adapters first and stops at the first answer, because a newer adapter
// can also pass the tests meant for older ones. The result goes into adapter_class, where
// screen_set_rows compares it with 6.
uint16_t adapter_detect() {
    uint8_t info[512];
    pc_regs r;
    r.ax = 0x4F00;
    r.es_buffer = info;
    pc_int(0x10, r);
    if (r.al() == 0x4F) {
        return 9;
    }
    static const uint8_t probes[][2] = {{0x36, 8}, {0x32, 7}};
    for (const auto &probe : probes) {
        pc_regs q;
        q.ax = 0x1200;
        q.bx = probe[0];
        pc_int(0x10, q);
        if (q.al() == 0x12) {
            return probe[1];
        }
    }
    pc_regs ega;
    ega.ax = 0x1200;
    // BL goes in as 10h and an EGA BIOS replaces it with its memory size, so an unchanged BL means
    // that nothing answered.
    ega.bx = 0x10;
    pc_int(0x10, ega);
    if (ega.bl() != 0x10) {
        return 6;
    }
    if (crtc_answers(0x3D4)) {
        return 5;
    }
    if (!crtc_answers(0x3B4)) {
        return 0;
    }
    return hercules_model();
}

int screen_init() {
    adapter_class = adapter_detect();
    pc_regs r;
    r.ax = 0x0F00;
    pc_int(0x10, r);
    saved_mode = r.al();
    // Monochrome mode is refused before any mode change, so the display is still as it was found.
    if (saved_mode == 7) {
        return -1;
    }
    if (saved_mode != 3) {
        video_call(0x0003);
    }
    // Page 0 has to be the visible one, since all drawing starts at offset 0 of the video segment.
    video_call(0x0500);
    video_call(0x1003, 0x0000);
    target = video_memory();
    build_row_table();
    return 0;
}

void screen_restore_mode() {
    video_call(saved_mode);
}

int screen_set_rows(int16_t rows) {
    if (rows == 50 && adapter_class < 6) {
        return -1;
    }
    if (rows != 25 && rows != 50) {
        return -1;
    }
    // The scan line choice takes effect only at the next mode set, so it must come before the mode
    // 3 call.
    video_call(0x1202, 0x0030);
    video_call(0x0003);
    // The mode set brings blinking back; keep all 16 backgrounds usable.
    video_call(0x1003, 0x0000);
    // The 8x8 font is loaded after the mode set, which would bring back the default font. On 400
    // scan lines it gives 400 / 8 = 50 rows.
    if (rows == 50) {
        video_call(0x1112, 0x0000);
    }
    screen_rows = rows;
    screen_size = static_cast<uint16_t>(screen_cols * 2 * rows);
    return 0;
}

void screen_fill(uint8_t ch, uint8_t fg, uint8_t bg) {
    put_cells(draw_target(), screen_size / 2, ch, attribute(fg, bg));
}

void screen_fill_rect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t ch, uint8_t fg,
                      uint8_t bg) {
    int left = x, top = y, width = w, height = h;
    if (width <= 0 || height <= 0 || left >= screen_cols || top >= screen_rows) {
        return;
    }
    // The part left of the screen comes off the width: x -2 with width 5 leaves columns 0 to 2.
    if (left < 0) {
        width += left;
        left = 0;
    }
    if (top < 0) {
        height += top;
        top = 0;
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    if (left + width > screen_cols) {
        width = screen_cols - left;
    }
    if (top + height > screen_rows) {
        height = screen_rows - top;
    }
    uint8_t attr = attribute(fg, bg);
    for (int row = top; row < top + height; ++row) {
        put_cells(cell_address(left, row), width, ch, attr);
    }
}

void screen_hline(int16_t x, int16_t y, uint8_t ch, int16_t count, uint8_t fg, uint8_t bg) {
    int left = x, n = count;
    if (clip_run(left, y, n)) {
        put_cells(cell_address(left, y), n, ch, attribute(fg, bg));
    }
}

void screen_vline(int16_t x, int16_t y, uint8_t ch, int16_t count, uint8_t fg, uint8_t bg) {
    int top = y, n = count;
    if (n <= 0 || x < 0 || x >= screen_cols || top >= screen_rows) {
        return;
    }
    if (top < 0) {
        n += top;
        top = 0;
    }
    if (top + n > screen_rows) {
        n = screen_rows - top;
    }
    uint8_t attr = attribute(fg, bg);
    for (int row = top; row < top + n; ++row) {
        put_cells(cell_address(x, row), 1, ch, attr);
    }
}

void screen_put_text(int16_t x, int16_t y, const char *text, int16_t count, uint8_t fg,
                     uint8_t bg) {
    int left = x, n = count;
    if (!clip_run(left, y, n)) {
        return;
    }
    // x still holds the requested column, so text at column -3 starts with text[3]. No terminator
    // is looked for: text must hold count characters.
    const char *from = text + (left - x);
    uint8_t attr = attribute(fg, bg);
    uint8_t *cell = cell_address(left, y);
    for (int i = 0; i < n; ++i) {
        cell[i * 2] = static_cast<uint8_t>(from[i]);
        cell[i * 2 + 1] = attr;
    }
}

void screen_set_attr(int16_t x, int16_t y, int16_t count, uint8_t fg, uint8_t bg) {
    int left = x, n = count;
    if (!clip_run(left, y, n)) {
        return;
    }
    uint8_t attr = attribute(fg, bg);
    uint8_t *cell = cell_address(left, y);
    for (int i = 0; i < n; ++i) {
        cell[i * 2 + 1] = attr;
    }
}

void screen_read_row(uint16_t *cells, int16_t count, int16_t x, int16_t y) {
    if (count <= 0 || y < 0 || y >= screen_rows) {
        return;
    }
    // Cells beside the screen read as FFFFh. A row above or below it has already returned with the
    // buffer untouched, which is why screen_save_rect fills its buffer itself.
    for (int i = 0; i < count; ++i) {
        cells[i] = 0xFFFF;
    }
    int left = x, n = count;
    if (clip_run(left, y, n)) {
        std::memcpy(cells + (left - x), cell_address(left, y), static_cast<size_t>(n) * 2);
    }
}

void screen_write_row(int16_t x, int16_t y, const uint16_t *cells, int16_t count) {
    int left = x, n = count;
    if (clip_run(left, y, n)) {
        std::memcpy(cell_address(left, y), cells + (left - x), static_cast<size_t>(n) * 2);
    }
}

namespace {

// The cells of a rectangle must fit one block of 16-bit size; a larger
// request is refused instead of wrapping to a short buffer.
bool savable(const rect &r) {
    return r.w > 0 && r.h > 0 && static_cast<int32_t>(r.w) * r.h <= MAX_SAVED_CELLS;
}

} // namespace

// The caller owns the returned buffer. Null comes back for an empty rectangle, one of more than
// 32767 cells, or a failed allocation. While buffering is on, the cells come from the shadow.
uint16_t *screen_save_rect(const rect &r) {
    if (!savable(r)) {
        return nullptr;
    }
    size_t cells = static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
    uint16_t *buffer = static_cast<uint16_t *>(screen_allocate(cells * 2));
    if (buffer == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < cells; ++i) {
        buffer[i] = 0xFFFF; // rows off the screen are never read
    }
    for (int i = 0; i < r.h; ++i) {
        screen_read_row(buffer + i * r.w, r.w, r.x, static_cast<int16_t>(r.y + i));
    }
    return buffer;
}

// Needs the rectangle the buffer was saved with, since its rows lie r.w cells apart. The buffer is
// not freed, and a null one from a failed save is ignored.
void screen_restore_rect(const uint16_t *buffer, const rect &r) {
    if (buffer == nullptr || !savable(r)) {
        return;
    }
    for (int i = 0; i < r.h; ++i) {
        screen_write_row(r.x, static_cast<int16_t>(r.y + i), buffer + i * r.w, r.w);
    }
}

// Calls do not nest: a second begin keeps what is already drawn in the shadow, and the first flush
// ends buffering.
void screen_begin_buffered(bool copy_screen) {
    if (draw_target() == shadow) {
        return;
    }
    if (copy_screen) {
        std::memcpy(shadow, video_memory(), screen_size);
    } else {
        // Without the copy, whatever is not redrawn before the flush reaches the screen as zero
        // cells.
        std::memset(shadow, 0, screen_size);
    }
    target = shadow;
}

void screen_flush() {
    if (draw_target() != shadow) {
        return;
    }
    target = video_memory();
    std::memcpy(target, shadow, screen_size);
}

bool screen_is_buffered() {
    return draw_target() == shadow;
}

// glyphs holds the horizontal side, the vertical side, then the top left, top right, bottom left
// and bottom right corners. The corners are drawn last because the sides run through them.
void draw_box(const rect &r, const uint8_t *glyphs, uint8_t fg, uint8_t bg) {
    if (r.w <= 0 || r.h <= 0) {
        return; // an empty box has no sides, so none is drawn beside it
    }
    int16_t right = static_cast<int16_t>(r.x + r.w - 1);
    int16_t bottom = static_cast<int16_t>(r.y + r.h - 1);
    screen_hline(r.x, r.y, glyphs[0], r.w, fg, bg);
    screen_hline(r.x, bottom, glyphs[0], r.w, fg, bg);
    screen_vline(r.x, r.y, glyphs[1], r.h, fg, bg);
    screen_vline(right, r.y, glyphs[1], r.h, fg, bg);
    screen_hline(r.x, r.y, glyphs[2], 1, fg, bg);
    screen_hline(right, r.y, glyphs[3], 1, fg, bg);
    screen_hline(r.x, bottom, glyphs[4], 1, fg, bg);
    screen_hline(right, bottom, glyphs[5], 1, fg, bg);
}

void cursor_hide() {
    // Bit 5 of the start line in CH switches the cursor off.
    video_call(0x0100, 0, 0x2000);
}

void cursor_underline() {
    // CH and CL are the first and last scan lines: 6 to 7 here, 0 to 7 for the block.
    video_call(0x0100, 0, 0x0607);
}

void cursor_block() {
    video_call(0x0100, 0, 0x0007);
}

void cursor_move(int16_t col, int16_t row) {
    // The row goes in DH and the column in DL, so column 10 of row 2 is 020Ah. BH 0 names page 0,
    // the one screen_init selects.
    video_call(0x0200, 0x0000, 0, static_cast<uint16_t>(((row & 0xFF) << 8) | (col & 0xFF)));
}
