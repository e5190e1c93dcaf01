// What the terminal display writes for the hardware cursor on each terminal
// family: a cursor that was hidden is shown before it is given its shape, the
// shape follows the BIOS cursor, and leaving gives the user's style back.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/cp437.h"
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

// A terminal of the xterm kind as far as the display drives it: cursor
// moves, erasing and repeating with the current background, scrolling,
// colours by SGR, UTF-8 text with the wrap held at the last column. It
// takes what the display writes and keeps what each cell shows.
class model_terminal {
  public:
    struct cell {
        char32_t glyph = ' ';
        int fg = -1, bg = -1; // ANSI colours, -1 the terminal's default
        bool operator==(const cell &) const = default;
    };

    model_terminal(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns)) {}

    const cell &at(int row, int column) const { return cells_[index(row, column)]; }
    std::string unknown; // sequences it does not know, for the failure message

    void feed(const std::string &bytes) {
        for (size_t i = 0; i < bytes.size();) {
            unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1B) {
                i = escape(bytes, i + 1);
            } else if (c < 0x20) {
                control(c);
                ++i;
            } else {
                i = text(bytes, i);
            }
        }
    }

  private:
    size_t index(int row, int column) const { return static_cast<size_t>(row * columns_ + column); }
    cell blank() const { return cell{' ', -1, bg_}; }
    void clamp() {
        row_ = row_ < 0 ? 0 : (row_ >= rows_ ? rows_ - 1 : row_);
        column_ = column_ < 0 ? 0 : (column_ >= columns_ ? columns_ - 1 : column_);
    }
    void erase(int row, int from, int to) {
        for (int c = from; c < to && c < columns_; ++c)
            cells_[index(row, c)] = blank();
    }
    // Lines top..bottom of the scrolling region move up by n (down for n < 0).
    void scroll(int top, int bottom, int n) {
        for (; n > 0; --n) {
            for (int r = top; r < bottom; ++r)
                for (int c = 0; c < columns_; ++c)
                    cells_[index(r, c)] = cells_[index(r + 1, c)];
            erase(bottom, 0, columns_);
        }
        for (; n < 0; ++n) {
            for (int r = bottom; r > top; --r)
                for (int c = 0; c < columns_; ++c)
                    cells_[index(r, c)] = cells_[index(r - 1, c)];
            erase(top, 0, columns_);
        }
    }
    void line_feed() {
        if (row_ == bottom_)
            scroll(top_, bottom_, 1);
        else if (row_ < rows_ - 1)
            ++row_;
    }
    void control(unsigned char c) {
        if (c == '\r')
            column_ = 0;
        else if (c == '\n')
            line_feed();
        else if (c == '\b')
            column_ = column_ > 0 ? column_ - 1 : 0;
        else if (c != 0x0E && c != 0x0F && c != 0x07)
            unknown += "ctrl " + std::to_string(c) + " ";
        if (column_ >= columns_)
            column_ = columns_ - 1;
    }
    void put(char32_t glyph) {
        if (column_ >= columns_) { // the wrap held after the last column
            column_ = 0;
            line_feed();
        }
        cells_[index(row_, column_)] = cell{glyph, fg_, bg_};
        last_ = glyph;
        ++column_;
    }
    size_t text(const std::string &bytes, size_t i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t glyph = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < bytes.size(); ++k)
            glyph = glyph << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        put(glyph);
        return i + static_cast<size_t>(length);
    }
    void sgr(const std::vector<int> &p) {
        for (size_t k = 0; k < p.size(); ++k) {
            int v = p[k] < 0 ? 0 : p[k];
            if (v == 0) {
                fg_ = bg_ = -1;
            } else if (v >= 30 && v <= 37) {
                fg_ = v - 30;
            } else if (v >= 90 && v <= 97) {
                fg_ = v - 90 + 8;
            } else if (v >= 40 && v <= 47) {
                bg_ = v - 40;
            } else if (v >= 100 && v <= 107) {
                bg_ = v - 100 + 8;
            } else if (v == 5 || v == 25) {
                // blinking: the frame's background says what shows
            } else if (v == 39) {
                fg_ = -1;
            } else if (v == 49) {
                bg_ = -1;
            } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
                (v == 38 ? fg_ : bg_) = p[k + 2];
                k += 2;
            } else {
                unknown += "sgr " + std::to_string(v) + " ";
            }
        }
    }
    size_t escape(const std::string &bytes, size_t i) {
        if (i >= bytes.size())
            return i;
        char kind = bytes[i];
        if (kind == '(' || kind == ')')
            return i + 2; // character sets: glyphs are written as they are
        if (kind == 'M') {
            if (row_ == top_)
                scroll(top_, bottom_, -1);
            else if (row_ > 0)
                --row_;
            return i + 1;
        }
        if (kind == '=' || kind == '>' || kind == '7' || kind == '8')
            return i + 1;
        if (kind != '[') {
            unknown += std::string("ESC ") + kind + " ";
            return i + 1;
        }
        ++i;
        bool private_mode = i < bytes.size() && (bytes[i] == '?' || bytes[i] == '>');
        if (private_mode)
            ++i;
        std::vector<int> p;
        int value = -1;
        while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
            if (bytes[i] == ';') {
                p.push_back(value);
                value = -1;
            } else {
                value = (value < 0 ? 0 : value * 10) + (bytes[i] - '0');
            }
            ++i;
        }
        p.push_back(value);
        std::string intermediate;
        while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F)
            intermediate += bytes[i++];
        if (i >= bytes.size())
            return i;
        char final = bytes[i++];
        auto arg = [&](size_t k, int fallback) {
            return k < p.size() && p[k] > 0 ? p[k] : fallback;
        };
        if (private_mode || !intermediate.empty() || final == 't' || final == 'c' || final == 'h' ||
            final == 'l')
            return i; // modes, reports, the cursor's look
        switch (final) {
        case 'H':
        case 'f':
            row_ = arg(0, 1) - 1;
            column_ = arg(1, 1) - 1;
            break;
        case 'G':
            column_ = arg(0, 1) - 1;
            break;
        case 'd':
            row_ = arg(0, 1) - 1;
            break;
        case 'A':
            row_ -= arg(0, 1);
            break;
        case 'B':
            row_ += arg(0, 1);
            break;
        case 'C':
            column_ += arg(0, 1);
            break;
        case 'D':
            column_ = (column_ >= columns_ ? columns_ - 1 : column_) - arg(0, 1);
            break;
        case 'K': {
            int mode = p[0] < 0 ? 0 : p[0];
            int at = column_ >= columns_ ? columns_ - 1 : column_;
            erase(row_, mode == 0 ? at : 0, mode == 1 ? at + 1 : columns_);
            return i;
        }
        case 'J':
            for (int r = (p[0] == 2 ? 0 : row_ + 1); r < rows_; ++r)
                erase(r, 0, columns_);
            if (p[0] != 2)
                erase(row_, column_, columns_);
            return i;
        case 'X':
            erase(row_, column_, column_ + arg(0, 1));
            return i;
        case 'b':
            for (int n = arg(0, 1); n > 0; --n)
                put(last_);
            return i;
        case 'S':
            scroll(top_, bottom_, arg(0, 1));
            return i;
        case 'T':
            scroll(top_, bottom_, -arg(0, 1));
            return i;
        case 'L':
            scroll(row_, bottom_, -arg(0, 1));
            return i;
        case 'M':
            scroll(row_, bottom_, arg(0, 1));
            return i;
        case '@': // blanks in at the cursor, the rest of the row moving right
        case 'P': // or cells out, the rest moving left
            for (int n = arg(0, 1); n > 0; --n) {
                int at = column_ >= columns_ ? columns_ - 1 : column_;
                if (final == '@') {
                    for (int c = columns_ - 1; c > at; --c)
                        cells_[index(row_, c)] = cells_[index(row_, c - 1)];
                    cells_[index(row_, at)] = blank();
                } else {
                    for (int c = at; c < columns_ - 1; ++c)
                        cells_[index(row_, c)] = cells_[index(row_, c + 1)];
                    cells_[index(row_, columns_ - 1)] = blank();
                }
            }
            return i;
        case 'r':
            top_ = arg(0, 1) - 1;
            bottom_ = arg(1, rows_) - 1;
            row_ = column_ = 0;
            break;
        case 'm':
            sgr(p);
            return i;
        default:
            unknown += std::string("CSI ") + final + " ";
            return i;
        }
        clamp();
        return i;
    }

    int rows_, columns_;
    std::vector<cell> cells_;
    int row_ = 0, column_ = 0;
    int top_ = 0, bottom_;
    int fg_ = -1, bg_ = -1;
    char32_t last_ = ' ';

  public:
    void start() { bottom_ = rows_ - 1; }
};

