#include "window.h"

#include <cstdlib>
#include <cstring>

#include "screen.h"
#include "skin.h"

namespace {

constexpr int TITLE_MAX = 39;   // characters of the title shown at most
constexpr int TITLE_MARGIN = 9; // frame cells the title leaves free
constexpr int TITLE_MIN = 3;    // narrower room shows no title

} // namespace

window::window(int16_t x_, int16_t y_, int16_t w_, int16_t h_) : group(x_, y_, w_, h_) {}

window::~window() {
    std::free(title);
}

// The copy is made before the old title is freed: text may point into it.
int window::set_title(const char *text) {
    char *copy = nullptr;
    if (text != nullptr) {
        size_t size = std::strlen(text) + 1;
        copy = static_cast<char *>(std::malloc(size));
        if (copy != nullptr) {
            std::memcpy(copy, text, size);
        }
    }
    std::free(title);
    title = copy;
    return text != nullptr && copy == nullptr ? -1 : 0;
}

void window::draw() {
    uint8_t fg = skin_window.foreground, bg = skin_window.background;
    screen_fill_rect(x, y, w, h, skin_window.fill, fg, bg);
    if (wflags & border) {
        draw_box(rect{x, y, w, h}, skin_glyphs, fg, bg);
        if (wflags & window_menu) {
            screen_hline(x, y, skin_glyphs[SKIN_GLYPH_WINDOW_MENU], 1, fg, bg);
        }
        if (wflags & minmax) {
            screen_hline(static_cast<int16_t>(x + w - 2), y, skin_glyphs[SKIN_GLYPH_MAXIMIZE], 1,
                         fg, bg);
            screen_hline(static_cast<int16_t>(x + w - 3), y, skin_glyphs[SKIN_GLYPH_ICONIFY], 1, fg,
                         bg);
        }
        if (wflags & resizable) {
            screen_hline(static_cast<int16_t>(x + w - 1), static_cast<int16_t>(y + h - 1),
                         skin_glyphs[SKIN_GLYPH_RESIZE], 1, fg, bg);
        }
        if ((wflags & titled) && title != nullptr && title[0] != '\0' && w > 6) {
            draw_title();
        }
    }
    group::draw();
}

// The title sits between two vertical lines, centred on the top row and cut
// to the room the frame buttons leave.
void window::draw_title() {
    int avail = w - TITLE_MARGIN;
    if (avail < TITLE_MIN) {
        return;
    }
    char text[1 + TITLE_MAX + 1];
    int length = 0;
    text[length++] = static_cast<char>(skin_glyphs[SKIN_GLYPH_VERTICAL]);
    for (int i = 0; i < TITLE_MAX && title[i] != '\0'; ++i) {
        text[length++] = title[i];
    }
    if (length > avail) {
        length = avail;
    }
    text[length++] = static_cast<char>(skin_glyphs[SKIN_GLYPH_VERTICAL]);
    int column = x + w / 2 - length / 2;
    screen_put_text(static_cast<int16_t>(column), y, text, static_cast<int16_t>(length),
                    skin_window.text_foreground, skin_window.text_background);
}
