#include "platform/terminal_display.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <curses.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace {

constexpr uint32_t NOTHING_SHOWN = 0xFFFFFFFF;

// CGA colour order (blue 1, red 4) to ANSI order (red 1, blue 4).
short ansi_colour(uint8_t cga, bool bright) {
    static const short order[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<short>(order[cga & 7] + (bright && (cga & 8) ? 8 : 0));
}

std::string capability(const char *name) {
    char *value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char *>(-1)) {
        return {};
    }
    return value;
}

// Terminal families known to take DECSCUSR (CSI n SP q) for the cursor's
// shape, whether or not their terminfo entry says so.
bool takes_cursor_style(const char *term) {
    for (const char *family : {"xterm", "tmux", "screen"}) {
        if (std::strncmp(term, family, std::strlen(family)) == 0) {
            return true;
        }
    }
    return false;
}

// The line-drawing set's stand-in for a glyph, when the locale cannot write
// it; 0 when there is none.
chtype line_drawing(uint8_t ch) {
    switch (ch) {
    case 0xB3:
    case 0xBA:
        return ACS_VLINE;
    case 0xC4:
    case 0xCD:
        return ACS_HLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
        return ACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
        return ACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
        return ACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
        return ACS_LRCORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
        return ACS_LTEE;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
        return ACS_RTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
        return ACS_TTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
        return ACS_BTEE;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
        return ACS_PLUS;
    case 0xB0:
    case 0xB1:
    case 0xB2:
        return ACS_CKBOARD;
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
        return ACS_BLOCK;
    case 0x18:
    case 0x1E:
        return ACS_UARROW;
    case 0x19:
    case 0x1F:
        return ACS_DARROW;
    case 0x1A:
    case 0x10:
        return ACS_RARROW;
    case 0x1B:
    case 0x11:
        return ACS_LARROW;
    case 0x07:
    case 0xF9:
    case 0xFA:
    case 0xFE:
        return ACS_BULLET;
    case 0x04:
        return ACS_DIAMOND;
    case 0xF8:
        return ACS_DEGREE;
    case 0xF1:
        return ACS_PLMINUS;
    case 0xF2:
        return ACS_GEQUAL;
    case 0xF3:
        return ACS_LEQUAL;
    case 0xE3:
        return ACS_PI;
    case 0x9C:
        return ACS_STERLING;
    default:
        return 0;
    }
}

bool locale_writes(wchar_t wc) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, wc, &state) != static_cast<size_t>(-1);
}

