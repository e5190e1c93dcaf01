// The framed top-level window: a group with a filled background, an
// optional box border, a centred title and the frame buttons.
#pragma once

#include <cstdint>

#include "group.h"

class window : public group {
  public:
    // wflags bits: a cleared bit removes the element (01h has no effect).
    enum : uint8_t {
        border = 0x02,      // box border; needed by every frame button and by moving
        titled = 0x04,      // title in the top border
        minmax = 0x08,      // maximize at (x + w - 2, y), iconify at (x + w - 3, y)
        resizable = 0x10,   // resize grip at the bottom-right corner
        window_menu = 0x20, // window-menu button at the top-left corner; Alt+=
        default_wflags = border | titled | minmax | resizable | window_menu,
    };

    char *title = nullptr; // owned heap copy; null = none
    uint8_t wflags = default_wflags;

    window(int16_t x, int16_t y, int16_t w, int16_t h);
    ~window() override; // frees the title, then destroys the children

    void draw() override; // the frame in screen coordinates, then the children

    // Replace the title by a copy of text (null removes it); text may point
    // into the title itself. -1 when out of memory: the window then has no title.
    int set_title(const char *text);

  private:
    void draw_title();
};
