// The multi-line editor's text storage.
#include "gapbuffer.h"

#include <cstdlib>
#include <cstring>

void *(*gapbuffer_reallocate)(void *block, size_t size) = std::realloc;

namespace {

// A size of 65,023 or more cannot take another step within 16 bits.
constexpr uint16_t GROWTH_LIMIT = 65023;

} // namespace

void gapbuffer::init() {
    data = nullptr;
    size = 0;
    gap_start = 0;
    gap_end = 0;
}

void gapbuffer::release() {
    std::free(data);
    init();
}

// One more step of storage. The text is closed up at the front and the gap
// becomes everything after it: the new bytes plus whatever gap there was.
int gapbuffer::grow() {
    if (size >= GROWTH_LIMIT)
        return -1;
    auto new_size = static_cast<uint16_t>(size + GAPBUFFER_STEP);
    auto *grown = static_cast<char *>(gapbuffer_reallocate(data, new_size));
    if (grown == nullptr)
        return -1;
    data = grown;
    uint16_t after = static_cast<uint16_t>(size - gap_end);
    if (after != 0 && gap_end != gap_start)
        std::memmove(data + gap_start, data + gap_end, after);
    gap_start = static_cast<uint16_t>(gap_start + after);
    gap_end = new_size;
    size = new_size;
    return 0;
}

// The characters between the old and the new place cross the gap.
void gapbuffer::move_gap(uint16_t pos) {
    if (pos < gap_start) {
        uint16_t n = static_cast<uint16_t>(gap_start - pos);
        std::memmove(data + gap_end - n, data + pos, n);
        gap_start = pos;
        gap_end = static_cast<uint16_t>(gap_end - n);
    } else if (pos > gap_start) {
        uint16_t n = static_cast<uint16_t>(pos - gap_start);
        std::memmove(data + gap_start, data + gap_end, n);
        gap_start = pos;
        gap_end = static_cast<uint16_t>(gap_end + n);
    }
}

int gapbuffer::insert(uint16_t pos, char c) {
    if (pos > length())
        return -1;
    if (gap_start == gap_end && grow() != 0)
        return -1;
    move_gap(pos);
    data[gap_start++] = c;
    return 0;
}

int gapbuffer::put(uint16_t pos, char c) {
    if (pos > length())
        return -1;
    if (gap_start == gap_end && grow() != 0)
        return -1;
    if (pos < length()) {
        data[pos < gap_start ? pos : pos + (gap_end - gap_start)] = c;
        return 0;
    }
    move_gap(pos);
    data[gap_start++] = c;
    return 0;
}

int gapbuffer::erase_before(uint16_t pos) {
    if (pos == 0 || pos > length())
        return 0;
    move_gap(pos);
    --gap_start;
    return 1;
}

int gapbuffer::erase_at(uint16_t pos) {
    if (pos >= length())
        return 0;
    move_gap(pos);
    ++gap_end;
    return 1;
}

const char *gapbuffer::char_at(uint16_t pos) const {
    if (pos >= length())
        return nullptr;
    return data + (pos < gap_start ? pos : pos + (gap_end - gap_start));
}

const char *gapbuffer::next(uint16_t &pos) const {
    if (pos + 1 >= length())
        return nullptr;
    ++pos;
    return char_at(pos);
}

const char *gapbuffer::prev(uint16_t &pos) const {
    if (pos == 0)
        return nullptr;
    --pos;
    return char_at(pos);
}

const char *gapbuffer::next_line(uint16_t &pos) const {
    const char *c = char_at(pos);
    while (c != nullptr) {
        bool line_feed = *c == '\n';
        c = next(pos);
        if (line_feed)
            return c;
    }
    return nullptr;
}

const char *gapbuffer::prev_line_feed(uint16_t &pos) const {
    const char *c;
    while ((c = prev(pos)) != nullptr) {
        if (*c == '\n')
            return c;
    }
    return nullptr;
}

const char *gapbuffer::contents() {
    if (length() == 0)
        return nullptr;
    if (gap_start < size - gap_end) {
        move_gap(0);
        return data + gap_end;
    }
    move_gap(length());
    return data;
}

int gapbuffer::assign(const char *text, size_t count) {
    if (count > GAPBUFFER_MAX)
        return -1;
    // Whole steps, as growth makes them, with the gap after the text.
    auto needed =
        static_cast<uint16_t>((count + GAPBUFFER_STEP - 1) / GAPBUFFER_STEP * GAPBUFFER_STEP);
    if (needed > size) {
        auto *grown = static_cast<char *>(gapbuffer_reallocate(data, needed));
        if (grown == nullptr)
            return -1;
        data = grown;
        size = needed;
    }
    // The text may be this buffer's own (its contents, or a part of them):
    // the storage then needs no new block, and the move may overlap.
    if (count != 0)
        std::memmove(data, text, count);
    gap_start = static_cast<uint16_t>(count);
    gap_end = size;
    return 0;
}