// ncurses learns the size from the environment, as it cannot ask the memory
// file: it must start with the right one, or it sets the scrolling region to
// the wrong lines. The environment is put back, so commands run later see
// the user's own.
SCREEN *newterm_sized(const char *term, std::FILE *out, std::FILE *in, int rows, int columns) {
    const char *names[] = {"LINES", "COLUMNS"};
    std::string saved[2];
    bool was_set[2];
    for (int i = 0; i < 2; ++i) {
        const char *value = std::getenv(names[i]);
        was_set[i] = value != nullptr;
        saved[i] = value ? value : "";
    }
    setenv("LINES", std::to_string(rows > 0 ? rows : 25).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns > 0 ? columns : 80).c_str(), 1);
    SCREEN *screen = newterm(term, out, in);
    for (int i = 0; i < 2; ++i) {
        if (was_set[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
    return screen;
}

} // namespace

bool terminal_display::open(const char *term, int out_fd, int rows, int columns, bool utf8) {
    close();
    render_fd_ = memfd_create("terminal-frame", MFD_CLOEXEC);
    if (render_fd_ < 0) {
        return false;
    }
    // Each frame is written from the start of the file and taken out up to
    // where its writing ended; the file is never cut, so the page it holds
    // is not given back and taken again for every frame.
    render_file_ = fdopen(render_fd_, "w");
    input_file_ = std::fopen("/dev/null", "re"); // not inherited by commands
    if (render_file_ == nullptr || input_file_ == nullptr) {
        close();
        return false;
    }
    screen_ = newterm_sized(term, render_file_, input_file_, rows, columns);
    if (screen_ == nullptr) {
        close();
        return false;
    }
    set_term(screen_);
    out_fd_ = out_fd;
    utf8_ = utf8;
    left_ = false;
    typeahead(-1); // the input side is ours: never cut a frame short for it
    raw();
    noecho();
    nonl();
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    setup_colours();
    choose_cursor_style(term);
    // Without an alternate screen the last frame would stay on the user's
    // screen: it is cleared at the end instead.
    clear_text_ = capability("smcup").empty() ? capability("clear") : "";
    exit_text_ = cursor_reset_ + capability("sgr0") + capability("cnorm") + capability("rmcup") +
                 clear_text_;
    erase_line_text_ = capability("el").empty() ? "" : capability("cr") + capability("el");
    choose_direct_frames();
    cursor_shape_ = -1;
    resize(rows, columns);
    return true;
}

// Frames drawn in colours alone are written by the display itself where the
// terminal takes glyphs as they are and addresses its cells directly, and
// where writing its last cell cannot scroll it.
void terminal_display::choose_direct_frames() {
    move_text_ = capability("cup");
    column_text_ = capability("hpa");
    foreground_text_ = capability("setaf");
    background_text_ = capability("setab");
    erase_text_ = tigetflag("bce") == 1 ? capability("ech") : "";
    bool last_cell_safe = tigetflag("am") != 1 || tigetflag("xenl") == 1;
    direct_ = zero_pair_ != 0 && last_cell_safe && !move_text_.empty() &&
              !foreground_text_.empty() && !background_text_.empty();
    ncurses_next_ = true;
    ncurses_behind_ = false;
}

// The families known to take DECSCUSR get it whatever their terminfo entry
// says, with 0 (the terminal's default, which is the user's own style) to
// undo it: the entries' reset (Se) sets a steady block instead. Others use
// their own style string (Ss, undone by Se) if they have one; with neither,
// only the visibility levels remain.
void terminal_display::choose_cursor_style(const char *term) {
    if (takes_cursor_style(term)) {
        cursor_style_ = "\x1b[%p1%d q";
        cursor_reset_ = "\x1b[0 q";
        return;
    }
    cursor_style_ = capability("Ss");
    cursor_reset_ = cursor_style_.empty() ? "" : capability("Se");
}

void terminal_display::setup_colours() {
    colours_ = terminal_colours::none;
    zero_pair_ = 0;
    normal_text_.clear();
    colours_kept_ = false;
    if (!has_colors() || start_color() == ERR) {
        return;
    }
    // Pair 0 is black on black like every other pair, not the terminal's default.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
        colours_ = terminal_colours::sixteen;
        for (int pair = 1; pair < 256; ++pair) {
            init_pair(static_cast<short>(pair), ansi_colour(static_cast<uint8_t>(pair & 15), true),
                      ansi_colour(static_cast<uint8_t>(pair >> 4), true));
        }
        if (COLOR_PAIRS > 256 && utf8_ && init_pair(256, COLOR_BLACK, COLOR_BLACK) == OK) {
            zero_pair_ = 256;
            std::string setaf = capability("setaf"), setab = capability("setab");
            normal_text_ = capability("sgr0") + capability("op");
            if (!setaf.empty() && !setab.empty()) {
                normal_text_ += tiparm(setaf.c_str(), COLOR_BLACK);
                normal_text_ += tiparm(setab.c_str(), COLOR_BLACK);
            }
        }
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        colours_ = terminal_colours::eight;
        for (int pair = 1; pair < 64; ++pair) {
            init_pair(static_cast<short>(pair), ansi_colour(static_cast<uint8_t>(pair & 7), false),
                      ansi_colour(static_cast<uint8_t>(pair >> 3), false));
        }
    }
}

