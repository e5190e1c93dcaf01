// The multi-line edit driven by random keys, checked after every key against
// a plain string that receives the same edits: the gap buffer must never
// lose, duplicate or reorder a character, and the view (cursor cell, scroll
// offsets, first visible line, line-feed count) must agree with the text.
//
// Input: width, height, a mode byte, the length of the starting text, the
// starting text, then keys. A key byte below 80h types a printable
// character; 80h-EFh picks one of the editing keys (or a look at the whole
// text, which moves the gap); F0h and up is followed by a raw (ascii, scan)
// pair. Mode bit 0 starts in insert mode; with bits 6 and 7 both set the
// starting text is padded with lines up to near the storage limit, so
// typing runs into it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "edit.h"
#include "entry.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace {

scripted_console *console = nullptr;

void check(bool condition) {
    if (!condition)
        std::abort();
}

enum : uint8_t { LOOK_AT_CONTENTS = 0xFF };

const key_event editing_keys[] = {
    {13, 0x1C},
    {8, 0x0E},
    {0, 0x53},
    {0, 0x4B},
    {0, 0x4D},
    {0, 0x48},
    {0, 0x50},
    {0, 0x47},
    {0, 0x4F},
    {0, 0x52},
    {9, 0x0F},
    {27, 0x01},
    {0, LOOK_AT_CONTENTS},
};
constexpr size_t EDITING_KEYS = sizeof editing_keys / sizeof editing_keys[0];

// Keys per input once the text is near the limit, where every check reads
// tens of kilobytes.
constexpr size_t LARGE_TEXT_KEYS = 200;

// Printable ASCII and code page 437's characters up to 254.
bool is_printable(uint8_t c) {
    return (c >= 32 && c <= 126) || (c >= 128 && c <= 254);
}

size_t line_start(const std::string &s, size_t pos) {
    size_t found = pos == 0 ? std::string::npos : s.rfind('\n', pos - 1);
    return found == std::string::npos ? 0 : found + 1;
}

// Line feeds in the first n characters, counted with memchr: a check that
// reads the whole text after every key must stay fast in a sanitized build.
size_t lines_before(const std::string &s, size_t n) {
    size_t count = 0;
    for (const char *p = s.data(), *end = s.data() + n;
         (p = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) !=
         nullptr;
         ++p)
        ++count;
    return count;
}

// The text in both parts around the gap, without moving it.
bool same_text(const gapbuffer &b, const std::string &expected) {
    if (b.length() != expected.size())
        return false;
    if (expected.empty())
        return true;
    size_t before = b.gap_start;
    return std::memcmp(b.data, expected.data(), before) == 0 &&
           std::memcmp(b.data + b.gap_end, expected.data() + before, expected.size() - before) == 0;
}

bool room_for_one(const gapbuffer &b) {
    return b.gap_start != b.gap_end || b.size < GAPBUFFER_MAX;
}

// What a key does to the text, told from the text and the cursor alone.
void apply(std::string &expected, const edit &e, const key_event &k) {
    size_t at = e.cursor;
    if (is_printable(k.ascii)) {
        if (!room_for_one(e.text))
            return;
        char c = static_cast<char>(k.ascii);
        if (insert_mode || at == expected.size() || expected[at] == '\n')
            expected.insert(at, 1, c);
        else
            expected[at] = c;
    } else if (k.ascii == 13) {
        if (room_for_one(e.text))
            expected.insert(at, 1, '\n');
    } else if (k.ascii == 8) {
        if (at > 0)
            expected.erase(at - 1, 1);
    } else if (k.scan == 0x53 && at < expected.size()) {
        expected.erase(at, 1);
    }
}

void check_view(const edit &e, const std::string &expected, int16_t w, int16_t h) {
    check(same_text(e.text, expected));
    check(e.text.size % GAPBUFFER_STEP == 0 && e.text.size <= GAPBUFFER_MAX);
    check(e.text.gap_start <= e.text.gap_end && e.text.gap_end <= e.text.size);
    check(e.line_feeds == lines_before(expected, expected.size()));
    check(e.cursor <= expected.size());
    check(e.cursor_x < std::max(1, w - 2) && e.cursor_y < std::max(1, h - 2));
    check(e.cursor_x + e.scroll_x == e.cursor - line_start(expected, e.cursor));
    check(e.scroll_y + e.cursor_y == lines_before(expected, e.cursor));
    check(e.top == line_start(expected, e.top) && lines_before(expected, e.top) == e.scroll_y);
}

// Lines of letters, built once: many inputs use them.
const std::string &filler() {
    static const std::string lines = [] {
        std::string s;
        for (size_t i = 0; i < GAPBUFFER_MAX; ++i)
            s += i % 61 == 60 ? '\n' : static_cast<char>('a' + i % 26);
        return s;
    }();
    return lines;
}

std::string padded_to_the_limit(std::string start, uint8_t mode) {
    size_t target = GAPBUFFER_MAX - (mode & 0x3F) * 4u;
    if (start.size() < target)
        start.append(filler(), 0, target - start.size());
    return start;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    console = new scripted_console();
    if (screen_init() != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    auto w = static_cast<int16_t>(data[0] % 40);
    auto h = static_cast<int16_t>(data[1] % 16);
    uint8_t mode = data[2];
    size_t start = std::min<size_t>(data[3], size - 4);
    std::string expected(reinterpret_cast<const char *>(data + 4), start);
    bool large = (mode & 0xC0) == 0xC0;
    if (large)
        expected = padded_to_the_limit(expected, mode);

    edit e(static_cast<int16_t>(data[0] % 3 - 1), 1, w, h);
    check(e.load(expected.data(), expected.size()) == 0);
    insert_mode = (mode & 1) != 0;
    check_view(e, expected, w, h);
    size_t keys = 0;
    for (size_t i = 4 + start; i < size && !(large && keys >= LARGE_TEXT_KEYS); ++i, ++keys) {
        key_event k;
        if (data[i] < 0x80) {
            k = {static_cast<uint8_t>(32 + data[i] % 95), 0};
        } else if (data[i] < 0xF0) {
            k = editing_keys[data[i] % EDITING_KEYS];
        } else if (i + 2 < size) {
            k = {data[i + 1], data[i + 2]};
            i += 2;
        } else {
            break;
        }
        if (k.ascii == 0 && k.scan == LOOK_AT_CONTENTS) {
            const char *whole = e.text.contents();
            check(expected.empty() ? whole == nullptr
                                   : std::memcmp(whole, expected.data(), expected.size()) == 0);
            continue;
        }
        apply(expected, e, k);
        check(e.key_event(k) == 0);
        check_view(e, expected, w, h);
    }
    e.draw();
    return 0;
}
