// The valuator: clamping into normal and inverted ranges, steps, percent
// increments, the text forms, change reports and the redraw on a change.
#include "valuator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/scripted_console.h"
#include "screen.h"
#include "support/probe_widget.h"

namespace {

// The step is numerator over denominator. Only the numerator is set here, so a step of 0.25 holds
// because a new valuator's denominator is 1. A step of 0 means no step.
void set_range(valuator &v, double minimum, double maximum, double step) {
    v.minimum = minimum;
    v.maximum = maximum;
    v.step_numerator = step;
}

TEST(valuator, clamp_keeps_values_inside_normal_and_inverted_ranges) {
    // With minimum 10 and maximum 0, 12 still clamps to 10 and -3 to 0, so the bounds have to be
    // ordered before comparing. Equal bounds leave a single value: 7 in 5..5 becomes 5.
    struct {
        double minimum, maximum, v, expected;
    } cases[] = {
        {0, 10, -3, 0},  {0, 10, 12, 10}, {0, 10, 4.5, 4.5}, {0, 10, 0, 0}, {0, 10, 10, 10},
        {10, 0, 12, 10}, {10, 0, -3, 0},  {10, 0, 4.5, 4.5}, {10, 0, 0, 0}, {5, 5, 7, 5},
    };
    for (const auto &c : cases) {
        valuator v;
        set_range(v, c.minimum, c.maximum, 0);
        EXPECT_EQ(v.clamp(c.v), c.expected) << c.minimum << ".." << c.maximum << " " << c.v;
    }
}

TEST(valuator, increment_rounds_to_the_step_and_always_moves_towards_maximum) {
    // With a step, the value is rounded first and then moved n steps: 1.1 / 0.25 = 4.4 rounds to
    // 4, giving 1.0, and one step more gives 1.25. Without a step, n counts hundredths of maximum
    // - minimum, sign included: 7 + 1 * (0 - 200) / 100 = 5.
    struct {
        const char *name;
        double minimum, maximum, step, v;
        int n;
        double expected;
    } cases[] = {
        {"3.4 rounds to 3, then one step", 0, 100, 1, 3.4, +1, 4},
        {"inverted range: towards maximum is down", 100, 0, 1, 3.4, +1, 2},
        {"inverted range, negative n goes up", 100, 0, 1, 3, -2, 5},
        {"halves round up", 0, 100, 1, 2.5, 0, 3},
        {"a step of a quarter", 0, 10, 0.25, 1.1, +1, 1.25},
        {"no step: n percent of the range", 0, 200, 0, 7, +1, 9},
        {"no step, inverted: the range's sign", 200, 0, 0, 7, +1, 5},
        {"no step, a page of ten percent back", 0, 1, 0, 0.5, -10, 0.4},
    };
    for (const auto &c : cases) {
        valuator v;
        set_range(v, c.minimum, c.maximum, c.step);
        EXPECT_DOUBLE_EQ(v.increment(c.v, c.n), c.expected) << c.name;
    }
}

TEST(valuator, precision_sets_a_decimal_step_and_round_to_step_uses_it) {
    valuator v;
    EXPECT_EQ(v.round_to_step(2.37), 2.37); // no step: unchanged
    v.set_precision(2);
    EXPECT_EQ(v.step_numerator, 1);
    EXPECT_EQ(v.step_denominator, 100);
    // 2.375 * 100 = 237.5, a half, which rounds up to 238 and so to 2.38.
    EXPECT_DOUBLE_EQ(v.round_to_step(2.375), 2.38);
    // Digits below 0 count as 0, giving a denominator of 1; above 9 they count as 9, giving 1e9.
    v.set_precision(-4);
    EXPECT_EQ(v.step_denominator, 1);
    v.set_precision(12);
    EXPECT_EQ(v.step_denominator, 1e9);
}

TEST(valuator, format_has_a_general_a_whole_and_a_decimal_form) {
    // Numerator 0 selects the general form and a whole step the integer form; otherwise the
    // denominator sets the number of decimals. The integer cases beyond 32 bits matter because
    // converting such a double to int directly is undefined in C++.
    struct {
        const char *name;
        double numerator, denominator, value;
        const char *expected;
    } cases[] = {
        {"whole step truncates", 1, 1, 2.7, "2"},
        {"whole step truncates towards zero", 1, 1, -2.7, "-2"},
        {"a step of five is whole", 5, 1, 12, "12"},
        {"a quarter shows one decimal", 1, 4, 2.7, "2.7"},
        {"a hundredth shows two", 1, 100, 2.7, "2.70"},
        {"a millionth shows six", 1, 1e6, 0.5, "0.500000"},
        {"never more than eight", 1, 1e9, 0.5, "0.50000000"},
        {"no step: general form", 0, 1, 2.7, "2.7"},
        {"no step: large values in exponent form", 0, 1, 1.5e12, "1.5e+12"},
        {"whole step beyond 32 bits: the largest integer", 1, 1, 1e12, "2147483647"},
        {"whole step below 32 bits: the smallest integer", 1, 1, -1e12, "-2147483648"},
        {"whole step, not a number: zero", 1, 1, std::nan(""), "0"},
        {"whole step, infinity: the largest integer", 1, 1, HUGE_VAL, "2147483647"},
    };
    for (const auto &c : cases) {
        valuator v;
        v.step_numerator = c.numerator;
        v.step_denominator = c.denominator;
        v.value = c.value;
        char text[32];
        int n = v.format(text, sizeof text);
        EXPECT_EQ(std::string(text), c.expected) << c.name;
        EXPECT_EQ(n, static_cast<int>(std::string(c.expected).size())) << c.name;
    }
}

TEST(valuator, format_never_writes_past_the_buffer_and_counts_what_it_wrote) {
    valuator v;
    v.step_numerator = 1;
    v.value = 123456;
    // One byte more than format is told about, so the last 'x' reveals a write past the end.
    char text[5] = {'x', 'x', 'x', 'x', 'x'};
    // Size 4 holds three digits and the terminator. The result is the count written, not the full
    // length of 6 that snprintf would return.
    EXPECT_EQ(v.format(text, 4), 3);
    EXPECT_EQ(std::string(text), "123");
    EXPECT_EQ(text[4], 'x');
    // With size 0 not even a terminator is written, so the '1' of the previous call survives.
    EXPECT_EQ(v.format(text, 0), 0);
    EXPECT_EQ(text[0], '1');
}

class valuator_redraw : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(screen_init(), 0); }
    scripted_console console;
};

