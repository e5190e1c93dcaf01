// The editor's gap buffer: growth in steps up to its limit and the refusal
// beyond it, gap moves to both ends, the walks by character and by line,
// contents made contiguous and whole texts assigned.
#include "gapbuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int allocations = 0;
void *counting_realloc(void *block, size_t size) {
    ++allocations;
    return std::realloc(block, size);
}
void *failing_realloc(void *, size_t) {
    ++allocations;
    return nullptr;
}

class gapbuffer_test : public ::testing::Test {
  protected:
    void SetUp() override {
        allocations = 0;
        gapbuffer_reallocate = counting_realloc;
    }
    void TearDown() override {
        buffer.release();
        gapbuffer_reallocate = std::realloc;
    }
    // The text read through char_at, which must agree with the layout.
    std::string text() const {
        std::string s;
        for (uint16_t pos = 0; pos < buffer.length(); ++pos)
            s += *buffer.char_at(pos);
        EXPECT_EQ(buffer.char_at(buffer.length()), nullptr);
        return s;
    }
    void fill(const std::string &s) {
        for (char c : s)
            ASSERT_EQ(buffer.insert(buffer.length(), c), 0);
    }
    void expect_gap(uint16_t start, uint16_t end) const {
        EXPECT_EQ(buffer.gap_start, start);
        EXPECT_EQ(buffer.gap_end, end);
    }
    gapbuffer buffer;
};

TEST_F(gapbuffer_test, storage_starts_empty_and_grows_by_512_bytes_when_the_gap_is_used_up) {
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.length(), 0);
    EXPECT_EQ(buffer.contents(), nullptr);
    ASSERT_EQ(buffer.insert(0, 'a'), 0);
    EXPECT_EQ(buffer.size, 512);
    expect_gap(1, 512);
    fill(std::string(511, 'b'));
    EXPECT_EQ(buffer.size, 512);
    expect_gap(512, 512);
    EXPECT_EQ(allocations, 1);
    // Growth with the editing position in the middle: the text closes up and
    // the new gap is moved back to where the character goes.
    ASSERT_EQ(buffer.insert(100, 'X'), 0);
    EXPECT_EQ(buffer.size, 1024);
    expect_gap(101, 1024 - 412);
    EXPECT_EQ(allocations, 2);
    EXPECT_EQ(text(), "a" + std::string(99, 'b') + "X" + std::string(412, 'b'));
}

TEST_F(gapbuffer_test, storage_stops_at_65024_bytes_and_refuses_without_changing_anything) {
    fill(std::string(GAPBUFFER_MAX - 1, 'x'));
    buffer.insert(30000, '\n');
    EXPECT_EQ(buffer.size, GAPBUFFER_MAX);
    EXPECT_EQ(buffer.length(), GAPBUFFER_MAX);
    EXPECT_EQ(allocations, 127);
    const char *data_before = buffer.data;
    const std::string before = text();
    for (uint16_t pos : {0, 30000, 65024}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(buffer.insert(pos, 'y'), -1);
        // Even a replacement needs room in the gap first.
        EXPECT_EQ(buffer.put(pos, 'y'), -1);
    }
    EXPECT_EQ(allocations, 127);
    EXPECT_EQ(buffer.data, data_before);
    EXPECT_EQ(buffer.size, GAPBUFFER_MAX);
    EXPECT_EQ(text(), before);

    // Deleting and moving never allocate, not even with allocation failing.
    gapbuffer_reallocate = failing_realloc;
    EXPECT_EQ(buffer.erase_at(0), 1);
    EXPECT_EQ(buffer.erase_before(GAPBUFFER_MAX - 1), 1);
    uint16_t pos = 0;
    EXPECT_NE(buffer.next_line(pos), nullptr);
    EXPECT_EQ(pos, 30000);
    EXPECT_NE(buffer.contents(), nullptr);
    EXPECT_EQ(allocations, 127);
    // The two bytes freed take two more characters, still without growing.
    EXPECT_EQ(buffer.insert(0, 'p'), 0);
    EXPECT_EQ(buffer.put(GAPBUFFER_MAX - 1, 'q'), 0);
    EXPECT_EQ(buffer.insert(0, 'r'), -1); // refused before asking for memory
    EXPECT_EQ(allocations, 127);
    EXPECT_EQ(text(), "p" + std::string(29999, 'x') + "\n" + std::string(35022, 'x') + "q");
}

