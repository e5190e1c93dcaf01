// The multi-line text editor.
#include "edit.h"

#include <cstring>

#include "draw.h"
#include "entry.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

namespace {

enum : uint8_t {
    ASCII_BACKSPACE = 8,
    ASCII_ENTER = 13,
};

bool is_line_feed(const char *c) {
    return c != nullptr && *c == '\n';
}

uint16_t count_line_feeds(const char *text, size_t length) {
    uint16_t count = 0;
    const char *end = text + length;
    for (const char *p = text; p != end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (p == nullptr)
            break;
        ++count;
    }
    return count;
}

} // namespace

edit::edit(int16_t x, int16_t y, int16_t w, int16_t h) : widget(x, y, w, h) {
    text.init();
}

edit::~edit() {
    text.release();
}

int edit::load(const char *new_text, size_t length) {
    if (new_text == nullptr && length != 0)
        return -1;
    // Counted first: the text may be the edit's own, which the load moves.
    uint16_t feeds = count_line_feeds(new_text, length);
    if (text.assign(new_text, length) != 0)
        return -1;
    line_feeds = feeds;
    cursor_x = cursor_y = goal_column = cursor = 0;
    scroll_x = scroll_y = top = 0;
    return 0;
}

int edit::set_text(const char *new_text) {
    return load(new_text, new_text == nullptr ? 0 : std::strlen(new_text));
}

void edit::place_cursor() {
    if (!holds_focus())
        return;
    int16_t column, row;
    screen_position(column, row);
    cursor_move(static_cast<int16_t>(column + 1 + cursor_x),
                static_cast<int16_t>(row + 1 + cursor_y));
}

// Where the line holding pos starts: just after the line feed before it.
uint16_t edit::line_start(uint16_t pos) const {
    if (text.prev_line_feed(pos) == nullptr)
        return 0;
    return static_cast<uint16_t>(pos + 1);
}

// Where the line after the one holding pos starts; a text that ends with a
// line feed has an empty last line starting at its length.
uint16_t edit::line_after(uint16_t pos) const {
    if (text.next_line(pos) == nullptr)
        return text.length();
    return pos;
}

// One column to the right: the cursor moves while it stays inside the text
// area, else the view scrolls. True when it scrolled.
bool edit::advance_column() {
    if (cursor_x + 1 < columns()) {
        ++cursor_x;
        return false;
    }
    ++scroll_x;
    return true;
}

// From the start of a line (cursor_x and scroll_x 0), up to goal_column
// characters to the right, stopping on the line's line feed; on the last
// line of a text without a final line feed the walk stops on the last
// character. True when the view scrolled.
bool edit::walk_to_goal() {
    if (text.char_at(cursor) == nullptr || is_line_feed(text.char_at(cursor)))
        return false;
    bool scrolled = false;
    for (uint16_t steps = 0; steps < goal_column; ++steps) {
        const char *c = text.next(cursor);
        if (c == nullptr)
            break;
        scrolled |= advance_column();
        if (*c == '\n')
            break;
    }
    return scrolled;
}

// The cursor goes one row down, or on the last row the view goes one line
// down. True when the view scrolled.
bool edit::row_down() {
    if (cursor_y + 1 < rows()) {
        ++cursor_y;
        return false;
    }
    ++scroll_y;
    top = line_after(top);
    return true;
}

// Overwrite mode never overwrites a line feed: the character goes in before it.
bool edit::type_char(char c) {
    bool inserting = insert_mode || is_line_feed(text.char_at(cursor));
    int failed = inserting ? text.insert(cursor, c) : text.put(cursor, c);
    if (failed != 0)
        return false;
    ++cursor;
    advance_column();
    goal_column = static_cast<uint16_t>(cursor_x + scroll_x);
    return true;
}

bool edit::enter() {
    if (text.insert(cursor, '\n') != 0)
        return false;
    ++cursor;
    ++line_feeds;
    scroll_x = goal_column = cursor_x = 0;
    row_down();
    return true;
}

bool edit::backspace() {
    if (cursor == 0)
        return false;
    if (cursor_x == 0 && scroll_x == 0)
        return join_with_previous_line();
    text.erase_before(cursor);
    --cursor;
    if (cursor_x != 0)
        --cursor_x;
    else
        --scroll_x;
    goal_column = static_cast<uint16_t>(cursor_x + scroll_x);
    return true;
}

// Backspace at the start of a line: the cursor goes to the end of the
// previous line (the view following it up) and the line feed between the
// two is deleted.
bool edit::join_with_previous_line() {
    uint16_t start = static_cast<uint16_t>(cursor - 1);
    if (text.prev_line_feed(start) != nullptr) {
        ++start;
        if (cursor_y != 0) {
            --cursor_y;
        } else {
            --scroll_y;
            top = start;
        }
    } else {
        start = 0;
        cursor_y = scroll_y = top = 0;
    }
    cursor_x = 0;
    for (uint16_t pos = start; pos + 1 < cursor; ++pos)
        advance_column();
    --cursor;
    delete_at_cursor();
    goal_column = static_cast<uint16_t>(cursor_x + scroll_x);
    return true;
}

bool edit::delete_at_cursor() {
    if (is_line_feed(text.char_at(cursor)))
        --line_feeds;
    return text.erase_at(cursor) == 1;
}

