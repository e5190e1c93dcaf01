// eventview: shows what the screen, the keyboard and the mouse do. It draws
// a test card (the 256 characters of code page 437, the 16 x 16 colour
// pairs) and logs every event on the rows below it, newest last, until F10.
#include <cstdio>
#include <cstring>

#include "keyboard.h"
#include "mouse.h"
#include "screen.h"

namespace {

constexpr int16_t LOG_TOP = 18;
constexpr uint8_t SCAN_F10 = 0x44;

char log_lines[25][48];
int log_count = 0;

void draw_card() {
    screen_fill(' ', 7, 0);
    const char title[] = "eventview: keys and mouse are logged below; F10 ends";
    screen_put_text(0, 0, title, static_cast<int16_t>(std::strlen(title)), 15, 1);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            char ch = static_cast<char>(row * 16 + column);
            screen_put_text(static_cast<int16_t>(column), static_cast<int16_t>(row + 1), &ch, 1, 7,
                            0);
        }
    }
    // Text full of terminal commands (clear the screen, shift to another
    // character set, set the window title) shows as glyphs like any other.
    static const char commands[] = "\x1b[2J \x0e\x1b]2;HIJACKED\x07";
    screen_put_text(0, 17, commands, static_cast<int16_t>(sizeof commands - 1), 7, 0);
    static const char digits[] = "0123456789ABCDEF";
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            screen_put_text(static_cast<int16_t>(20 + fg * 2), static_cast<int16_t>(bg + 1),
                            &digits[fg], 1, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
            screen_put_text(static_cast<int16_t>(21 + fg * 2), static_cast<int16_t>(bg + 1),
                            &digits[bg], 1, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
        }
    }
}

void draw_log() {
    int16_t rows = static_cast<int16_t>(screen_rows - LOG_TOP);
    pointer_hide();
    screen_fill_rect(0, LOG_TOP, screen_cols, rows, ' ', 7, 0);
    int first = log_count > rows ? log_count - rows : 0;
    for (int i = first; i < log_count; ++i) {
        const char *line = log_lines[i % 25];
        screen_put_text(0, static_cast<int16_t>(LOG_TOP + i - first), line,
                        static_cast<int16_t>(std::strlen(line)), 14, 0);
    }
    pointer_show();
}

void log_event(const event &e) {
    char *line = log_lines[log_count % 25];
    if (e.type == EVENT_KEY) {
        std::snprintf(line, sizeof log_lines[0], "key ascii=%02X scan=%02X", e.key.ascii,
                      e.key.scan);
    } else if (e.mouse.kind == MOUSE_WHEEL) {
        std::snprintf(line, sizeof log_lines[0], "mouse x=%d y=%d kind=%d wheel=%+d", e.mouse.x,
                      e.mouse.y, e.mouse.kind, e.mouse.wheel);
    } else {
        std::snprintf(line, sizeof log_lines[0], "mouse x=%d y=%d kind=%d", e.mouse.x, e.mouse.y,
                      e.mouse.kind);
    }
    ++log_count;
    draw_log();
}

} // namespace

int main() {
    if (screen_init() != 0) {
        std::fprintf(stderr, "eventview: needs a colour text display\n");
        return 1;
    }
    cursor_hide();
    draw_card();
    mouse_install();
    pointer_show();
    for (;;) {
        event e;
        event_wait(&e);
        if (e.type == EVENT_KEY && e.key.ascii == 0 && e.key.scan == SCAN_F10) {
            break;
        }
        log_event(e);
    }
    mouse_uninstall();
    screen_restore_mode();
    return 0;
}