void terminal_display::close() {
    if (screen_ != nullptr) {
        set_term(screen_);
        bool shown = !left_;
        if (shown) {
            append(cursor_reset_);
            reset_kept_colours();
        }
        if (!isendwin()) {
            endwin();
        }
        if (shown) {
            append(clear_text_);
        }
        forward();
        delscreen(screen_);
        screen_ = nullptr;
    }
    if (render_file_ != nullptr) {
        std::fclose(render_file_); // closes render_fd_ too
    } else if (render_fd_ >= 0) {
        ::close(render_fd_);
    }
    if (input_file_ != nullptr) {
        std::fclose(input_file_);
    }
    render_file_ = nullptr;
    input_file_ = nullptr;
    render_fd_ = -1;
    shown_.clear();
}

void terminal_display::leave() {
    if (screen_ == nullptr || left_) {
        return;
    }
    append(cursor_reset_);
    reset_kept_colours();
    endwin();
    forward();
    left_ = true;
    cursor_shape_ = -1;
}

// The terminal back to the attributes ncurses takes it to be in, where the
// last frame's colours were kept: before the display is left, and before
// anything is erased in the colours the terminal has at the time.
void terminal_display::reset_kept_colours() {
    if (colours_kept_) {
        append(normal_text_);
        colours_kept_ = false;
    }
    direct_foreground_ = direct_background_ = -1;
}

void terminal_display::given_back() {
    if (screen_ == nullptr || left_) {
        return;
    }
    set_term(screen_);
    endwin();
    std::fflush(render_file_);
    lseek(render_fd_, 0, SEEK_SET); // what the handler sent already
    colours_kept_ = false;          // its text put the attributes back to normal
    left_ = true;
    cursor_shape_ = -1;
}

void terminal_display::resize(int rows, int columns) {
    if (screen_ == nullptr || rows <= 0 || columns <= 0) {
        return;
    }
    rows_ = rows;
    columns_ = columns;
    reset_kept_colours(); // the cells outside the screen are written in the normal ones
    ncurses_next_ = true; // which ncurses clears, as it does the rest of a larger terminal
    resizeterm(rows, columns);
    werase(stdscr);
    // Every line is rewritten in place: no clearing of the whole screen first.
    redrawwin(stdscr);
    forget_shown();
}

void terminal_display::forget_shown() {
    shown_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), NOTHING_SHOWN);
    notice_row_ = -1; // the whole terminal is written afresh
}

void terminal_display::put_cell(int row, int column, uint8_t ch, uint8_t attr, bool blink) {
    uint8_t fg = attr & 0x0F;
    uint8_t bg = attr >> 4;
    attr_t attrs = A_NORMAL;
    if (blink) {
        if (bg & 8) {
            attrs |= A_BLINK;
        }
        bg &= 7;
    }
    short pair = 0;
    switch (colours_) {
    case terminal_colours::sixteen:
        pair = static_cast<short>(fg + 16 * bg);
        if (pair == 0 && zero_pair_ != 0) {
            pair = zero_pair_;
        }
        break;
    case terminal_colours::eight:
        if (fg & 8) {
            attrs |= A_BOLD;
        }
        pair = static_cast<short>((fg & 7) + 8 * (bg & 7));
        break;
    case terminal_colours::none:
        if (fg & 8) {
            attrs |= A_BOLD;
        }
        if ((bg & 7) != 0 && (fg & 7) == 0) {
            attrs |= A_REVERSE;
        }
        break;
    }
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), 0};
    if (!utf8_ && !locale_writes(glyph[0])) {
        chtype stand_in = line_drawing(ch);
        chtype shown = stand_in != 0 ? stand_in : static_cast<chtype>('?');
        mvwaddch(stdscr, row, column, shown | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
        return;
    }
    cchar_t cell;
    setcchar(&cell, glyph, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &cell);
}

