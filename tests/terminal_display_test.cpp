// What the terminal display writes for the hardware cursor on each terminal
// family: a cursor that was hidden is shown before it is given its shape, the
// shape follows the BIOS cursor, and leaving gives the user's style back.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/terminal_display.h"

namespace {

// The bytes a display writes, read back write by write from a scratch file.
class written {
  public:
    written() : file_(std::tmpfile()) {}
    ~written() { std::fclose(file_); }
    written(const written &) = delete;
    written &operator=(const written &) = delete;

    int fd() const { return fileno(file_); }
    std::string next() {
        std::string out;
        char buffer[4096];
        ssize_t n;
        while ((n = pread(fd(), buffer, sizeof buffer, read_to_)) > 0) {
            out.append(buffer, static_cast<size_t>(n));
            read_to_ += n;
        }
        return out;
    }

  private:
    std::FILE *file_;
    off_t read_to_ = 0;
};

// True when the texts appear in `out` in this order.
bool in_order(const std::string &out, const std::vector<std::string> &texts) {
    size_t at = 0;
    for (const std::string &text : texts) {
        at = out.find(text, at);
        if (at == std::string::npos) {
            return false;
        }
        at += text.size();
    }
    return true;
}

struct cursor_sequences {
    const char *term;
    const char *show;      // makes a hidden cursor visible
    const char *block;     // then gives it the block shape
    const char *underline; // or the underline
    const char *hide;
    const char *reset; // gives the user's own style back when the display is left
};

const cursor_sequences families[] = {
    {"tmux-256color", "\x1b[?25h", "\x1b[2 q", "\x1b[4 q", "\x1b[?25l", "\x1b[0 q"},
    {"screen-256color", "\x1b[?25h", "\x1b[2 q", "\x1b[4 q", "\x1b[?25l", "\x1b[0 q"},
    {"xterm-256color", "\x1b[?25h", "\x1b[2 q", "\x1b[4 q", "\x1b[?25l", "\x1b[0 q"},
    // No shape sequence: shown normally, and very visible for the block.
    {"linux", "\x1b[?25h", "\x1b[?8c", "\x1b[?0c", "\x1b[?25l", ""},
};

TEST(terminal_display, the_cursor_is_shown_in_both_shapes_on_every_family) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::vector<uint8_t> cells(80 * 25 * 2, 0);
    for (const cursor_sequences &family : families) {
        SCOPED_TRACE(family.term);
        written out;
        terminal_display display;
        ASSERT_TRUE(display.open(family.term, out.fd(), 25, 80, true));
        terminal_frame frame;
        frame.cells = cells.data();
        frame.cursor_column = 12;
        frame.cursor_row = 7;
        auto draw = [&](int shape) {
            frame.cursor_shape = shape;
            display.draw(frame);
            return out.next();
        };
        EXPECT_TRUE(in_order(draw(0), {family.hide}));
        std::string block = draw(2);
        EXPECT_TRUE(in_order(block, {family.show, family.block})) << testing::PrintToString(block);
        std::string underline = draw(1);
        EXPECT_TRUE(in_order(underline, {family.underline})) << testing::PrintToString(underline);
        EXPECT_EQ(underline.find(family.hide), std::string::npos);
        EXPECT_TRUE(in_order(draw(0), {family.hide}));
        underline = draw(1);
        EXPECT_TRUE(in_order(underline, {family.show, family.underline}))
            << testing::PrintToString(underline);
        EXPECT_EQ(draw(1), "") << "an unchanged cursor is not sent again";

        display.leave(); // a command runs: the user's style meanwhile
        EXPECT_TRUE(in_order(out.next(), {family.reset}));
        block = draw(2);
        EXPECT_TRUE(in_order(block, {family.show, family.block})) << testing::PrintToString(block);
        draw(0);
        display.close(); // the cursor as the user had it, and shown
        EXPECT_TRUE(in_order(out.next(), {family.reset, family.show}));
    }
}

} // namespace