// ANSI colour of a CGA colour, as the display maps them (bright ones 8-15).
int ansi(int cga) {
    static const int order[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[cga & 7] + (cga & 8);
}

// Frames of changing cells, in every colour pair (black on black too),
// drawn one after the other: after each the terminal shows exactly the
// frame's glyphs in the frame's colours, never in the terminal's own (the
// foreground of a blank aside), also where the colours of the frame before
// were kept, where frames are written past ncurses and where ncurses takes
// over again (a blinking frame, a resize) with the cursor shown or not.
TEST(terminal_display, every_frame_shows_its_cells_in_their_colours) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (const char *term : {"xterm-256color", "tmux-256color", "screen-256color"}) {
        SCOPED_TRACE(term);
        written out;
        terminal_display display;
        ASSERT_TRUE(display.open(term, out.fd(), 25, 80, true));
        model_terminal shown(25, 80);
        shown.start();
        std::vector<uint8_t> cells(80 * 25 * 2);
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = 0xB1;     // the desktop's fill
            cells[i + 1] = 0x17; // grey on blue
        }
        std::mt19937 random(7);
        terminal_frame frame;
        frame.cells = cells.data();
        for (int step = 0; step < 90; ++step) {
            // A run on one row, as a list's row (blanks to its end in every
            // other), and a few cells elsewhere.
            int row = static_cast<int>(random() % 25), from = static_cast<int>(random() % 40);
            uint8_t attr = static_cast<uint8_t>(step % 3 == 0 ? 0 : random() % 256);
            int length = 1 + static_cast<int>(random() % (step % 2 ? 40 : 10));
            for (int c = from; c < from + length; ++c) {
                bool blank = step % 2 && c > from + 4;
                cells[static_cast<size_t>(row * 80 + c) * 2] =
                    blank ? (c % 2 ? 0 : ' ') : static_cast<uint8_t>("ab 0\xC4"[c % 5]);
                cells[static_cast<size_t>(row * 80 + c) * 2 + 1] = attr;
            }
            for (int k = 0; k < 3; ++k) {
                size_t at = random() % (80 * 25);
                cells[at * 2] = static_cast<uint8_t>(random() % 256);
                cells[at * 2 + 1] = static_cast<uint8_t>(random() % 256);
            }
            frame.blink = step % 20 == 10;
            frame.cursor_shape = step % 7 == 3 ? static_cast<int>(1 + step % 2) : 0;
            frame.cursor_row = static_cast<int>(random() % 25);
            frame.cursor_column = static_cast<int>(random() % 80);
            if (step % 30 == 25) {
                display.resize(25, 80);
            }
            display.draw(frame);
            shown.feed(out.next());
            ASSERT_EQ(shown.unknown, "");
            for (int r = 0; r < 25; ++r) {
                for (int c = 0; c < 80; ++c) {
                    uint8_t ch = cells[static_cast<size_t>(r * 80 + c) * 2];
                    uint8_t a = cells[static_cast<size_t>(r * 80 + c) * 2 + 1];
                    int background = frame.blink ? ansi((a >> 4) & 7) : ansi(a >> 4);
                    model_terminal::cell want{cp437_to_unicode(ch), ansi(a & 15), background};
                    model_terminal::cell got = shown.at(r, c);
                    if (want.glyph == ' ') {
                        got.fg = want.fg; // a blank shows no foreground
                    }
                    ASSERT_EQ(got, want) << "frame " << step << ", row " << r << ", column " << c;
                }
            }
        }
        // A frame ncurses draws between two written past it: the colours
        // the terminal had before are not taken to be there still.
        for (int step = 0; step < 3; ++step) {
            cells[static_cast<size_t>(step) * 2] = static_cast<uint8_t>('x' + step);
            cells[static_cast<size_t>(step) * 2 + 1] = 0x1E;
            frame.blink = step == 1;
            frame.cursor_shape = 0;
            display.draw(frame);
            shown.feed(out.next());
            model_terminal::cell want{static_cast<char32_t>('x' + step), ansi(0xE), ansi(1)};
            EXPECT_EQ(shown.at(0, step), want) << "step " << step;
        }
        // Leaving gives the user's screen its normal attributes back.
        display.leave();
        std::string left = out.next();
        EXPECT_TRUE(in_order(left, {"\x1b[m", "\x1b[39;49m"})) << testing::PrintToString(left);
    }
}

} // namespace
