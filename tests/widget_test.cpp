// Rectangles, the pointer array, the widget base and the drawing context
// (origins, clips, clipped drawing) on the scripted console.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "draw.h"
#include "platform/scripted_console.h"
#include "ptr_array.h"
#include "rect.h"
#include "screen.h"
#include "support/probe_widget.h"
#include "widget.h"

namespace {

TEST(rect_ops, intersect_cuts_to_the_clip) {
    struct {
        rect r, clip, expected;
    } cases[] = {
        {{5, 5, 10, 1}, {0, 0, 8, 25}, {5, 5, 3, 1}},
        {{-3, 2, 7, 3}, {0, 0, 80, 25}, {0, 2, 4, 3}},   // cut on the left
        {{10, -4, 2, 6}, {0, 0, 80, 25}, {10, 0, 2, 2}}, // cut at the top
        {{2, 2, 3, 3}, {0, 0, 80, 25}, {2, 2, 3, 3}},    // inside: unchanged
        {{70, 20, 20, 10}, {0, 0, 80, 25}, {70, 20, 10, 5}},
    };
    for (auto c : cases) {
        rect r = c.r;
        rect_intersect(r, c.clip);
        EXPECT_TRUE(rect_equal(r, c.expected))
            << r.x << "," << r.y << " " << r.w << "x" << r.h << " from " << c.r.x << "," << c.r.y;
    }
    struct {
        rect r, clip;
    } empties[] = {
        {{5, 5, 10, 1}, {20, 0, 10, 25}}, // entirely left of the clip
        {{0, 0, 5, 5}, {10, 10, 5, 5}},
        {{30, 30, 5, 5}, {0, 0, 10, 10}}, // entirely right of and below it
    };
    for (auto c : empties) {
        rect r = c.r;
        rect_intersect(r, c.clip);
        EXPECT_TRUE(r.w == 0 || r.h == 0) << c.r.x << "," << c.r.y;
    }
}

TEST(rect_ops, contains_point_needs_a_non_empty_rectangle) {
    EXPECT_TRUE(rect_contains_point(14, 8, rect{5, 5, 10, 4})); // the corner cell
    EXPECT_TRUE(rect_contains_point(5, 5, rect{5, 5, 10, 4}));
    EXPECT_FALSE(rect_contains_point(15, 8, rect{5, 5, 10, 4}));
    EXPECT_FALSE(rect_contains_point(14, 9, rect{5, 5, 10, 4}));
    EXPECT_FALSE(rect_contains_point(4, 5, rect{5, 5, 10, 4}));
    for (int16_t x = -1; x < 3; ++x) {
        EXPECT_FALSE(rect_contains_point(x, 0, rect{0, 0, 0, 5}));
        EXPECT_FALSE(rect_contains_point(x, 0, rect{0, 0, 5, 0}));
    }
}

int items[5];

TEST(ptr_array_ops, grows_by_its_step_and_keeps_the_order) {
    ptr_array a;
    ptr_array_init(a, 2);
    for (int &item : items) {
        ASSERT_EQ(ptr_array_push(a, &item), 0);
    }
    EXPECT_EQ(a.count, 5);
    EXPECT_EQ(a.capacity, 6); // 2, 4, 6
    EXPECT_EQ(ptr_array_remove_at(a, 0), &items[0]);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a.items[0], &items[1]);
    EXPECT_EQ(a.items[1], &items[2]);
    EXPECT_EQ(ptr_array_remove_at(a, 4), nullptr); // index == count
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(ptr_array_pop(a), &items[4]);
    EXPECT_EQ(ptr_array_remove_at(a, 2), &items[3]); // the last one
    EXPECT_EQ(a.count, 2);
    ptr_array_free(a);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(ptr_array_pop(a), nullptr);
}

