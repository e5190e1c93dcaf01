#include "skin.h"

#include <gtest/gtest.h>

namespace {

struct colour_case {
    const char *text;
    uint8_t current;
    uint8_t foreground;
    uint8_t background;
};

TEST(skin_colour, value_texts_become_colour_numbers_or_keep_the_current_one) {
    const colour_case cases[] = {
        {"black", 9, 0, 0},
        {"blue", 9, 1, 1},
        {"green", 9, 2, 2},
        {"cyan", 9, 3, 3},
        {"red", 9, 4, 4},
        {"magenta", 9, 5, 5},
        {"grey", 9, 9, 7},
        {"yellow", 9, 14, 9},
        {"white", 9, 15, 9},
        {"Blue", 9, 9, 9},
        {"blue ", 9, 9, 9},
        {"", 9, 9, 9},
        {"9", 3, 9, 9},
        {"15", 3, 15, 15},
        {"12abc", 3, 12, 12},
        {"300", 3, 44, 44},
        {"256", 3, 0, 0},
        {"007", 3, 7, 7},
        {"99999999999", 3, static_cast<uint8_t>(99999999999ull),
         static_cast<uint8_t>(99999999999ull)},
        {"-1", 3, 3, 3},
        {" 4", 3, 3, 3},
        {"light blue", 3, 3, 3},
    };
    for (const colour_case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(skin_foreground_colour(c.text, c.current), c.foreground);
        EXPECT_EQ(skin_background_colour(c.text, c.current), c.background);
    }
}

TEST(skin_glyph_table, frame_set_comes_first_in_draw_box_order) {
    const uint8_t frame[] = {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(skin_glyphs[i], frame[i]) << i;
    }
    EXPECT_EQ(skin_glyphs[SKIN_GLYPH_SHADE], 0xB1);
    EXPECT_EQ(skin_glyphs[SKIN_GLYPH_SUBMENU], 0x10);
}

} // namespace
