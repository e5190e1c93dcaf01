// A full-screen repaint of a window with a border, a title and twenty
// children, composed in the shadow buffer and shown in one copy.
#include <benchmark/benchmark.h>
#include <cstdio>

#include "draw.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "window.h"
#include "wm.h"

namespace {

// A one-row control as a label draws it: its background, then its text.
class cell_row : public widget {
  public:
    cell_row(int16_t x, int16_t y, int16_t w, const char *text) : widget(x, y, w, 1), text_(text) {}
    void draw() override {
        draw_fill(x, y, w, h, ' ', 15, 1);
        draw_text(x, y, text_, 12, 14, 1);
    }

  private:
    const char *text_;
};

void full_screen_repaint(benchmark::State &state) {
    scripted_console console;
    screen_init();
    window *win = new window(0, 0, 80, 25);
    win->set_title("File Manager");
    static char labels[20][16];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(labels[i], sizeof labels[i], "Control %02d  ", i);
        win->add(
            new cell_row(static_cast<int16_t>(i % 2 * 39), static_cast<int16_t>(i), 38, labels[i]));
    }
    wm_add(win);
    for (auto _ : state) {
        wm_redraw_all(nullptr);
        benchmark::DoNotOptimize(console.char_at(40, 12));
    }
    wm_close_all();
    origin_reset();
    clip_reset();
}
BENCHMARK(full_screen_repaint);

} // namespace

BENCHMARK_MAIN();
