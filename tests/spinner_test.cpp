// Spinners: stepping from the typed text, the clamp, the text written back,
// reading the text as a number, the arrow cells and their clicks.
#include "spinner.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"

namespace {

constexpr int16_t X = 10, Y = 5;
const key_event UP = {0, SCAN_UP}, DOWN = {0, SCAN_DOWN};

class spinner_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        insert_mode = false;
        skin_window.text_foreground = 15;
        skin_window.text_background = 0;
        skin_slider = {0xB0, 14, 2};
        screen_fill('#', 0, 0);
    }
    static std::string text_of(const spinner &s) { return std::string(s.buffer, s.length); }
    static void type(spinner &s, const char *text) {
        for (const char *c = text; *c != '\0'; ++c)
            s.key_event({static_cast<uint8_t>(*c), 0});
    }
    scripted_console console;
};

int changes = 0;
void count_change(widget *, void *) {
    ++changes;
}

TEST_F(spinner_test, up_from_an_empty_field_shows_one_and_a_typed_number_is_clamped) {
    spinner s(X, Y, 8, 1);
    s.callback = count_change;
    changes = 0;
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.filter, ENTRY_FILTER_INTEGER);
    EXPECT_EQ(s.key_event(UP), RESULT_HANDLED);
    EXPECT_EQ(text_of(s), "1");
    EXPECT_EQ(s.value, 1);
    EXPECT_EQ(raw_cells(console, X, Y, 8), "1.....\x1E\x1F"); // redrawn at once
    EXPECT_EQ(changes, 1);
    s.set_text(nullptr);
    type(s, "250");
    EXPECT_EQ(s.key_event(UP), RESULT_HANDLED);
    EXPECT_EQ(text_of(s), "100");
    EXPECT_EQ(s.value, 100);
    EXPECT_EQ(s.cursor, 0); // the insertion point back at the start
    EXPECT_EQ(s.first_visible, 0);
    EXPECT_EQ(console.cursor_column(), X);
    s.set_text("-7");
    EXPECT_EQ(s.key_event(DOWN), RESULT_HANDLED);
    EXPECT_EQ(text_of(s), "0");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(s.key_event({'5', 0x06}), RESULT_IGNORED); // typing goes to the entry
    EXPECT_EQ(text_of(s), "5");
    EXPECT_EQ(s.value, 0); // the value follows only a step
    EXPECT_EQ(s.get_value(), 5);
}

TEST_F(spinner_test, a_step_that_keeps_the_value_still_puts_the_typed_text_right) {
    spinner s(X, Y, 8, 1);
    s.callback = count_change;
    changes = 0;
    for (int i = 0; i < 5; ++i)
        s.key_event(UP);
    ASSERT_EQ(s.value, 5);
    s.set_text("6");
    EXPECT_EQ(s.key_event(DOWN), RESULT_HANDLED); // 6 - 1 is the value held
    EXPECT_EQ(text_of(s), "5");
    EXPECT_EQ(raw_cells(console, X, Y, 2), "5.");
    EXPECT_EQ(changes, 5); // the value did not change: no report
    s.set_text("100");
    s.key_event(UP);
    s.set_text("100");
    s.key_event(UP); // clamped to the 100 held
    EXPECT_EQ(text_of(s), "100");
}

