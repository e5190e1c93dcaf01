// A list box the size of a large directory listing: appending 100,000
// entries, drawing a 66 x 8 list of them scrolled to its middle, and a
// move of the cursor in it and in a list of 10.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "event.h"
#include "listbox.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace {

constexpr int APPENDS = 100000;

// Names as a directory listing has them.
void name_of(char (&name)[24], int i) {
    std::snprintf(name, sizeof name, "FILE%05d.TXT", i);
}

void listbox_append_100000(benchmark::State &state) {
    scripted_console console;
    screen_init();
    char name[24];
    for (auto _ : state) {
        listbox list(5, 5, 66, 8);
        for (int i = 0; i < APPENDS; ++i) {
            name_of(name, i);
            benchmark::DoNotOptimize(list.add(name));
        }
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(listbox_append_100000)->Unit(benchmark::kMillisecond);

void listbox_draw_full_list_in_the_middle(benchmark::State &state) {
    scripted_console console;
    screen_init();
    listbox list(5, 5, 66, 8);
    list.set_title("C:\\DATA");
    char name[24];
    for (int i = 0; i < APPENDS; ++i) {
        name_of(name, i);
        list.add(name);
    }
    list.scroll_bar.set_value(list.count() / 2);
    list.cursor_row = 2;
    for (auto _ : state) {
        list.draw();
        benchmark::DoNotOptimize(console.char_at(10, 8));
    }
}
BENCHMARK(listbox_draw_full_list_in_the_middle)->Unit(benchmark::kMicrosecond);

// A move of the cursor with single selection, Down and Up in turn, in a
// list of 10 and one of 100,000 entries: the same cost in both.
void listbox_move(benchmark::State &state) {
    scripted_console console;
    screen_init();
    listbox list(5, 5, 66, 8);
    char name[24];
    for (int i = 0; i < state.range(0); ++i) {
        name_of(name, i);
        list.add(name);
    }
    list.draw();
    bool down = true;
    for (auto _ : state) {
        list.key_event({0, static_cast<uint8_t>(down ? SCAN_DOWN : SCAN_UP)});
        down = !down;
    }
}
BENCHMARK(listbox_move)->Arg(10)->Arg(APPENDS)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