TEST_F(gapbuffer_test, a_failed_growth_keeps_the_text_and_the_storage) {
    fill(std::string(512, 'a'));
    gapbuffer_reallocate = failing_realloc;
    const char *data_before = buffer.data;
    EXPECT_EQ(buffer.insert(10, 'b'), -1);
    EXPECT_EQ(buffer.put(512, 'b'), -1);
    EXPECT_EQ(buffer.data, data_before);
    EXPECT_EQ(buffer.size, 512);
    EXPECT_EQ(text(), std::string(512, 'a'));
    gapbuffer empty;
    EXPECT_EQ(empty.insert(0, 'a'), -1);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0);
}

TEST_F(gapbuffer_test, the_gap_moves_to_both_ends_and_back) {
    fill("middle");
    expect_gap(6, 512);
    ASSERT_EQ(buffer.insert(0, '<'), 0); // all the text crosses to the end
    expect_gap(1, 512 - 6);
    EXPECT_EQ(text(), "<middle");
    ASSERT_EQ(buffer.insert(7, '>'), 0); // and all of it back
    expect_gap(8, 512);
    EXPECT_EQ(text(), "<middle>");
    EXPECT_EQ(buffer.erase_at(0), 1);
    expect_gap(0, 512 - 7);
    EXPECT_EQ(buffer.erase_before(7), 1);
    expect_gap(6, 512);
    EXPECT_EQ(text(), "middle");
    EXPECT_EQ(buffer.erase_before(0), 0);
    EXPECT_EQ(buffer.erase_at(6), 0);
    EXPECT_EQ(buffer.erase_at(7), 0); // past the end
    EXPECT_EQ(buffer.insert(7, '!'), -1);
    EXPECT_EQ(buffer.put(7, '!'), -1);
    EXPECT_EQ(text(), "middle");
}

TEST_F(gapbuffer_test, put_replaces_inside_the_text_and_appends_at_its_end) {
    fill("abc");
    ASSERT_EQ(buffer.insert(0, '-'), 0); // gap at the front
    EXPECT_EQ(buffer.put(2, 'B'), 0);    // after the gap, which stays
    expect_gap(1, 512 - 3);
    EXPECT_EQ(buffer.put(0, '+'), 0); // before it
    EXPECT_EQ(buffer.put(4, 'd'), 0); // the length: appended, gap moved
    expect_gap(5, 512);
    EXPECT_EQ(text(), "+aBcd");
}

TEST_F(gapbuffer_test, contents_moves_the_gap_to_the_nearer_end) {
    fill("hello");
    ASSERT_EQ(buffer.insert(1, 'X'), 0);
    expect_gap(2, 512 - 4);
    const char *whole = buffer.contents(); // two before the gap, four after
    expect_gap(0, 512 - 6);
    EXPECT_EQ(whole, buffer.data + buffer.gap_end);
    EXPECT_EQ(std::string(whole, 6), "hXello");
    ASSERT_EQ(buffer.insert(5, 'Y'), 0);
    whole = buffer.contents(); // five before, two after
    expect_gap(7, 512);
    EXPECT_EQ(whole, buffer.data);
    EXPECT_EQ(std::string(whole, 7), "hXellYo");
}

struct walk_case {
    const char *name;
    const char *(gapbuffer::*walk)(uint16_t &) const;
    uint16_t from;
    int found; // the character found, or -1 for none
    uint16_t to;
};