TEST(ptr_array_ops, a_fixed_or_full_array_refuses_and_stays_unchanged) {
    ptr_array fixed;
    ptr_array_init(fixed, 0);
    EXPECT_EQ(ptr_array_push(fixed, &items[0]), -1);
    EXPECT_EQ(fixed.count, 0);
    EXPECT_EQ(fixed.items, nullptr);

    // More than 16 bits of slots are fine.
    ptr_array big;
    ptr_array_init(big, 40000);
    for (int i = 0; i < 70000; ++i) {
        ASSERT_EQ(ptr_array_push(big, &items[i % 5]), 0);
    }
    EXPECT_EQ(big.count, 70000u);
    EXPECT_EQ(ptr_array_remove_at(big, 69999), &items[69999 % 5]);
    ptr_array_free(big);

    // Growth that would pass the ceiling is refused before anything is
    // allocated or written (the slots here are never touched).
    void *none[1] = {nullptr};
    ptr_array full;
    ptr_array_init(full, 100);
    full.items = none;
    full.capacity = full.count = PTR_ARRAY_MAX_SLOTS - 50;
    EXPECT_EQ(ptr_array_push(full, &items[1]), -1);
    EXPECT_EQ(full.count, PTR_ARRAY_MAX_SLOTS - 50);
    EXPECT_EQ(full.capacity, PTR_ARRAY_MAX_SLOTS - 50);
    EXPECT_EQ(full.items, none);
}

void *no_slots(void *, size_t) {
    return nullptr;
}

TEST(ptr_array_ops, an_array_that_cannot_grow_for_want_of_memory_stays_unchanged) {
    ptr_array a;
    ptr_array_init(a, 2);
    ptr_array_reallocate = no_slots;
    EXPECT_EQ(ptr_array_push(a, &items[0]), -1); // not even the first slots
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.capacity, 0);
    ptr_array_reallocate = std::realloc;
    ASSERT_EQ(ptr_array_push(a, &items[0]), 0);
    ASSERT_EQ(ptr_array_push(a, &items[1]), 0);
    void **slots = a.items;
    ptr_array_reallocate = no_slots;
    EXPECT_EQ(ptr_array_push(a, &items[2]), -1);
    ptr_array_reallocate = std::realloc;
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.capacity, 2);
    EXPECT_EQ(a.items, slots);
    EXPECT_EQ(a.items[1], &items[1]);
    EXPECT_EQ(ptr_array_push(a, &items[2]), 0); // memory again: it grows as usual
    EXPECT_EQ(a.capacity, 4);
    ptr_array_free(a);
}

class drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        screen_fill('.', 7, 0);
    }
    void TearDown() override {
        draw_reallocate = std::realloc;
        origin_reset();
        clip_reset();
    }
    scripted_console console;
};

TEST_F(drawing, text_cut_on_the_left_skips_its_hidden_part) {
    draw_text(-3, 0, "ABCDEFG", 7, 14, 1);
    EXPECT_EQ(console.text_at(0, 0, 5), "DEFG.");
    EXPECT_EQ(console.attr_at(0, 0), 14 + 16 * 1);
    clip_push(rect{10, 2, 3, 1});
    draw_text(8, 2, "abcdefg", 7, 7, 0);
    EXPECT_EQ(console.text_at(8, 2, 7), "..cde..");
}

TEST_F(drawing, without_a_clip_the_whole_screen_is_the_limit) {
    rect r;
    clip_current(r);
    EXPECT_TRUE(rect_equal(r, rect{0, 0, 80, 25}));
    draw_fill(78, 23, 5, 5, '#', 7, 0);
    EXPECT_EQ(console.text_at(77, 24, 3), ".##");
    draw_hline(-2, 1, '-', 4, 7, 0);
    EXPECT_EQ(console.text_at(0, 1, 3), "--.");
    draw_vline(0, 23, '|', 4, 7, 0);
    EXPECT_EQ(console.char_at(0, 24), '|');
}

