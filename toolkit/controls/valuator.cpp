// The valuator: range, steps, change reports and the value as text.
#include "valuator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "wm.h"

namespace {

constexpr int MAX_PRECISION = 9;
constexpr int MAX_DECIMALS = 8;
// A step whose fractional part is this small or smaller shows one more decimal.
constexpr double SMALL_FRACTION = 0.099;

// Truncated towards zero and kept to the 32-bit range, so that no value,
// however large (or not a number), converts outside what an integer holds.
int32_t whole_part(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Decimals for a fractional step: one, and one more for every tenth the
// fraction has to be multiplied by before it reaches a tenth, up to eight.
int decimals_for(double step) {
    double fraction = std::fabs(step) - std::floor(std::fabs(step));
    int decimals = 1;
    while (decimals < MAX_DECIMALS && fraction < SMALL_FRACTION) {
        fraction *= 10;
        ++decimals;
    }
    return decimals;
}

// What snprintf wrote, at most size - 1 characters.
int written(int wanted, std::size_t size) {
    if (wanted < 0 || size == 0)
        return 0;
    if (static_cast<std::size_t>(wanted) >= size)
        return static_cast<int>(size - 1);
    return wanted;
}

} // namespace

valuator::~valuator() = default;

double valuator::get_value() {
    return value;
}

bool valuator::set_value(double v) {
    if (v == value)
        return false;
    value = v;
    return true;
}

int valuator::format(char *buffer, std::size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    int wanted;
    if (step_numerator == 0) {
        wanted = std::snprintf(buffer, size, "%g", value);
    } else {
        double step = step_numerator / step_denominator;
        if (whole_steps())
            wanted = std::snprintf(buffer, size, "%ld", static_cast<long>(whole_part(value)));
        else
            wanted = std::snprintf(buffer, size, "%.*f", decimals_for(step), value);
    }
    return written(wanted, size);
}

bool valuator::whole_steps() const {
    return step_numerator != 0 &&
           step_numerator / step_denominator == std::floor(step_numerator / step_denominator);
}

void valuator::set_precision(int digits) {
    if (digits < 0)
        digits = 0;
    if (digits > MAX_PRECISION)
        digits = MAX_PRECISION;
    step_numerator = 1;
    step_denominator = std::pow(10.0, digits);
}

double valuator::round_to_step(double v) const {
    if (step_numerator == 0)
        return v;
    return std::floor(v * step_denominator / step_numerator + 0.5) * step_numerator /
           step_denominator;
}

double valuator::clamp(double v) const {
    bool up = minimum <= maximum;
    if ((v < minimum) == up)
        return minimum;
    if ((v > maximum) == up)
        return maximum;
    return v;
}

double valuator::increment(double v, int n) const {
    if (step_numerator == 0)
        return v + n * (maximum - minimum) / 100;
    if (minimum > maximum)
        n = -n;
    return (std::floor(v * step_denominator / step_numerator + 0.5) + n) * step_numerator /
           step_denominator;
}

void valuator::update_value(widget *w, double v) {
    if (set_value(v) && !suppress_redraw) {
        w->set_damage(DAMAGE_CONTENT);
        wm_redraw(w);
    }
}

void valuator::notify(widget *w) {
    if (previous_value != value && callback != nullptr)
        callback(w, w->user_data);
}

uint8_t valuator::step_by(widget *w, int n) {
    return move_to(w, clamp(increment(value, n)));
}

uint8_t valuator::move_to(widget *w, double v) {
    previous_value = value;
    update_value(w, v);
    notify(w);
    return RESULT_HANDLED;
}