TEST_F(gapbuffer_test, walks_by_character_and_by_line) {
    // "ab\n\ncd": lines "ab", "", "cd"; the gap sits inside the second line
    // feed pair so the walks cross it.
    fill("ab\ncd");
    ASSERT_EQ(buffer.insert(3, '\n'), 0);
    ASSERT_EQ(text(), "ab\n\ncd");
    const walk_case cases[] = {
        {"next", &gapbuffer::next, 0, 'b', 1},
        {"next", &gapbuffer::next, 2, '\n', 3},
        {"next", &gapbuffer::next, 4, 'd', 5},
        {"next", &gapbuffer::next, 5, -1, 5}, // the last character
        {"next", &gapbuffer::next, 6, -1, 6},
        {"prev", &gapbuffer::prev, 0, -1, 0},
        {"prev", &gapbuffer::prev, 4, '\n', 3},
        {"prev", &gapbuffer::prev, 6, 'd', 5},
        {"next_line", &gapbuffer::next_line, 0, '\n', 3},
        {"next_line", &gapbuffer::next_line, 2, '\n', 3}, // on the line feed itself
        {"next_line", &gapbuffer::next_line, 3, 'c', 4},
        {"next_line", &gapbuffer::next_line, 4, -1, 5}, // no line feed left
        {"next_line", &gapbuffer::next_line, 6, -1, 6},
        {"prev_line_feed", &gapbuffer::prev_line_feed, 6, '\n', 3},
        {"prev_line_feed", &gapbuffer::prev_line_feed, 3, '\n', 2}, // pos itself is not looked at
        {"prev_line_feed", &gapbuffer::prev_line_feed, 2, -1, 0},
        {"prev_line_feed", &gapbuffer::prev_line_feed, 0, -1, 0},
    };
    for (const walk_case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.from));
        uint16_t pos = c.from;
        const char *found = (buffer.*c.walk)(pos);
        if (c.found < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, c.found);
            EXPECT_EQ(found, buffer.char_at(pos));
        }
        EXPECT_EQ(pos, c.to);
    }
    // A text ending in a line feed: the walk over it finds nothing after it
    // and rests on it.
    ASSERT_EQ(buffer.insert(6, '\n'), 0);
    uint16_t pos = 4;
    EXPECT_EQ(buffer.next_line(pos), nullptr);
    EXPECT_EQ(pos, 6);
}

TEST_F(gapbuffer_test, assign_takes_whole_steps_and_keeps_the_old_text_when_it_cannot) {
    const std::string long_text(1500, 'L');
    ASSERT_EQ(buffer.assign(long_text.data(), long_text.size()), 0);
    EXPECT_EQ(buffer.size, 1536);
    expect_gap(1500, 1536);
    EXPECT_EQ(text(), long_text);
    ASSERT_EQ(buffer.assign("short", 5), 0); // the storage never shrinks
    EXPECT_EQ(buffer.size, 1536);
    EXPECT_EQ(text(), "short");
    EXPECT_EQ(allocations, 1);

    const std::string too_long(GAPBUFFER_MAX + 1, 'T');
    EXPECT_EQ(buffer.assign(too_long.data(), too_long.size()), -1);
    gapbuffer_reallocate = failing_realloc;
    EXPECT_EQ(buffer.assign(long_text.data(), 2000), -1);
    EXPECT_EQ(text(), "short");
    EXPECT_EQ(buffer.size, 1536);

    gapbuffer_reallocate = counting_realloc;
    const std::string largest(GAPBUFFER_MAX, 'M');
    ASSERT_EQ(buffer.assign(largest.data(), largest.size()), 0);
    expect_gap(GAPBUFFER_MAX, GAPBUFFER_MAX);
    EXPECT_EQ(buffer.insert(0, 'x'), -1);
    ASSERT_EQ(buffer.assign(nullptr, 0), 0);
    EXPECT_EQ(buffer.length(), 0);
    EXPECT_EQ(buffer.contents(), nullptr);
}

} // namespace