TEST_F(drawing, nested_origins_and_clips_add_up_and_pop_back) {
    origin_push();
    origin_translate(10, 5);
    clip_push(rect{10, 5, 20, 10});
    origin_push();
    origin_translate(3, 2);
    clip_push(rect{13, 7, 4, 2});
    int16_t sx = 1, sy = 1;
    origin_to_screen(sx, sy);
    EXPECT_EQ(sx, 14);
    EXPECT_EQ(sy, 8);
    draw_fill(-1, -1, 10, 10, 'i', 7, 0);
    EXPECT_EQ(console.text_at(12, 7, 6), ".iiii.");
    EXPECT_EQ(console.text_at(12, 8, 6), ".iiii.");
    EXPECT_EQ(console.char_at(13, 9), '.');
    clip_pop();
    origin_pop();
    draw_hline(-5, 0, 'o', 40, 7, 0); // back to the outer origin and clip
    EXPECT_EQ(console.text_at(9, 5, 22), ".oooooooooooooooooooo.");
    clip_pop();
    origin_pop();
    draw_text(0, 0, "top", 3, 7, 0);
    EXPECT_EQ(console.text_at(0, 0, 3), "top");
    origin_pop(); // empty stacks: nothing happens
    clip_pop();
    draw_text(0, 1, "x", 1, 7, 0);
    EXPECT_EQ(console.char_at(0, 1), 'x');
}

TEST_F(drawing, frame_draws_its_corners_over_the_lines) {
    const uint8_t glyphs[6] = {'-', '|', 'a', 'b', 'c', 'd'};
    origin_translate(2, 1);
    draw_frame(rect{0, 0, 5, 3}, glyphs, 7, 0);
    EXPECT_EQ(console.text_at(2, 1, 5), "a---b");
    EXPECT_EQ(console.text_at(2, 2, 5), "|...|");
    EXPECT_EQ(console.text_at(2, 3, 5), "c---d");
    draw_frame(rect{10, 0, 1, 1}, glyphs, 7, 0);
    EXPECT_EQ(console.char_at(12, 1), 'd'); // every corner on one cell: the last wins
}

TEST_F(drawing, a_frame_of_width_or_height_0_draws_nothing) {
    const uint8_t glyphs[6] = {'-', '|', 'a', 'b', 'c', 'd'};
    origin_translate(10, 5);
    const rect cases[] = {{0, 0, 0, 4}, {0, 0, 6, 0}, {0, 0, 0, 0}, {-10, -5, 0, 25}};
    for (const rect &r : cases) {
        draw_frame(r, glyphs, 7, 0);
        for (int row = 0; row < 25; ++row) {
            ASSERT_EQ(console.row_text(row), std::string(80, '.'))
                << r.x << "," << r.y << " " << r.w << "x" << r.h << " row " << row;
        }
    }
}

// A push that cannot be recorded must not let its pop restore an older
// entry: the stacks stop recording at 40960 entries.
TEST_F(drawing, a_push_the_stack_cannot_hold_is_undone_by_its_own_pop) {
    constexpr int deepest = 40960;
    for (int i = 0; i < deepest; ++i) {
        clip_push(rect{5, 5, 10, 1});
        origin_push();
    }
    origin_translate(2, 0);
    clip_push(rect{0, 0, 80, 25}); // not recorded
    origin_push();                 // not recorded
    origin_translate(30, 0);
    draw_text(0, 5, "lost", 4, 7, 0); // the clip asked for cannot be honoured: nothing drawn
    EXPECT_EQ(console.text_at(0, 5, 40), std::string(40, '.'));
    origin_pop();
    clip_pop();
    draw_text(0, 5, "kept", 4, 7, 0); // origin (2, 0) and clip (5, 5, 10, 1) again
    EXPECT_EQ(console.text_at(0, 5, 10), ".....t....");
    origin_pop();
    draw_text(5, 5, "home", 4, 7, 0);
    EXPECT_EQ(console.text_at(5, 5, 4), "home");
}

