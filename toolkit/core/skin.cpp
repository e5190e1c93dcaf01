#include "skin.h"

#include <cstring>

const uint8_t skin_glyphs[SKIN_GLYPH_COUNT] = {
    0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, // frame set: lines and corners
    0xC3, 0xB4,                         // menu divider ends
    0xF0,                               // window-menu button
    0x78,                               // letter x
    0x18, 0x19, 0xFE,                   // maximise, iconify, resize grip
    0x1E, 0x1F, 0x11, 0x10,             // scroll arrows up, down, left, right
    0xFB, 0x10,                         // check mark, submenu arrow
    0xB1,                               // thumb shade
    0x2B, 0x2D,                         // tree item collapsed, expanded
};

skin_desktop_colours skin_desktop = {0, 15, 0};
skin_window_colours skin_window = {0, 15, 0, 15, 0};
skin_menu_colours skin_menu = {14, 1, 15, 1, 0, 15, 0, 4, 1, 14, 1};
skin_button_colours skin_button = {15, 0, 1, 2};
skin_label_colours skin_label = {15, 0};
skin_slider_colours skin_slider = {0, 0, 7};
skin_listbox_colours skin_listbox = {15, 0, 0, 7, 15, 1};
skin_edit_colours skin_edit = {15, 0};
skin_tree_colours skin_tree = {15, 0, 15, 1};

namespace {

struct colour_name {
    const char *name;
    uint8_t colour;
};

// Only the names users of the file have always had: grey is a background
// name only, yellow and white foreground names only.
constexpr colour_name foreground_names[] = {
    {"black", 0}, {"blue", 1},    {"green", 2},   {"cyan", 3},
    {"red", 4},   {"magenta", 5}, {"yellow", 14}, {"white", 15},
};
constexpr colour_name background_names[] = {
    {"black", 0}, {"blue", 1}, {"green", 2}, {"cyan", 3}, {"red", 4}, {"magenta", 5}, {"grey", 7},
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Leading decimal digits; the wrap-around of the unsigned sum leaves the low
// 8 bits exact however long the number is.
uint8_t leading_number(const char *text) {
    unsigned number = 0;
    for (; is_digit(*text); ++text) {
        number = number * 10u + static_cast<unsigned>(*text - '0');
    }
    return static_cast<uint8_t>(number);
}

template <size_t count>
uint8_t colour_from(const char *text, const colour_name (&names)[count], uint8_t current) {
    if (text == nullptr) {
        return current;
    }
    if (is_digit(text[0])) {
        return leading_number(text);
    }
    for (const colour_name &entry : names) {
        if (std::strcmp(text, entry.name) == 0) {
            return entry.colour;
        }
    }
    return current;
}

} // namespace

uint8_t skin_foreground_colour(const char *text, uint8_t current) {
    return colour_from(text, foreground_names, current);
}

uint8_t skin_background_colour(const char *text, uint8_t current) {
    return colour_from(text, background_names, current);
}
