#include "skin.h"

#include <cstring>

#include "ini.h"
#include "platform/dos.h"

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

namespace {

const char *const file_name = "quartz.ini";

enum class key_kind { fill, foreground, background };

key_kind kind_of(const char *key) {
    size_t length = std::strlen(key);
    auto ends_with = [&](const char *suffix) {
        size_t n = std::strlen(suffix);
        return length >= n && std::strcmp(key + length - n, suffix) == 0;
    };
    if (ends_with("foreground")) {
        return key_kind::foreground;
    }
    if (ends_with("background")) {
        return key_kind::background;
    }
    return key_kind::fill;
}

// One byte of a record and the key that sets it.
struct skin_key {
    const char *key;
    uint8_t *byte;
};

struct skin_section {
    const char *name;
    skin_key keys[13];
};

// Applied in this order. The menu record begins with the window's five keys;
// a list box's selected entries take the cursor row's foreground unless
// "selected.foreground" says otherwise.
const skin_section sections[] = {
    {"desktop",
     {{"fill", &skin_desktop.fill},
      {"foreground", &skin_desktop.foreground},
      {"background", &skin_desktop.background}}},
    {"window",
     {{"fill", &skin_window.fill},
      {"foreground", &skin_window.foreground},
      {"background", &skin_window.background},
      {"text.foreground", &skin_window.text_foreground},
      {"text.background", &skin_window.text_background}}},
    {"menu",
     {{"fill", &skin_menu.fill},
      {"foreground", &skin_menu.foreground},
      {"background", &skin_menu.background},
      {"text.foreground", &skin_menu.text_foreground},
      {"text.background", &skin_menu.text_background},
      {"selected.foreground", &skin_menu.selected_foreground},
      {"selected.background", &skin_menu.selected_background},
      {"disabled.foreground", &skin_menu.disabled_foreground},
      {"disabled.background", &skin_menu.disabled_background},
      {"hotkey.foreground", &skin_menu.hotkey_foreground},
      {"hotkey.background", &skin_menu.hotkey_background}}},
    {"button",
     {{"foreground", &skin_button.foreground},
      {"background", &skin_button.background},
      {"focused.foreground", &skin_button.focused_foreground},
      {"shadow.background", &skin_button.shadow_background}}},
    {"label", {{"foreground", &skin_label.foreground}, {"background", &skin_label.background}}},
    {"slider",
     {{"fill", &skin_slider.fill},
      {"foreground", &skin_slider.foreground},
      {"background", &skin_slider.background}}},
    {"listbox",
     {{"foreground", &skin_listbox.foreground},
      {"background", &skin_listbox.background},
      {"highlight.foreground", &skin_listbox.highlight_foreground},
      {"highlight.background", &skin_listbox.highlight_background},
      {"highlight.foreground", &skin_listbox.selected_foreground},
      {"selected.foreground", &skin_listbox.selected_foreground},
      {"selected.background", &skin_listbox.selected_background}}},
    {"edit", {{"foreground", &skin_edit.foreground}, {"background", &skin_edit.background}}},
    {"tree",
     {{"foreground", &skin_tree.foreground},
      {"background", &skin_tree.background},
      {"selected.foreground", &skin_tree.selected_foreground},
      {"selected.background", &skin_tree.selected_background}}},
};

// A fill takes the value's first character as it stands: "176" is the digit 1.
void apply(const skin_key &entry, const char *value) {
    switch (kind_of(entry.key)) {
    case key_kind::fill:
        *entry.byte = static_cast<uint8_t>(value[0]);
        break;
    case key_kind::foreground:
        *entry.byte = skin_foreground_colour(value, *entry.byte);
        break;
    case key_kind::background:
        *entry.byte = skin_background_colour(value, *entry.byte);
        break;
    }
}

void apply_all(const ini &config) {
    for (const skin_section &section : sections) {
        for (const skin_key &entry : section.keys) {
            if (entry.key == nullptr) {
                break;
            }
            int found;
            const char *value = ini_get(&found, &config, section.name, entry.key);
            if (value != nullptr) {
                apply(entry, value);
            }
        }
    }
}

bool file_exists(const char *path) {
    dos_stat_t status;
    return dos_stat(path, &status) == 0;
}

// The places after the current directory, beside the program's own path:
// its directory, then the data directory of an installed program, found
// from the program's directory so that an installed tree can be moved.
const char *const program_relative[] = {"\\quartz.ini", "\\..\\share\\kestrel\\quartz.ini"};

} // namespace

void skin_load_file(const char *path) {
    ini config;
    if (ini_init(&config) != 0) {
        return;
    }
    // A file that fails to load part-way is not applied at all.
    if (ini_load(&config, path) == 0) {
        apply_all(config);
    }
    ini_free(&config);
}

void skin_load() {
    if (file_exists(file_name)) {
        skin_load_file(file_name);
        return;
    }
    // The program's directory: its path with the file name cut off. The
    // buffer holds the longest path taken plus the longest tail, so a long
    // path never runs over it.
    constexpr size_t path_max = 4096;
    char path[path_max + sizeof "\\..\\share\\kestrel\\quartz.ini"] = {};
    const char *program = dos_program_path();
    if (program == nullptr) {
        return;
    }
    std::strncpy(path, program, path_max);
    size_t cut = std::strlen(path);
    while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != ':') {
        --cut;
    }
    if (cut > 0 && path[cut - 1] == '\\') {
        --cut;
    }
    for (const char *tail : program_relative) {
        std::strcpy(path + cut, tail);
        if (file_exists(path)) {
            skin_load_file(path);
            return;
        }
    }
}