// Nested unrecorded origin pushes: between the inner pop and the outer one
// the origin cannot be known, so nothing is drawn rather than drawn astray.
TEST_F(drawing, nothing_is_drawn_while_an_origin_push_is_unrecorded) {
    constexpr int deepest = 40960;
    for (int i = 0; i < deepest; ++i) {
        origin_push();
    }
    origin_push(); // not recorded
    origin_translate(5, 0);
    origin_push(); // not recorded
    origin_translate(7, 0);
    draw_text(0, 3, "in", 2, 7, 0);
    origin_pop();
    draw_text(0, 3, "mid", 3, 7, 0);
    EXPECT_EQ(console.text_at(0, 3, 20), std::string(20, '.'));
    origin_pop();
    draw_text(0, 3, "out", 3, 7, 0); // the origin of the first unrecorded push again
    EXPECT_EQ(console.text_at(0, 3, 20), "out" + std::string(17, '.'));
}

// Without memory the first push of each stack cannot be recorded; the
// drawing asked for meanwhile is dropped and its pop puts everything back.
TEST_F(drawing, a_push_the_stacks_cannot_grow_for_want_of_memory_drops_drawing_until_its_pop) {
    draw_reallocate = no_slots;
    origin_push();
    origin_translate(5, 0);
    draw_text(0, 0, "lost", 4, 7, 0);
    origin_pop();
    draw_text(0, 1, "home", 4, 7, 0); // the origin is (0, 0) again
    clip_push(rect{10, 2, 2, 1});
    draw_text(8, 2, "wide", 4, 7, 0); // the clip asked for is unknown: nothing drawn
    clip_pop();
    draw_text(8, 3, "full", 4, 7, 0); // the whole screen again
    EXPECT_EQ(console.text_at(0, 0, 12), "............");
    EXPECT_EQ(console.text_at(0, 1, 5), "home.");
    EXPECT_EQ(console.text_at(6, 2, 8), "........");
    EXPECT_EQ(console.text_at(8, 3, 4), "full");
    draw_reallocate = std::realloc; // memory again: pushes are recorded
    origin_push();
    origin_translate(2, 0);
    draw_text(0, 4, "in", 2, 7, 0);
    origin_pop();
    EXPECT_EQ(console.text_at(0, 4, 4), "..in");
}

TEST(widget_base, construction_and_base_operations) {
    probe p(3, 4, 10, 2);
    EXPECT_EQ(p.flags, 0x17);
    EXPECT_EQ(p.damage, 0);
    EXPECT_EQ(p.parent, nullptr);
    EXPECT_EQ(p.user_data, nullptr);
    p.focus();
    EXPECT_EQ(p.flags, 0x1F);
    p.blur();
    EXPECT_EQ(p.flags, 0x17);
    p.move(-2, 7);
    p.resize(20, 5);
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(p.w, 20);
    EXPECT_EQ(p.h, 5);
    EXPECT_TRUE(p.close(false)); // close_removes: agrees, stays as it is
    EXPECT_EQ(p.flags, 0x17);
}

TEST(widget_base, a_text_replaced_by_itself_or_a_part_of_it_is_copied_before_the_free) {
    struct {
        int offset; // where in the field's own text the new text starts
        const char *result;
    } cases[] = {{0, "Directory"}, {3, "ectory"}, {9, nullptr}}; // 9: the empty tail
    for (auto c : cases) {
        char *field = nullptr;
        widget_replace_text(field, "Directory");
        widget_replace_text(field, field + c.offset);
        if (c.result == nullptr) {
            EXPECT_EQ(field, nullptr) << c.offset;
        } else {
            EXPECT_STREQ(field, c.result) << c.offset;
        }
        std::free(field);
    }
}

TEST(widget_base, screen_position_adds_every_ancestor_frame) {
    probe outer(5, 4, 40, 20), middle(2, 3, 20, 10), inner(1, 2, 3, 1);
    inner.set_parent(&outer);
    int16_t sx, sy;
    inner.screen_position(sx, sy);
    EXPECT_EQ(sx, 7);
    EXPECT_EQ(sy, 7);
    middle.set_parent(&outer);
    inner.set_parent(&middle);
    inner.screen_position(sx, sy);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, 11);
    outer.screen_position(sx, sy);
    EXPECT_EQ(sx, 5);
    EXPECT_EQ(sy, 4);
}

} // namespace
