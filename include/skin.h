// The skin: the toolkit's one global look. A fixed table of 22 code page 437
// drawing characters and, per kind of widget, a record of colours (and for
// some a fill character), with built-in defaults that "quartz.ini" may
// override at toolkit start. Every widget reads these records directly.
#pragma once

#include <cstdint>

enum : uint8_t {
    SKIN_GLYPH_HORIZONTAL = 0, // the first six are the frame set of draw_box
    SKIN_GLYPH_VERTICAL = 1,
    SKIN_GLYPH_TOP_LEFT = 2,
    SKIN_GLYPH_TOP_RIGHT = 3,
    SKIN_GLYPH_BOTTOM_LEFT = 4,
    SKIN_GLYPH_BOTTOM_RIGHT = 5,
    SKIN_GLYPH_LEFT_TEE = 6,
    SKIN_GLYPH_RIGHT_TEE = 7,
    SKIN_GLYPH_WINDOW_MENU = 8,
    SKIN_GLYPH_X = 9,
    SKIN_GLYPH_MAXIMIZE = 10,
    SKIN_GLYPH_ICONIFY = 11,
    SKIN_GLYPH_RESIZE = 12,
    SKIN_GLYPH_UP = 13,
    SKIN_GLYPH_DOWN = 14,
    SKIN_GLYPH_LEFT = 15,
    SKIN_GLYPH_RIGHT = 16,
    SKIN_GLYPH_CHECK = 17,
    SKIN_GLYPH_SUBMENU = 18,
    SKIN_GLYPH_SHADE = 19,
    SKIN_GLYPH_PLUS = 20,
    SKIN_GLYPH_MINUS = 21,
    SKIN_GLYPH_COUNT = 22,
};

extern const uint8_t skin_glyphs[SKIN_GLYPH_COUNT];

// One record per configuration section, one byte per key, in key order.
struct skin_desktop_colours { // "desktop"
    uint8_t fill, foreground, background;
};
struct skin_window_colours { // "window"
    uint8_t fill, foreground, background, text_foreground, text_background;
};
struct skin_menu_colours { // "menu": the window's five keys first
    uint8_t fill, foreground, background, text_foreground, text_background;
    uint8_t selected_foreground, selected_background;
    uint8_t disabled_foreground, disabled_background;
    uint8_t hotkey_foreground, hotkey_background;
};
struct skin_button_colours { // "button"
    uint8_t foreground, background, focused_foreground, shadow_background;
};
struct skin_label_colours { // "label"
    uint8_t foreground, background;
};
struct skin_slider_colours { // "slider"
    uint8_t fill, foreground, background;
};
struct skin_listbox_colours { // "listbox"
    uint8_t foreground, background, highlight_foreground, highlight_background;
    uint8_t selected_foreground, selected_background;
};
struct skin_edit_colours { // "edit"
    uint8_t foreground, background;
};
struct skin_tree_colours { // "tree"
    uint8_t foreground, background, selected_foreground, selected_background;
};

extern skin_desktop_colours skin_desktop;
extern skin_window_colours skin_window;
extern skin_menu_colours skin_menu;
extern skin_button_colours skin_button;
extern skin_label_colours skin_label;
extern skin_slider_colours skin_slider;
extern skin_listbox_colours skin_listbox;
extern skin_edit_colours skin_edit;
extern skin_tree_colours skin_tree;

// Find "quartz.ini" (current directory, the program's own directory, then
// an installed program's data directory beside it, ..\share\kestrel) and
// apply it; without one the defaults stay.
void skin_load();
void skin_load_file(const char *path);

// A value text as a colour number: leading decimal digits (kept to 8 bits)
// or a colour name of the foreground or background column; current when
// nothing matches.
uint8_t skin_foreground_colour(const char *text, uint8_t current);
uint8_t skin_background_colour(const char *text, uint8_t current);
