// The valuator: the toolkit's model of a number. A double-precision value
// kept inside a range (which may be inverted: minimum above maximum), moved
// in steps, reported to a callback when the user changes it and shown as
// text. It is no widget: sliders, scroll bars and spinners have it as their
// second base, after their widget base.
#pragma once

#include <cstddef>
#include <cstdint>

#include "widget.h"

// A control's callback: (the control, its user_data).
using control_callback = void (*)(widget *sender, void *user_data);

class valuator {
  public:
    bool suppress_redraw = false; // the owner redraws the widget after a change
    double value = 0;
    double previous_value = 1; // before the current user action
    double minimum = 0;
    double maximum = 1;
    double step_numerator = 0; // 0: no step (free values, percent increments)
    double step_denominator = 1;
    control_callback callback = nullptr; // runs only on user input

    valuator() = default;
    valuator(const valuator &) = delete;
    valuator &operator=(const valuator &) = delete;

    // Virtual operations in their fixed slot order.
    virtual ~valuator();
    virtual double get_value();
    virtual bool set_value(double v); // true when the value changed
    // The value as text in at most size bytes with the terminator; returns
    // the characters written. Whole steps show the value truncated to an
    // integer, kept to the 32-bit range.
    virtual int format(char *buffer, std::size_t size);

    void set_precision(int digits); // a step of 10 to the power -digits, 0 .. 9
    bool whole_steps() const;       // a step of a whole number: the value shows as one
    double round_to_step(double v) const;
    double clamp(double v) const; // into the range, normal or inverted
    // n steps on from v; without a step n percent of the range. A positive n
    // always moves towards maximum.
    double increment(double v, int n) const;
    // set_value, and redraw w at once when it changed (unless suppressed).
    void update_value(widget *w, double v);
    void notify(widget *w); // the callback, when the user action changed the value
    // The common action of the input handlers: n steps from the value,
    // clamped, shown and reported; RESULT_HANDLED.
    uint8_t step_by(widget *w, int n);
    // Like step_by, but to v as it stands.
    uint8_t move_to(widget *w, double v);
};
