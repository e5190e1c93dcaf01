// A static text in a rectangle: one row, cut to the width, when it fits or
// when the label is one row high; otherwise word-wrapped over its rows.
// Labels never take the focus and ignore keys and the mouse.
#pragma once

#include <cstdint>

#include "widget.h"

enum : uint16_t {
    LABEL_WORD_MAX = 80, // longer runs of letters are cut into words of this size
    LABEL_LINE_MAX = 80, // a line of several words stays below this
};

class label : public widget {
  public:
    char *text = nullptr; // owned copy; null = nothing

    label(int16_t x, int16_t y, int16_t w, int16_t h);
    ~label() override;
    label(const label &) = delete;
    label &operator=(const label &) = delete;

    void draw() override;

    // Replaces the text with a copy (null or empty: none); nothing is
    // redrawn, the owner redraws when needed.
    void set_text(const char *new_text);

  private:
    void draw_wrapped();
};