TEST_F(spinner_test, the_text_reads_as_its_longest_leading_number) {
    struct {
        const char *text;
        double expected;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {"-17", -17},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"3.75", 3.75},
        {".5", 0.5},
        {"1e3", 1000},
        {"1e", 1},
        {"2e+", 2},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"7-3", 7},
        {"--4", 0},
        {" 5", 0},
        {"1000000000000000000000000000000000000000000000000000000000000000000000", 1e69},
    };
    for (const auto &c : cases) {
        spinner s(X, Y, 8, 1);
        s.set_text(c.text);
        EXPECT_DOUBLE_EQ(s.text_value(), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(spinner_test, the_arrow_cells_are_drawn_at_the_right_end_and_clicks_on_them_step) {
    spinner s(X, Y, 6, 3);
    s.set_text("123456789");
    s.draw();
    EXPECT_EQ(raw_cells(console, X - 1, Y + 1, 8), "#1234\x1E\x1F#");
    EXPECT_EQ(console.fg_at(X + 4, Y + 1), 14);
    EXPECT_EQ(console.bg_at(X + 5, Y + 1), 2);
    EXPECT_EQ(console.bg_at(X + 3, Y + 1), 0);
    rect area;
    s.text_area(area);
    EXPECT_EQ(area.w, 4);

    s.set_text("50");
    EXPECT_EQ(s.mouse_event({X + 4, Y, MOUSE_PRESS}), RESULT_HANDLED); // any row
    EXPECT_EQ(text_of(s), "51");
    EXPECT_EQ(s.mouse_event({X + 5, Y + 2, MOUSE_PRESS}), RESULT_HANDLED);
    EXPECT_EQ(s.mouse_event({X + 5, Y + 2, MOUSE_PRESS}), RESULT_HANDLED);
    EXPECT_EQ(text_of(s), "49");
    EXPECT_EQ(s.mouse_event({X + 3, Y + 1, MOUSE_PRESS}), RESULT_IGNORED);
    EXPECT_EQ(s.mouse_event({X + 4, Y + 1, MOUSE_RELEASE}), RESULT_IGNORED);
    EXPECT_EQ(text_of(s), "49");

    spinner narrow(X, Y, 2, 1); // too narrow for arrows: the text takes it all
    narrow.text_area(area);
    EXPECT_EQ(area.w, 2);
}

TEST_F(spinner_test, set_value_from_code_writes_the_text_in_the_valuator_format) {
    spinner s(X, Y, 12, 1);
    s.callback = count_change;
    changes = 0;
    EXPECT_TRUE(s.set_value(42.9));
    EXPECT_EQ(text_of(s), "42");
    EXPECT_FALSE(s.set_value(42.9));
    s.set_precision(2);
    EXPECT_TRUE(s.set_value(3.5));
    EXPECT_EQ(text_of(s), "3.50");
    EXPECT_EQ(changes, 0); // code never runs the callback
}

// Numbers whose usual form is longer than the field's room, or past what a
// whole step shows in 32 bits, are written in a short form that reads back
// exactly, so a step goes on from the number shown.
TEST_F(spinner_test, the_text_always_reads_back_as_the_number_it_shows) {
    struct {
        int decimals; // -1: whole steps
        double value;
        const char *shown;
    } cases[] = {
        {1, 1e200, "1e+200"},
        {1, -1e300, "-1e+300"},
        {8, 1.5e120, "1.5e+120"},
        {1, 123.45, "123.5"}, // the usual form, rounded to the step
        {1, 1e20, "100000000000000000000.0"},
        {-1, 3e9, "3e+09"},
        {-1, 2147483648.0, "2147483648"},
        {-1, -2147483648.0, "-2147483648"},
        {-1, 1e200, "1e+200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        spinner s(X, Y, 20, 1);
        s.minimum = -1e300;
        s.maximum = 1e300;
        if (c.decimals >= 0)
            s.set_precision(c.decimals);
        ASSERT_TRUE(s.set_value(c.value));
        EXPECT_EQ(text_of(s), c.shown);
        double shown = s.text_value();
        // A step from what is shown lands one step from it.
        s.key_event(UP);
        EXPECT_EQ(s.value, s.clamp(s.increment(shown, 1)));
        EXPECT_EQ(s.text_value(), s.value);
        EXPECT_LT(s.length, 129);
    }
    // Whole steps go on past 32 bits.
    spinner s(X, Y, 20, 1);
    s.maximum = 1e10;
    type(s, "2147483647");
    s.key_event(UP);
    s.key_event(UP);
    EXPECT_EQ(text_of(s), "2147483649");
    EXPECT_EQ(s.value, 2147483649.0);
}

} // namespace
