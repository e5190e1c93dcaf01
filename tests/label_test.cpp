// Labels: one-row cutting and the word-wrapping layout, quirks included.
#include "label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"
#include "window.h"

namespace {

// Draws labels on a simulated screen filled with '#' and reads the cells back, so a cell the label
// did not touch still shows '#' and a stray write replaces it. The usual path is set_text, then
// draw, then raw_cells on the rows from Y down. The layout is checked through a table of texts and
// sizes; the other tests cover control characters, missing text, ownership of the text, input
// handling and placement inside a window.
constexpr int16_t X = 4, Y = 2;

class label_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        screen_fill('#', 0, 0);
    }
    // As a member it is constructed before SetUp runs, so screen_init already finds the simulated
    // console in place.
    scripted_console console;
};

struct layout_case {
    const char *name;
    int16_t w, h;
    const char *text;
    // Most strings are one cell wider than the label, so their last '#' proves that drawing
    // stopped at the edge.
    std::vector<std::string> rows; // cells from column X, as wide as each string
};

// '.' is an undrawn label cell (the fill), '#' a cell outside the label.
TEST_F(label_test, text_is_cut_to_one_row_or_wrapped_word_by_word) {
    // Must outlive the table, which keeps only the c_str pointer.
    const std::string long_run = "ab " + std::string(85, 'a');
    // A word carries its trailing blank, and a later word that would reach the right edge exactly
    // still moves down. At width 10, "one " and "two " take 8 cells and "three " goes to the next
    // row; there 6 + 4 for "four" makes 10, so "four" moves too. The first word may fill the row,
    // as "exact" does at width 5, but if it is longer nothing is drawn. A later word that is too
    // long gets its own row and runs past the edge.
    const layout_case cases[] = {
        {"one row cut to the width", 10, 1, "Command to Run:", {"Command to#"}},
        {"short text on the top row",
         38,
         10,
         "twenty characters ok",
         {"twenty characters ok..", ".."}},
        {"fits exactly", 5, 2, "exact", {"exact#", ".....#"}},
        {"blanks stay at the end of their line",
         10,
         3,
         "one two three four",
         {"one two ..#", "three ....#", "four......#", "##########"}},
        {"rows beyond the height are dropped",
         10,
         2,
         "one two three four",
         {"one two ..#", "three ....#", "###########"}},
        {"a too-long first word ends the drawing",
         5,
         3,
         "Directory of C:",
         {".....#", ".....#", ".....#"}},
        {"a too-long later word is carried and drawn past the edge",
         10,
         3,
         "ab verylongword cd",
         {"ab .......#", "verylongword #", "cd........#"}},
        {"each punctuation mark ends a word",
         8,
         3,
         "Hello, world and more",
         {"Hello, .#", "world ..#", "and ....#"}},
        {"a line may begin with the blank that did not fit",
         6,
         3,
         "abcd, efgh ij",
         {"abcd,.#", " .....#", "efgh .#"}},
        {"no rows: nothing is drawn, above or below", 5, 0, "one two three", {"#####", "#####"}},
        {"no columns: nothing is drawn", 0, 3, "one two", {"#####", "#####"}},
        {"a run of letters is cut into words of 80",
         20,
         3,
         long_run.c_str(),
         {"ab ..", std::string(80, 'a'), "aaaaa..............."}},
    };
    for (const layout_case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases draw at the same place, so the previous label has to be wiped first.
        screen_fill('#', 0, 0);
        label l(X, Y, c.w, c.h);
        l.set_text(c.text);
        l.draw();
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // A length of 80 marks the row that overflows the screen. Drawn from column 4, only 76
            // of its 80 letters fit, so the whole screen row is compared instead: four '#', then
            // 76 'a'.
            int column = c.rows[i].size() == 80 ? 0 : X; // full-width rows start at 0
            if (column == 0) {
                EXPECT_EQ(raw_cells(console, 0, Y + static_cast<int>(i), 80),
                          std::string(X, '#') + std::string(80 - X, 'a'))
                    << "row " << i;
                continue;
            }
            EXPECT_EQ(raw_cells(console, column, Y + static_cast<int>(i),
                                static_cast<int>(c.rows[i].size())),
                      c.rows[i])
                << "row " << i;
        }
    }
}

TEST_F(label_test, control_characters_end_a_word_and_show_as_glyphs) {
    label l(X, Y, 10, 3);
    l.set_text("ab\ncd ef gh ij");
    l.draw();
    // The line feed ends a word but does not break the row: "ab\n", "cd " and "ef " take 9 of the
    // 10 cells, and "gh " moves down.
    EXPECT_EQ(raw_cells(console, X, Y, 11), "ab\ncd ef .#");
    // The length counts bytes: two letters plus the three UTF-8 bytes of the glyph. X works as a
    // byte offset because the '#' cells before it take one byte each.
    EXPECT_EQ(console.row_text(Y).substr(X, 3 + 2), "ab\xE2\x97\x99"); // the line-feed glyph
    EXPECT_EQ(raw_cells(console, X, Y + 1, 11), "gh ij.....#");
}

TEST_F(label_test, empty_or_missing_text_leaves_only_the_fill) {
    label l(X, Y, 6, 2);
    l.set_text("old");
    l.set_text("");
    EXPECT_EQ(l.text, nullptr);
    // The text pointer is null by now, and draw must still paint both rows in the label's colours.
    l.draw();
    EXPECT_EQ(raw_cells(console, X, Y, 7), "......#");
    EXPECT_EQ(raw_cells(console, X, Y + 1, 7), "......#");
    EXPECT_EQ(console.fg_at(X, Y), skin_label.foreground);
    EXPECT_EQ(console.bg_at(X, Y), skin_label.background);
}

TEST_F(label_test, set_text_keeps_a_private_copy) {
    label l(X, Y, 10, 1);
    char caller[] = "status";
    l.set_text(caller);
    caller[0] = 'X';
    EXPECT_STREQ(l.text, "status");
    l.set_text("replaced"); // the previous copy is released
    EXPECT_STREQ(l.text, "replaced");
}

TEST_F(label_test, labels_never_take_the_focus_or_events) {
    label l(X, Y, 10, 1);
    EXPECT_FALSE(l.flags & widget::focusable);
    EXPECT_TRUE(l.flags & widget::visible);
    EXPECT_EQ(l.key_event({'a', 0x1E}), RESULT_IGNORED);
    EXPECT_EQ(l.mouse_event({X, Y, MOUSE_PRESS}), RESULT_IGNORED);
}

TEST_F(label_test, a_label_in_a_window_wraps_inside_the_window_interior) {
    skin_label = {14, 1};
    window w(10, 5, 30, 10);
    w.wflags = window::border;
    // The position is relative to the window's interior. The border moves that to (11, 6), so the
    // label starts at (11, 8) and its last cell is (20, 10), where the background is checked
    // below.
    auto *l = new label(0, 2, 10, 3);
    l->set_text("one two three four");
    ASSERT_EQ(w.add(l), 0);
    w.draw();
    EXPECT_EQ(raw_cells(console, 11, 8, 10), "one two ..");
    EXPECT_EQ(raw_cells(console, 11, 9, 10), "three ....");
    EXPECT_EQ(raw_cells(console, 11, 10, 10), "four......");
    EXPECT_EQ(console.fg_at(11, 8), 14);
    EXPECT_EQ(console.bg_at(20, 10), 1);
}

} // namespace
