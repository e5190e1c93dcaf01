// The multi-line edit on a 60,000-character text of 1,000 lines, in a
// full-screen control: typing 60,000 characters at the middle of the text,
// and moving the cursor from the first line to the last with Down.
//
// The storage holds at most 65,024 characters, so only 5,024 typed
// characters fit into a 60,000-character text at a time: the typing runs
// reload the text (outside the timing) whenever it is full and carry on at
// the middle until all 60,000 are typed. Every reload makes the next
// character move the gap to the middle once again.
#include <benchmark/benchmark.h>

#include <string>

#include "edit.h"
#include "entry.h"
#include "gapbuffer.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace {

constexpr int LINES = 1000;
constexpr int LINE_LENGTH = 60; // with its line feed
constexpr int TYPED = 60000;
constexpr uint16_t MIDDLE = LINES / 2 * LINE_LENGTH + LINE_LENGTH / 2;

const std::string &sixty_thousand() {
    static const std::string text = [] {
        std::string s;
        for (int line = 0; line < LINES; ++line) {
            for (int i = 0; i < LINE_LENGTH - 1; ++i)
                s += static_cast<char>('a' + (line + i) % 26);
            s += '\n';
        }
        return s;
    }();
    return text;
}

const key_event KEY_DOWN = {0, 0x50};
const key_event KEY_RIGHT = {0, 0x4D};

// Loads the text and walks to its middle with the keys a user would press.
void load_at_the_middle(edit &e) {
    e.load(sixty_thousand().data(), sixty_thousand().size());
    for (int i = 0; i < LINES / 2; ++i)
        e.key_event(KEY_DOWN);
    for (int i = 0; i < LINE_LENGTH / 2; ++i)
        e.key_event(KEY_RIGHT);
}

bool full(const edit &e) {
    return e.text.length() == GAPBUFFER_MAX;
}

// Through the control: every typed character also redraws the edit.
void edit_typing_at_the_middle(benchmark::State &state) {
    scripted_console console;
    screen_init();
    insert_mode = true;
    edit e(0, 0, 80, 25);
    for (auto _ : state) {
        state.PauseTiming();
        load_at_the_middle(e);
        state.ResumeTiming();
        for (int typed = 0; typed < TYPED; ++typed) {
            if (full(e)) {
                state.PauseTiming();
                load_at_the_middle(e);
                state.ResumeTiming();
            }
            e.key_event({static_cast<uint8_t>('A' + typed % 26), 0});
        }
        benchmark::DoNotOptimize(e.cursor);
    }
    state.counters["chars"] =
        benchmark::Counter(TYPED, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(edit_typing_at_the_middle)->Unit(benchmark::kMillisecond);

// The gap buffer alone, without drawing.
void gapbuffer_typing_at_the_middle(benchmark::State &state) {
    gapbuffer text;
    const std::string &source = sixty_thousand();
    for (auto _ : state) {
        text.assign(source.data(), source.size());
        uint16_t pos = MIDDLE;
        for (int typed = 0; typed < TYPED; ++typed) {
            if (text.length() == GAPBUFFER_MAX) {
                text.assign(source.data(), source.size());
                pos = MIDDLE;
            }
            text.insert(pos++, static_cast<char>('A' + typed % 26));
        }
        benchmark::DoNotOptimize(text.char_at(MIDDLE));
    }
    text.release();
    state.counters["chars"] =
        benchmark::Counter(TYPED, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(gapbuffer_typing_at_the_middle)->Unit(benchmark::kMillisecond);

// Down from the first line to the last; past the 23rd row every press
// scrolls and redraws.
void edit_down_to_the_last_line(benchmark::State &state) {
    scripted_console console;
    screen_init();
    edit e(0, 0, 80, 25);
    for (auto _ : state) {
        state.PauseTiming();
        e.load(sixty_thousand().data(), sixty_thousand().size());
        state.ResumeTiming();
        while (e.scroll_y + e.cursor_y < e.line_feeds)
            e.key_event(KEY_DOWN);
        benchmark::DoNotOptimize(e.cursor);
    }
    state.counters["lines"] =
        benchmark::Counter(LINES, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(edit_down_to_the_last_line)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