struct notified {
    int calls = 0;
    widget *sender = nullptr;
    void *data = nullptr;
};
// The callback is a plain function without captures, so it reaches the test's log through this
// pointer, which must be set before a report can arrive.
notified *last_notice = nullptr;
void record(widget *sender, void *data) {
    ++last_notice->calls;
    last_notice->sender = sender;
    last_notice->data = data;
}

TEST_F(valuator_redraw, update_redraws_only_on_a_change_and_notify_only_on_a_difference) {
    probe p(1, 1, 2, 1);
    valuator v;
    v.update_value(&p, 0); // the same value: no redraw
    EXPECT_EQ(p.draws, 0);
    v.update_value(&p, 0.5);
    EXPECT_EQ(p.draws, 1);
    ASSERT_FALSE(p.damages.empty());
    EXPECT_EQ(p.damages.front(), DAMAGE_CONTENT);
    v.suppress_redraw = true;
    v.update_value(&p, 0.7);
    EXPECT_EQ(v.value, 0.7);
    EXPECT_EQ(p.draws, 1);

    notified log;
    last_notice = &log;
    int token = 0;
    p.user_data = &token;
    v.callback = record;
    // Equal to the current value, so notify has no difference to report.
    v.previous_value = 0.7;
    v.notify(&p);
    EXPECT_EQ(log.calls, 0);
    v.move_to(&p, 0.2); // a user action that changed the value
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.sender, &p);
    EXPECT_EQ(log.data, &token);
    EXPECT_EQ(v.previous_value, 0.7);
    // previous_value was still 0.7 before this call; a report judged against it would raise the
    // count to 2.
    v.step_by(&p, 0); // clamped into the same value: no report
    EXPECT_EQ(log.calls, 1);
}

} // namespace
