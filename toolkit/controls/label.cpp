// Labels: one row cut to the width, or word-wrapped over the rows.
#include "label.h"

#include <cstdlib>
#include <cstring>

#include "draw.h"
#include "skin.h"

namespace {

// A word ends after punctuation, white space or any other control
// character; the test is plain ASCII whatever locale the host runs in.
bool ends_word(unsigned char c) {
    if (c <= ' ')
        return true;
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// Copies the next word of the text into word and returns its length; the
// delimiting character belongs to the word.
uint16_t take_word(const char *&position, char *word) {
    uint16_t k = 0;
    while (*position != '\0' && k < LABEL_WORD_MAX) {
        char c = *position++;
        word[k++] = c;
        if (ends_word(static_cast<unsigned char>(c)))
            break;
    }
    return k;
}

} // namespace

label::label(int16_t x, int16_t y, int16_t w, int16_t h) : widget(x, y, w, h) {
    flags &= static_cast<uint16_t>(~widget::focusable);
}

label::~label() {
    std::free(text);
}

void label::set_text(const char *new_text) {
    widget_replace_text(text, new_text);
}

void label::draw() {
    draw_fill(x, y, w, h, 0, skin_label.foreground, skin_label.background);
    if (text == nullptr)
        return;
    std::size_t width = w > 0 ? static_cast<std::size_t>(w) : 0;
    std::size_t n = std::strlen(text);
    if (h == 1 && n > width)
        n = width;
    if (n <= width) {
        draw_text(x, y, text, static_cast<int16_t>(n), skin_label.foreground,
                  skin_label.background);
        return;
    }
    draw_wrapped();
}

// Words are gathered into a line while the line stays shorter than both the
// width and the line buffer; a word that does not fit starts the next line.
// A word too long to start a line is carried whole and drawn beyond the
// right edge, except that one at the very start ends the drawing.
void label::draw_wrapped() {
    if (h <= 0)
        return;
    char line[LABEL_LINE_MAX];
    char word[LABEL_WORD_MAX];
    uint16_t line_length = 0;
    int16_t row = y;
    const char *position = text;
    for (;;) {
        uint16_t k = take_word(position, word);
        uint16_t t = static_cast<uint16_t>(k + line_length);
        if (k != 0 && t < LABEL_LINE_MAX && t < w) {
            std::memcpy(line + line_length, word, k);
            line_length = t;
            continue;
        }
        if (line_length == 0)
            return;
        draw_text(x, row, line, static_cast<int16_t>(line_length), skin_label.foreground,
                  skin_label.background);
        std::memcpy(line, word, k);
        line_length = k;
        ++row;
        if (row >= y + h)
            return;
    }
}
