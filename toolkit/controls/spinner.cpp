// Spinners: the text, its value and the two arrow cells.
#include "spinner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draw.h"
#include "skin.h"
#include "wm.h"

namespace {

constexpr uint32_t FORMAT_ROOM = 129;
constexpr std::size_t SHORT_NUMBER = 64;
constexpr int MOST_SIGNIFICANT_DIGITS = 17; // every double reads back from 17

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digits_from(const char *text, std::size_t length, std::size_t i) {
    while (i < length && is_digit(text[i]))
        ++i;
    return i;
}

// Length of the longest leading part of text that is a decimal number:
// sign, digits, a point and digits (at least one digit in all), and an
// exponent only when digits follow it.
std::size_t decimal_prefix(const char *text, std::size_t length) {
    std::size_t i = 0;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t whole_end = digits_from(text, length, i);
    bool digits = whole_end > i;
    i = whole_end;
    if (i < length && text[i] == '.') {
        std::size_t fraction_end = digits_from(text, length, i + 1);
        digits = digits || fraction_end > i + 1;
        i = fraction_end;
    }
    if (!digits)
        return 0;
    if (i < length && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < length && (text[j] == '-' || text[j] == '+'))
            ++j;
        std::size_t exponent_end = digits_from(text, length, j);
        if (exponent_end > j)
            i = exponent_end;
    }
    return i;
}

// The number in the first n characters of text; 0 when it cannot be read.
double read_number(const char *text, std::size_t n) {
    char small[SHORT_NUMBER];
    char *copy = n < SHORT_NUMBER ? small : static_cast<char *>(std::malloc(n + 1));
    if (copy == nullptr)
        return 0;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    double v = std::strtod(copy, nullptr);
    if (copy != small)
        std::free(copy);
    return v;
}

bool within_32_bits(double v) {
    return v >= -2147483648.0 && v <= 2147483647.0;
}

// n characters of text into out as format writes them: at most size - 1,
// then the terminator.
int put_text(char *out, std::size_t size, const char *text, int n) {
    std::size_t count = n < 0 ? 0 : static_cast<std::size_t>(n);
    if (count >= size)
        count = size - 1;
    std::memcpy(out, text, count);
    out[count] = '\0';
    return static_cast<int>(count);
}

// The fewest significant digits that read back as exactly v.
int shortest_form(char *out, std::size_t size, double v) {
    char text[SHORT_NUMBER];
    int n = 0;
    for (int digits = 1; digits <= MOST_SIGNIFICANT_DIGITS; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v)
            break;
    }
    return put_text(out, size, text, n);
}

} // namespace

spinner::spinner(int16_t x, int16_t y, int16_t w, int16_t h) : entry(x, y, w, h) {
    filter = ENTRY_FILTER_INTEGER;
    step_numerator = 1;
    minimum = 0;
    maximum = 100;
}

void spinner::text_area(rect &area) {
    area = {x, y, static_cast<int16_t>(w >= 3 ? w - 2 : w), h};
}

void spinner::draw() {
    entry::draw();
    if (w < 3)
        return;
    int16_t row = static_cast<int16_t>(y + h / 2);
    draw_hline(static_cast<int16_t>(x + w - 2), row, skin_glyphs[SKIN_GLYPH_UP], 1,
               skin_slider.foreground, skin_slider.background);
    draw_hline(static_cast<int16_t>(x + w - 1), row, skin_glyphs[SKIN_GLYPH_DOWN], 1,
               skin_slider.foreground, skin_slider.background);
}

double spinner::text_value() {
    if (length == 0)
        return 0;
    std::size_t n = decimal_prefix(buffer, length);
    return n == 0 ? 0 : read_number(buffer, n);
}

double spinner::get_value() {
    return text_value();
}

void spinner::show_value() {
    grow(FORMAT_ROOM);
    length = static_cast<uint16_t>(format(buffer, capacity));
    cursor_column = 0;
    first_visible = 0;
    cursor = 0;
    place_cursor();
}

bool spinner::set_value(double v) {
    if (!valuator::set_value(v))
        return false;
    show_value();
    return true;
}

int spinner::format(char *out, std::size_t size) {
    if (out == nullptr || size == 0)
        return 0;
    char usual[FORMAT_ROOM + 1];
    int n = valuator::format(usual, sizeof usual);
    bool whole = whole_steps();
    double shown = whole ? std::trunc(value) : value;
    bool fits = n < static_cast<int>(FORMAT_ROOM) && (!whole || within_32_bits(shown));
    if (!fits && std::isfinite(shown))
        return shortest_form(out, size, shown);
    return put_text(out, size, usual, n);
}

bool spinner::text_shows_value() {
    char shown[FORMAT_ROOM];
    int n = format(shown, sizeof shown);
    return n == length && std::memcmp(shown, buffer, length) == 0;
}

// Steps from what the user typed. When that lands on the value already
// held, the text is still put right, so that it never shows another number
// than the value.
uint8_t spinner::step_text(int n) {
    previous_value = value;
    update_value(this, clamp(increment(text_value(), n)));
    if (!text_shows_value()) {
        show_value();
        if (!suppress_redraw) {
            set_damage(DAMAGE_CONTENT);
            wm_redraw(this);
        }
    }
    notify(this);
    return RESULT_HANDLED;
}

uint8_t spinner::key_event(const struct key_event &key) {
    if (key.scan == SCAN_UP)
        return step_text(+1);
    if (key.scan == SCAN_DOWN)
        return step_text(-1);
    return entry::key_event(key);
}

uint8_t spinner::mouse_event(const struct mouse_event &mouse) {
    if (mouse.kind != MOUSE_PRESS)
        return RESULT_IGNORED;
    if (mouse.x == x + w - 2)
        return step_text(+1);
    if (mouse.x == x + w - 1)
        return step_text(-1);
    return RESULT_IGNORED;
}
