// A list box the size of a large directory listing: appending 100,000
// entries, and drawing a 66 x 8 list of them scrolled to its middle.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "listbox.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace {

constexpr int APPENDS = 100000;

// Names as a directory listing has them.
void name_of(char (&name)[16], int i) {
    std::snprintf(name, sizeof name, "FILE%05d.TXT", i);
}

void listbox_append_100000(benchmark::State &state) {
    scripted_console console;
    screen_init();
    char name[16];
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
    char name[16];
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

} // namespace

BENCHMARK_MAIN();