// Left stops at the first column: it never moves to the previous line.
bool edit::left() {
    bool scrolled = false;
    if (cursor_x > 0) {
        --cursor_x;
        --cursor;
    } else if (scroll_x > 0) {
        --scroll_x;
        --cursor;
        scrolled = true;
    }
    goal_column = static_cast<uint16_t>(cursor_x + scroll_x);
    return scrolled;
}

// Right stops at the end of the line.
bool edit::right() {
    bool scrolled = false;
    const char *c = text.char_at(cursor);
    if (c != nullptr && *c != '\n') {
        ++cursor;
        scrolled = advance_column();
    }
    goal_column = static_cast<uint16_t>(cursor_x + scroll_x);
    return scrolled;
}

bool edit::home() {
    bool scrolled = scroll_x != 0;
    if (cursor_x != 0 || scroll_x != 0) {
        cursor = line_start(cursor);
        cursor_x = scroll_x = 0;
    }
    goal_column = 0;
    return scrolled;
}

bool edit::end() {
    uint16_t scroll_before = scroll_x;
    const char *c;
    while ((c = text.char_at(cursor)) != nullptr && *c != '\n') {
        ++cursor;
        advance_column();
    }
    goal_column = static_cast<uint16_t>(cursor_x + scroll_x);
    return scroll_x != scroll_before;
}

bool edit::down() {
    if (scroll_y + cursor_y >= line_feeds)
        return false; // already on the last line
    uint16_t scroll_before = scroll_x;
    bool scrolled = row_down();
    uint16_t pos = cursor;
    bool next_found = text.next_line(pos) != nullptr;
    cursor_x = scroll_x = 0;
    if (next_found) {
        cursor = pos;
        scrolled |= walk_to_goal();
    } else {
        cursor = text.length(); // the text ends with that line feed
    }
    return scrolled || scroll_x != scroll_before;
}

bool edit::up() {
    uint16_t pos = cursor;
    if (text.prev_line_feed(pos) == nullptr)
        return false; // already on the first line
    uint16_t scroll_before = scroll_x;
    bool scrolled = false;
    if (text.prev_line_feed(pos) != nullptr) {
        ++pos;
        if (cursor_y != 0) {
            --cursor_y;
        } else {
            --scroll_y;
            top = pos;
            scrolled = true;
        }
    } else {
        pos = 0;
        cursor_y = 0;
        if (scroll_y != 0) {
            scroll_y = top = 0;
            scrolled = true;
        }
    }
    cursor = pos;
    cursor_x = scroll_x = 0;
    scrolled |= walk_to_goal();
    return scrolled || scroll_x != scroll_before;
}

// Keys that change the text redraw the whole edit; cursor keys redraw only
// when the view scrolled and otherwise just move the hardware cursor. Every
// key answers 0, so typing never ends a modal loop.
uint8_t edit::key_event(const struct key_event &key) {
    uint16_t x_before = cursor_x, y_before = cursor_y;
    bool redraw = false;
    if (entry_printable(key.ascii)) {
        redraw = type_char(static_cast<char>(key.ascii));
    } else if (key.ascii == ASCII_ENTER) {
        redraw = enter();
    } else if (key.ascii == ASCII_BACKSPACE) {
        redraw = backspace();
    } else {
        switch (key.scan) {
        case SCAN_DELETE:
            redraw = delete_at_cursor();
            break;
        case SCAN_LEFT:
            redraw = left();
            break;
        case SCAN_RIGHT:
            redraw = right();
            break;
        case SCAN_HOME:
            redraw = home();
            break;
        case SCAN_END:
            redraw = end();
            break;
        case SCAN_DOWN:
            redraw = down();
            break;
        case SCAN_UP:
            redraw = up();
            break;
        case SCAN_INSERT:
            insert_mode = !insert_mode;
            entry_cursor_shape();
            break;
        default:
            break;
        }
    }
    if (redraw)
        wm_redraw(this);
    else if (cursor_x != x_before || cursor_y != y_before)
        place_cursor();
    return RESULT_IGNORED;
}

// Lines are drawn from top, one cell per character; the first scroll_x
// characters of every line are hidden, and what lies beyond the right edge
// is skipped up to the line's line feed.
void edit::draw() {
    // Inside a composed repaint the edit must not end it: only the drawing
    // that started the buffering shows it.
    bool starts_buffering = !screen_is_buffered();
    if (starts_buffering)
        screen_begin_buffered(true);
    uint8_t fg = skin_edit.foreground, bg = skin_edit.background;
    draw_fill(x, y, w, h, 0, fg, bg);
    draw_frame(rect{x, y, w, h}, skin_glyphs, fg, bg);
    origin_push();
    origin_translate(x, y);
    int16_t row = 0, column = 0;
    uint16_t hidden = scroll_x;
    uint16_t length = text.length();
    for (uint16_t pos = top; pos < length && row < rows(); ++pos) {
        char c = *text.char_at(pos);
        if (c == '\n') {
            ++row;
            column = 0;
            hidden = scroll_x;
        } else if (hidden != 0) {
            --hidden;
        } else if (column < columns()) {
            draw_hline(static_cast<int16_t>(1 + column), static_cast<int16_t>(1 + row),
                       static_cast<uint8_t>(c), 1, fg, bg);
            ++column;
        }
    }
    origin_pop();
    place_cursor();
    if (starts_buffering)
        screen_flush();
}

void edit::focus() {
    entry_cursor_shape();
    place_cursor();
}

void edit::blur() {
    cursor_hide();
}