// Level 1 (cnorm) shows the cursor on every terminal; level 2 (cvvis) does
// not on all of them (tmux and screen only make a shown cursor stand out),
// so the cursor is shown first and then given its shape.
void terminal_display::show_cursor(int shape) {
    if (shape == 0) {
        curs_set(0);
        return;
    }
    curs_set(1);
    if (!cursor_style_.empty()) {
        restyle_cursor_ = true;
    } else if (shape == 2) {
        curs_set(2); // without a shape sequence the very visible cursor is the nearest to a block
    }
}

// Is the frame's cursor on a cell of the screen that the terminal shows?
bool terminal_display::cursor_on_screen(const terminal_frame &frame) const {
    return frame.cursor_row >= 0 && frame.cursor_row < frame.rows && frame.cursor_row < rows_ &&
           frame.cursor_column >= 0 && frame.cursor_column < frame.columns &&
           frame.cursor_column < columns_;
}

// What gives the cursor its shape once more where ncurses showed it anew
// (and reset it), "" where nothing is due.
std::string terminal_display::restyle_text() {
    if (!restyle_cursor_) {
        return "";
    }
    restyle_cursor_ = false;
    return tiparm(cursor_style_.c_str(), cursor_shape_ == 2 ? 2 : 4); // steady block, underline
}

void terminal_display::place_cursor(const terminal_frame &frame) {
    bool on_screen = cursor_on_screen(frame) && frame.cursor_row != notice_row_;
    int shape = on_screen ? frame.cursor_shape : 0;
    if (shape != cursor_shape_) {
        cursor_shape_ = shape;
        show_cursor(shape);
    }
    leaveok(stdscr, shape == 0 ? TRUE : FALSE);
    if (shape != 0) {
        wmove(stdscr, frame.cursor_row, frame.cursor_column);
    }
}

void terminal_display::draw(const terminal_frame &frame) {
    if (screen_ == nullptr) {
        return;
    }
    set_term(screen_);
    bool small = rows_ < frame.rows || columns_ < frame.columns;
    if (direct_ && !left_ && !ncurses_next_ && !small && !frame.blink) {
        draw_direct(frame);
        return;
    }
    ncurses_next_ = false;
    if (ncurses_behind_) {
        // Frames written directly went past ncurses: it repaints the whole
        // screen from the cells as they are now.
        reset_kept_colours();
        forget_shown();
        clearok(curscr, TRUE);
        ncurses_behind_ = false;
    }
    if (left_) {
        doupdate(); // back from the normal screen: ncurses rebuilds and repaints it whole
        left_ = false;
    }
    // Below the screen where the terminal has room, else on its last row.
    int notice_row = !small ? -1 : rows_ > frame.rows ? frame.rows : rows_ - 1;
    if (notice_row != notice_row_ && notice_row_ >= 0) {
        // The screen's size changed under the notice: its row is drawn afresh.
        reset_kept_colours(); // what is erased takes the normal colours
        wmove(stdscr, notice_row_, 0);
        wclrtoeol(stdscr);
        std::fill_n(shown_.begin() + static_cast<ptrdiff_t>(notice_row_) * columns_, columns_,
                    NOTHING_SHOWN);
    }
    notice_row_ = notice_row;
    draw_cells(frame);
    if (small) {
        draw_size_notice(frame);
    }
    place_cursor(frame);
    wnoutrefresh(stdscr);
    doupdate();
    // A frame drawn in colours alone keeps them rather than going back to normal.
    bool keep = zero_pair_ != 0 && !frame.blink && !normal_text_.empty();
    forward(restyle_text(), keep);
    direct_foreground_ = direct_background_ = -1; // as ncurses left them
    cursor_row_ = frame.cursor_row;
    cursor_column_ = frame.cursor_column;
}

namespace {

// Blanks erased in one step rather than written, from this many on (the
// step and the move after it cost about as much as this many blanks).
constexpr int ERASE_LEAST = 8;

bool pointer_on(const terminal_frame &frame, int row, int column) {
    return frame.pointer && row == frame.pointer_row && column == frame.pointer_column;
}

} // namespace

