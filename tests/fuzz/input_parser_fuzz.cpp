// Terminal input decoding on arbitrary bytes: never crashes, keeps its
// results in range, and decodes the same whether the bytes come at once or
// in pieces (a timeout between pieces may only change what was held).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/input_parser.h"

namespace {

std::vector<input_event> drain(input_parser &parser) {
    std::vector<input_event> events;
    input_event e{};
    while (parser.next(e)) {
        if (e.kind == input_kind::mouse && (e.column < 0 || e.row < 0 || e.buttons > 7)) {
            std::abort();
        }
        if (e.kind == input_kind::wheel &&
            (e.column < 0 || e.row < 0 || (e.notches != 1 && e.notches != -1))) {
            std::abort();
        }
        events.push_back(e);
    }
    return events;
}

bool same(const std::vector<input_event> &a, const std::vector<input_event> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].key.ascii != b[i].key.ascii ||
            a[i].key.scan != b[i].key.scan || a[i].column != b[i].column || a[i].row != b[i].row ||
            a[i].buttons != b[i].buttons || a[i].notches != b[i].notches) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte chooses how the rest is cut into pieces.
    unsigned seed = data[0] | 1u;
    const uint8_t *bytes = data + 1;
    size_t count = size - 1;

    input_parser whole;
    whole.feed(bytes, count);
    std::vector<input_event> expected = drain(whole);
    whole.timeout();
    std::vector<input_event> expected_tail = drain(whole);

    input_parser pieces;
    input_parser timed;
    std::vector<input_event> got;
    size_t pos = 0;
    while (pos < count) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 7;
        if (piece > count - pos) {
            piece = count - pos;
        }
        pieces.feed(bytes + pos, piece);
        for (const input_event &e : drain(pieces)) {
            got.push_back(e);
        }
        timed.feed(bytes + pos, piece);
        if (seed & 0x100) {
            timed.timeout();
            if (timed.waiting()) {
                std::abort();
            }
        }
        drain(timed);
        pos += piece;
    }
    if (!same(got, expected)) {
        std::abort();
    }
    pieces.timeout();
    if (!same(drain(pieces), expected_tail) || pieces.waiting()) {
        std::abort();
    }
    return 0;
}
