// Labels and entries on arbitrary input. The first byte picks the control:
// even, a label whose size is the next two bytes (signed) and whose text is
// the rest; odd, an entry whose width, filter and starting text length come
// next, then its starting text, then keystrokes as (ascii, scan) pairs. The
// entry's view must stay consistent after every key.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "entry.h"
#include "label.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace {

scripted_console *console = nullptr;

void check(bool condition) {
    if (!condition)
        std::abort();
}

void fuzz_label(const uint8_t *data, size_t size) {
    if (size < 2)
        return;
    auto w = static_cast<int16_t>(static_cast<int8_t>(data[0]));
    auto h = static_cast<int16_t>(static_cast<int8_t>(data[1]));
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    label l(static_cast<int16_t>(w < 0 ? 3 : -3), 2, w, h);
    l.set_text(text.c_str());
    l.draw();
}

void fuzz_entry(const uint8_t *data, size_t size) {
    if (size < 3)
        return;
    auto w = static_cast<int16_t>(data[0] % 90);
    size_t start = data[2];
    if (start > size - 3)
        start = size - 3;
    entry e(-2, 4, w, 1);
    e.filter = data[1] % 6;
    std::string text(reinterpret_cast<const char *>(data + 3), start);
    e.set_text(text.c_str());
    insert_mode = false;
    for (size_t i = 3 + start; i + 1 < size; i += 2) {
        e.key_event({data[i], data[i + 1]});
        check(e.cursor == e.first_visible + e.cursor_column);
        check(e.cursor <= e.length && e.length <= e.capacity);
        check(w == 0 || e.cursor_column < w);
    }
    e.draw();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    console = new scripted_console();
    if (screen_init() != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        fuzz_label(data + 1, size - 1);
    else
        fuzz_entry(data + 1, size - 1);
    return 0;
}