// The changed cells written straight to the terminal: the cursor moved
// where the next changed cell is not the next one written, the colours set
// where they change, a run of blanks erased in its colours where the
// terminal does that, and the hardware cursor last.
void terminal_display::draw_direct(const terminal_frame &frame) {
    std::string &out = frame_text_;
    out.clear();
    int rows = frame.rows < rows_ ? frame.rows : rows_;
    int columns = frame.columns < columns_ ? frame.columns : columns_;
    int at_row = -1, at_column = -1; // where the terminal's cursor is; -1 not known
    for (int row = 0; row < rows; ++row) {
        const uint8_t *cells = frame.cells + static_cast<size_t>(row) * frame.columns * 2;
        uint32_t *shown = shown_.data() + static_cast<size_t>(row) * columns_;
        for (int column = 0; column < columns; ++column) {
            uint8_t ch = cells[column * 2];
            uint8_t attr = cells[column * 2 + 1];
            if (pointer_on(frame, row, column)) {
                attr ^= 0x77; // the pointer inverts the cell it is on
            }
            uint32_t look = ch | (attr << 8);
            if (shown[column] == look) {
                continue;
            }
            if (row != at_row || column != at_column) {
                bool same_row = row == at_row && !column_text_.empty();
                out += same_row ? tiparm(column_text_.c_str(), column)
                                : tiparm(move_text_.c_str(), row, column);
                at_row = row;
                at_column = column;
            }
            set_direct_colours(out, attr);
            char32_t glyph = cp437_to_unicode(ch);
            int run = 1;
            if (glyph == ' ' && !erase_text_.empty()) {
                while (column + run < columns && cells[(column + run) * 2 + 1] == attr &&
                       cp437_to_unicode(cells[(column + run) * 2]) == ' ' &&
                       !pointer_on(frame, row, column + run)) {
                    ++run;
                }
            }
            if (run >= ERASE_LEAST) {
                out += tiparm(erase_text_.c_str(), run); // the cursor stays where it is
                for (int k = 0; k < run; ++k) {
                    shown[column + k] = cells[(column + k) * 2] | (attr << 8);
                }
                column += run - 1;
                continue;
            }
            shown[column] = look;
            cp437_append_utf8(out, &ch, 1);
            // After the last column the terminal holds the wrap: the next
            // cell is addressed again.
            bool one_cell = glyph < 0x80 || wcwidth(static_cast<wchar_t>(glyph)) == 1;
            at_column = one_cell && column + 1 < columns_ ? column + 1 : -1;
        }
    }
    if (!out.empty()) {
        colours_kept_ = true; // the terminal has the frame's colours, not the normal ones
        ncurses_behind_ = true;
    }
    place_direct_cursor(frame, out);
    last_write_ = out.size();
    if (!out.empty()) {
        terminal_write_all(out_fd_, out.data(), out.size());
    }
}

void terminal_display::set_direct_colours(std::string &out, uint8_t attr) {
    int foreground = ansi_colour(static_cast<uint8_t>(attr & 15), true);
    int background = ansi_colour(static_cast<uint8_t>(attr >> 4), true);
    if (foreground != direct_foreground_) {
        out += tiparm(foreground_text_.c_str(), foreground);
        direct_foreground_ = foreground;
    }
    if (background != direct_background_) {
        out += tiparm(background_text_.c_str(), background);
        direct_background_ = background;
    }
}

// The hardware cursor as place_cursor sets it for ncurses: a change of its
// shape goes through ncurses (which keeps its own account of it), its place
// is addressed directly when it shows.
void terminal_display::place_direct_cursor(const terminal_frame &frame, std::string &out) {
    int shape = cursor_on_screen(frame) ? frame.cursor_shape : 0;
    bool moved =
        !out.empty() || frame.cursor_row != cursor_row_ || frame.cursor_column != cursor_column_;
    if (shape != cursor_shape_) {
        cursor_shape_ = shape;
        show_cursor(shape);
        size_t shown = take_written();
        out.insert(0, buffer_.data(), shown);
        moved = true;
    }
    if (shape != 0 && moved) {
        out += tiparm(move_text_.c_str(), frame.cursor_row, frame.cursor_column);
        wmove(stdscr, frame.cursor_row, frame.cursor_column);
    }
    cursor_row_ = frame.cursor_row;
    cursor_column_ = frame.cursor_column;
    out += restyle_text();
}

