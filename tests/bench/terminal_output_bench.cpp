// What the terminal console writes: bytes per frame for a change of the
// whole screen and for a change of one cell, on an 80 x 25 tmux-256color
// terminal. Frames go to /dev/null; the display reports each write's size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstring>

#include "platform/terminal_display.h"

namespace {

struct page {
    uint8_t cells[80 * 25 * 2];
};

// A busy screen: box lines, text, several colours (like a file manager).
void fill(page &p, int variant) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            uint8_t *cell = p.cells + (row * 80 + column) * 2;
            bool frame = row == 0 || row == 24 || column == 0 || column == 79;
            // The two variants share no row, so no line can be scrolled into place.
            int letter = variant ? (row * 7 + column * 3) % 26 : (row + column) % 26;
            cell[0] = frame ? 0xC4 : static_cast<uint8_t>((variant ? 'a' : 'A') + letter);
            cell[1] = static_cast<uint8_t>(frame ? 0x1F : variant ? 0x4E : row % 2 ? 0x30 : 0x71);
        }
    }
}

struct display_fixture {
    terminal_display display;
    int sink = -1;
    display_fixture() {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        sink = open("/dev/null", O_WRONLY);
        display.open("tmux-256color", sink, 25, 80, true);
    }
    ~display_fixture() {
        display.close();
        close(sink);
    }
};

terminal_frame frame_of(const page &p) {
    terminal_frame frame;
    frame.cells = p.cells;
    return frame;
}

void full_screen_change(benchmark::State &state) {
    display_fixture fixture;
    page pages[2];
    fill(pages[0], 0);
    fill(pages[1], 1);
    int which = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        which ^= 1;
        fixture.display.draw(frame_of(pages[which]));
        bytes = fixture.display.last_write();
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(full_screen_change);

void one_cell_change(benchmark::State &state) {
    display_fixture fixture;
    page p;
    fill(p, 0);
    fixture.display.draw(frame_of(p));
    size_t bytes = 0;
    for (auto _ : state) {
        p.cells[(12 * 80 + 40) * 2] ^= 1;
        fixture.display.draw(frame_of(p));
        bytes = fixture.display.last_write();
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(one_cell_change);

// A move in a list: one row loses the highlight and the next takes it, as
// the file manager's Down key changes the screen (xterm-256color, where
// the blanks to a row's end are erased rather than written).
void list_move(benchmark::State &state) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    int sink = open("/dev/null", O_WRONLY);
    terminal_display display;
    display.open("xterm-256color", sink, 25, 80, true);
    page p;
    fill(p, 0);
    const char *names[] = {"<FILE> ENTRY40.TXT", "<FILE> ENTRY789.TXT"};
    for (int r = 0; r < 2; ++r) {
        uint8_t *row = p.cells + ((14 + r) * 80 + 7) * 2;
        for (int c = 0; c < 64; ++c) {
            row[c * 2] = c < static_cast<int>(std::strlen(names[r])) ? names[r][c] : 0;
            row[c * 2 + 1] = 0x0F;
        }
    }
    display.draw(frame_of(p));
    int at = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        for (int r = 0; r < 2; ++r) {
            uint8_t *row = p.cells + ((14 + r) * 80 + 7) * 2;
            for (int c = 0; c < 64; ++c) {
                row[c * 2 + 1] = r == at ? 0x70 : 0x0F;
            }
        }
        at ^= 1;
        display.draw(frame_of(p));
        bytes = display.last_write();
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
    display.close();
    close(sink);
}
BENCHMARK(list_move);

void no_change(benchmark::State &state) {
    display_fixture fixture;
    page p;
    fill(p, 0);
    fixture.display.draw(frame_of(p));
    for (auto _ : state) {
        fixture.display.draw(frame_of(p));
    }
    state.counters["bytes_per_frame"] = static_cast<double>(fixture.display.last_write());
}
BENCHMARK(no_change);

} // namespace

BENCHMARK_MAIN();
