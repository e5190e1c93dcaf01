// The full-screen display of the terminal console: a text page shown in a
// terminal through ncursesw. ncurses renders into a memory file and every
// frame goes to the terminal in one write, changed cells only; that also
// lets the frames be written anywhere for measuring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct screen; // ncurses

// A text page as the video BIOS keeps it, with the cursor and the pointer.
struct terminal_frame {
    const uint8_t *cells = nullptr; // character, attribute; `columns` per row
    int columns = 80;
    int rows = 25;
    bool blink = false;   // attribute bit 7 blinks instead of brightening the background
    int cursor_shape = 0; // 0 hidden, 1 underline, 2 block
    int cursor_column = 0;
    int cursor_row = 0;
    bool pointer = false; // the mouse pointer is shown (as an inverted cell)
    int pointer_column = 0;
    int pointer_row = 0;
};

enum class terminal_colours { none, eight, sixteen };

// Write all of data to fd, again after an interruption; a terminal that is
// gone ends the write quietly (the input side notices it).
void terminal_write_all(int fd, const char *data, size_t size);

class terminal_display {
  public:
    terminal_display() = default;
    ~terminal_display() { close(); }
    terminal_display(const terminal_display &) = delete;
    terminal_display &operator=(const terminal_display &) = delete;

    // Start ncurses for terminal type `term`, frames going to out_fd, on a
    // terminal of rows x columns. With utf8 false, the line-drawing set and
    // plain characters stand in for glyphs the locale cannot write.
    bool open(const char *term, int out_fd, int rows, int columns, bool utf8);
    bool is_open() const { return screen_ != nullptr; }
    // Leave the full-screen display for good (alternate screen off, cursor
    // and attributes back to normal).
    void close();
    // Leave it for a while: the normal screen shows until the next draw,
    // which rebuilds the display and repaints it whole.
    void leave();
    // The terminal was given back behind ncurses' back (a signal handler
    // wrote exit_text()): the display counts as left, writing nothing, and
    // the next draw rebuilds and repaints it whole.
    void given_back();
    bool left() const { return left_; }
    void resize(int rows, int columns);

    // Show the frame: the cells that changed, the cursor; one write.
    void draw(const terminal_frame &frame);

    terminal_colours colours() const { return colours_; }
    size_t last_write() const { return last_write_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // What leaves the full-screen display at once (for a signal handler):
    // attributes and cursor back to normal, the normal screen (or, on a
    // terminal without one, a cleared screen).
    const std::string &exit_text() const { return exit_text_; }
    // What wipes the line the cursor is on, the cursor put at its start.
    const std::string &erase_line_text() const { return erase_line_text_; }

  private:
    void setup_colours();
    void choose_cursor_style(const char *term);
    void show_cursor(int shape);
    void put_cell(int row, int column, uint8_t ch, uint8_t attr, bool blink);
    void place_cursor(const terminal_frame &frame);
    void draw_cells(const terminal_frame &frame);
    void draw_size_notice(const terminal_frame &frame);
    void forget_shown();
    void forward();
    void append(const std::string &text);

    screen *screen_ = nullptr;
    std::FILE *render_file_ = nullptr; // ncurses writes here (a memory file)
    std::FILE *input_file_ = nullptr;  // ncurses reads nothing; it needs one
    int render_fd_ = -1;
    int out_fd_ = -1;
    int rows_ = 0;
    int columns_ = 0;
    bool utf8_ = true;
    bool left_ = false;
    terminal_colours colours_ = terminal_colours::none;
    int cursor_shape_ = -1;
    bool restyle_cursor_ = false;
    std::string cursor_style_; // sets the cursor's shape (Ss or DECSCUSR); empty when none
    std::string cursor_reset_; // and the one that restores the user's style
    std::string exit_text_;
    std::string erase_line_text_;
    std::string clear_text_;      // clears a terminal that has no alternate screen at the end
    int notice_row_ = -1;         // where the notice of a too small terminal stands; -1 none
    std::vector<uint32_t> shown_; // what each terminal cell shows, to skip unchanged ones
    std::vector<char> buffer_;
    size_t last_write_ = 0;
};
