// List boxes on arbitrary geometry, entries and events. Bytes: x, y, w, h
// (signed), the mode (bit 0 multiple, bit 1 report_all), the entry count,
// then events of four bytes: kind (even a key, odd a mouse event), then
// ascii and scan, or column, row and mouse kind (4: the wheel, with the
// column byte as notches). After every event the view stays in range and a
// single-selection list has at most one entry selected; at the end nothing
// has been drawn outside the list's rectangle.
#include <cstdint>
#include <cstdlib>

#include "listbox.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace {

scripted_console *console = nullptr;
constexpr uint8_t BACKGROUND = '#';

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool inside(const listbox &list, int column, int row) {
    return column >= list.x && column < list.x + list.w && row >= list.y && row < list.y + list.h;
}

void check_list(const listbox &list) {
    int rows = list.h - 2;
    int overflow = list.count() > rows ? list.count() - rows : 0;
    check(list.top() >= 0 && list.top() <= overflow);
    if (!list.multiple)
        check(list.selected() == -1 || list.next_selected(list.selected()) == -1);
}

// A stray cell stays until the screen is filled again: one look at the end
// finds every draw that left the rectangle.
void check_screen(const listbox &list) {
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_cols; ++column)
            if (!inside(list, column, row))
                check(console->char_at(column, row) == BACKGROUND);
}

void run_event(listbox &list, const uint8_t *e) {
    if (e[0] % 2 == 0) {
        list.key_event({e[1], e[2]});
        return;
    }
    struct mouse_event m {
        static_cast<int16_t>(static_cast<int8_t>(e[1])),
            static_cast<int16_t>(static_cast<int8_t>(e[2])), static_cast<uint8_t>(e[3] % 5)
    };
    if (m.kind == MOUSE_WHEEL) {
        m.wheel = static_cast<int8_t>(e[1]);
        m.x = list.x;
    }
    list.mouse_event(m);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    console = new scripted_console();
    if (screen_init() != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 6)
        return 0;
    screen_fill(BACKGROUND, 0, 0);
    auto byte = [&](size_t i) { return static_cast<int16_t>(static_cast<int8_t>(data[i])); };
    listbox list(byte(0), byte(1), byte(2), byte(3));
    list.multiple = data[4] & 1;
    list.report_all = data[4] & 2;
    list.set_title("A title for the list");
    for (int i = 0; i < data[5]; ++i)
        list.add(i % 7 == 0 ? "An entry longer than most lists are wide" : "Entry");
    list.draw();
    check_list(list);
    for (size_t i = 6; i + 4 <= size; i += 4) {
        run_event(list, data + i);
        check_list(list);
    }
    list.draw();
    check_screen(list);
    return 0;
}