// What ncurses has written into the memory file since it was last taken
// out, into buffer_ from its start; its length.
size_t terminal_display::take_written() {
    std::fflush(render_file_);
    off_t end = lseek(render_fd_, 0, SEEK_CUR);
    size_t size = end > 0 ? static_cast<size_t>(end) : 0;
    buffer_.resize(size);
    ssize_t got = size > 0 ? pread(render_fd_, buffer_.data(), size, 0) : 0;
    if (size > 0 && lseek(render_fd_, 0, SEEK_SET) != 0) {
        got = -1;
    }
    return got > 0 ? static_cast<size_t>(got) : 0;
}

void terminal_display::draw_cells(const terminal_frame &frame) {
    int rows = frame.rows < rows_ ? frame.rows : rows_;
    int columns = frame.columns < columns_ ? frame.columns : columns_;
    for (int row = 0; row < rows; ++row) {
        if (row == notice_row_) {
            continue;
        }
        const uint8_t *cells = frame.cells + static_cast<size_t>(row) * frame.columns * 2;
        uint32_t *shown = shown_.data() + static_cast<size_t>(row) * columns_;
        for (int column = 0; column < columns; ++column) {
            uint8_t ch = cells[column * 2];
            uint8_t attr = cells[column * 2 + 1];
            if (pointer_on(frame, row, column)) {
                attr ^= 0x77; // the pointer inverts the cell it is on
            }
            uint32_t look = ch | (attr << 8) | (frame.blink ? 0x10000u : 0u);
            if (shown[column] != look) {
                shown[column] = look;
                put_cell(row, column, ch, attr, frame.blink);
            }
        }
    }
}

// A terminal smaller than the screen shows its top-left part: one line
// says why, until the terminal is made large enough.
void terminal_display::draw_size_notice(const terminal_frame &frame) {
    constexpr uint8_t NOTICE_COLOURS = 0x4F; // bright white on red
    std::string text = " The terminal must be at least " + std::to_string(frame.columns) + "x" +
                       std::to_string(frame.rows) + ". ";
    uint32_t *shown = shown_.data() + static_cast<size_t>(notice_row_) * columns_;
    for (int column = 0; column < columns_; ++column) {
        uint8_t ch =
            column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column]) : ' ';
        uint32_t look = ch | (NOTICE_COLOURS << 8);
        if (shown[column] != look) {
            shown[column] = look;
            put_cell(notice_row_, column, ch, NOTICE_COLOURS, false);
        }
    }
}

// Terminal strings of our own go into the frame after what ncurses wrote.
void terminal_display::append(const std::string &text) {
    if (!text.empty()) {
        std::fputs(text.c_str(), render_file_);
        std::fflush(render_file_);
    }
}

// Take what ncurses wrote out of the memory file and send it in one write,
// with `tail` after it; with keep_colours, without the return to normal
// attributes that ends it.
void terminal_display::forward(const std::string &tail, bool keep_colours) {
    size_t size = take_written();
    size_t normal = normal_text_.size();
    if (keep_colours && normal > 0 && size >= normal &&
        std::memcmp(buffer_.data() + size - normal, normal_text_.data(), normal) == 0) {
        size -= normal;
        colours_kept_ = true;
    }
    buffer_.resize(size + tail.size());
    std::memcpy(buffer_.data() + size, tail.data(), tail.size());
    last_write_ = size + tail.size();
    if (last_write_ > 0) {
        terminal_write_all(out_fd_, buffer_.data(), last_write_);
    }
}

void terminal_write_all(int fd, const char *data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // the terminal is gone; the input side notices
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}
