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
    bool cursor_on_screen(const terminal_frame &frame) const;
    std::string restyle_text();
    void place_cursor(const terminal_frame &frame);
    void draw_cells(const terminal_frame &frame);
    void draw_size_notice(const terminal_frame &frame);
    void forget_shown();
    void forward(const std::string &tail = std::string(), bool keep_colours = false);
    void choose_direct_frames();
    void draw_direct(const terminal_frame &frame);
    void set_direct_colours(std::string &out, uint8_t attr);
    void place_direct_cursor(const terminal_frame &frame, std::string &out);
    size_t take_written();
    void append(const std::string &text);
    void reset_kept_colours();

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
    // Colours stay set between frames: ncurses ends each frame by going
    // back to its normal attributes (normal_text_), which the next frame
    // undoes at once by setting its own colours. Where every cell is drawn
    // in colours alone (sixteen colours, no blinking, glyphs written as they
    // are) that ending is not sent, and the terminal keeps the last colours
    // until the display is left. zero_pair_ stands in for the colour pair 0,
    // which ncurses takes for the normal attributes.
    std::string normal_text_;
    short zero_pair_ = 0;
    bool colours_kept_ = false;
    // Frames the display writes itself, past ncurses, where every cell is
    // drawn in colours alone and the terminal allows it (direct_): ncurses
    // draws the first frame and the one after a resize (ncurses_next_), and
    // after direct frames (ncurses_behind_) the next frame it draws repaints
    // the whole screen, its own picture of it being out of date.
    bool direct_ = false;
    bool ncurses_next_ = true;
    bool ncurses_behind_ = false;
    int direct_foreground_ = -1;               // the terminal's colours now; -1 not known
    int cursor_row_ = -1, cursor_column_ = -1; // where a direct frame left the cursor
    int direct_background_ = -1;
    std::string move_text_, column_text_, foreground_text_, background_text_, erase_text_;
    std::string frame_text_;
    std::string erase_line_text_;
    std::string clear_text_;      // clears a terminal that has no alternate screen at the end
    int notice_row_ = -1;         // where the notice of a too small terminal stands; -1 none
    std::vector<uint32_t> shown_; // what each terminal cell shows, to skip unchanged ones
    std::vector<char> buffer_;
    size_t last_write_ = 0;
};
