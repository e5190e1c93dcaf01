// One-line text fields.
#include "entry.h"

#include <cstdlib>
#include <cstring>

#include "draw.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

// Edits one line of text kept as a counted, unterminated character array on the heap. Keys pass
// through a per-character filter, change the array at cursor, and then repaint the field or just
// move the hardware cursor. Three positions describe the view, and the movement code keeps cursor
// equal to first_visible plus cursor_column. The insert or overwrite mode is one global flag, so
// toggling it in one field changes it for the others and for the multi-line editor.
bool insert_mode = false;

void entry_cursor_shape() {
    if (insert_mode)
        cursor_underline();
    else
        cursor_block();
}

namespace {

enum : uint8_t {
    ASCII_BACKSPACE = 8,
    ASCII_FIRST_PRINTABLE = 32,
    ASCII_LAST_PRINTABLE = 126,
    CP437_FIRST_LETTER = 128,
    CP437_LAST_PRINTABLE = 254,
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Plain ASCII classes, whatever locale the host runs in.
bool filter_accepts(uint8_t filter, char c) {
    // The test sees one character and not its place in the text, so '-' passes the integer filter
    // at any position. Letters above 127 are printable but fail the alphabetic filter.
    switch (filter) {
    case ENTRY_FILTER_ALPHA:
        return is_letter(c);
    case ENTRY_FILTER_DIGIT:
        return is_digit(c);
    case ENTRY_FILTER_INTEGER:
        return is_digit(c) || c == '-';
    case ENTRY_FILTER_REAL:
        return is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
    default:
        return true;
    }
}

} // namespace

// Codes below 32, 127 and 255 are refused, which leaves Backspace and Enter to be handled as
// commands by the callers.
bool entry_printable(uint8_t ascii) {
    return (ascii >= ASCII_FIRST_PRINTABLE && ascii <= ASCII_LAST_PRINTABLE) ||
           (ascii >= CP437_FIRST_LETTER && ascii <= CP437_LAST_PRINTABLE);
}

entry::entry(int16_t x, int16_t y, int16_t w, int16_t h) : widget(x, y, w, h) {
    grow(1);
}

entry::~entry() {
    std::free(buffer);
}

// Room for `more` characters beyond the current length: twice what is
// needed, at least the minimum, never past what 16 bits can count.
void entry::grow(uint32_t more) {
    // The sum is done in 32 bits so that it cannot wrap. A full buffer of 100 characters asked for
    // one more needs 101 and doubles to 202, unless the minimum is larger.
    uint32_t need = length + more;
    if (need > 0xFFFF || capacity >= need)
        return;
    uint32_t new_capacity = 2 * need;
    if (new_capacity < ENTRY_MIN_CAPACITY)
        new_capacity = ENTRY_MIN_CAPACITY;
    // A need of 32767 still doubles to 65534, while 32768 would give 65536 and leaves the buffer
    // as it was.
    if (new_capacity > 0xFFFF)
        return;
    // The result goes to a separate pointer because a failed realloc leaves the old block alive.
    // Failure is not reported, so callers compare capacity with length before they write.
    char *grown = static_cast<char *>(std::realloc(buffer, new_capacity));
    if (grown == nullptr)
        return;
    buffer = grown;
    capacity = static_cast<uint16_t>(new_capacity);
}

void entry::set_text(const char *text) {
    cursor_column = 0;
    first_visible = 0;
    cursor = 0;
    if (text == nullptr || text[0] == '\0') {
        length = 0;
        return;
    }
    std::size_t n = std::strlen(text);
    // A length of 0xFFFF or more is turned into a request that grow refuses, and the text is then
    // cut to the capacity already there.
    grow(n < 0xFFFF ? static_cast<uint32_t>(n + 1) : 0x10000);
    if (n > capacity)
        n = capacity;
    if (n != 0)
        std::memcpy(buffer, text, n);
    length = static_cast<uint16_t>(n);
}

// Drawing, scrolling and cursor placement all take their geometry from here, so they agree on the
// width and the row.
void entry::text_area(rect &area) {
    area = {x, y, w, h};
}

void entry::draw() {
    rect r;
    text_area(r);
    uint8_t fg = skin_window.text_foreground;
    uint8_t bg = skin_window.text_background;
    draw_fill(r.x, r.y, r.w, r.h, 0, fg, bg);
    if (length != 0) {
        // The part from first_visible on is shown, cut to the width: 30 characters with
        // first_visible 12 leave 18, of which a field 10 wide draws 10.
        int32_t n = length - first_visible;
        if (n > r.w)
            n = r.w;
        if (n > 0)
            draw_text(r.x, static_cast<int16_t>(r.y + r.h / 2), buffer + first_visible,
                      static_cast<int16_t>(n), fg, bg);
    }
    if (damage & DAMAGE_MOVED)
        place_cursor();
}

void entry::place_cursor() {
    if (!holds_focus())
        return;
    rect r;
    text_area(r);
    int16_t column, row;
    screen_position(column, row);
    // Here r.x - x is the offset of the text area inside the widget, added to the widget's screen
    // position. The row is the middle one, as in draw.
    cursor_move(static_cast<int16_t>(column + r.x - x + cursor_column),
                static_cast<int16_t>(row + r.y - y + r.h / 2));
}

bool entry::move_right() {
    if (cursor == length)
        return false;
    rect r;
    text_area(r);
    bool scrolled = false;
    // In the last column the text scrolls and the cursor stays put; either way cursor_column plus
    // first_visible grows by one, matching cursor.
    if (cursor_column < r.w - 1 && cursor_column < length) {
        ++cursor_column;
    } else {
        ++first_visible;
        scrolled = true;
    }
    ++cursor;
    return scrolled;
}

bool entry::move_left() {
    bool scrolled = false;
    if (cursor_column == 0 && first_visible != 0) {
        --first_visible;
        scrolled = true;
    } else if (cursor_column != 0) {
        --cursor_column;
    }
    if (cursor != 0)
        --cursor;
    return scrolled;
}

void entry::insert_char(char c) {
    if (capacity <= length)
        return; // no room: the character is dropped
    // The tail moves up one place, overlapping itself, hence memmove. The length must grow before
    // move_right, which refuses to step past it.
    std::memmove(buffer + cursor + 1, buffer + cursor, length - cursor);
    buffer[cursor] = c;
    ++length;
    move_right();
}

void entry::overwrite_char(char c) {
    if (cursor < length)
        buffer[cursor] = c;
    else if (capacity > length)
        buffer[length++] = c;
    move_right();
}

void entry::delete_at_cursor() {
    // Needs cursor < length: at the end of the text the byte count would go below zero and become
    // a huge size.
    std::memmove(buffer + cursor, buffer + cursor + 1, length - cursor - 1);
    --length;
}

// Every key answers 0, so typing never ends a modal loop; Escape belongs to
// the loop itself and Enter does nothing here.
uint8_t entry::key_event(const struct key_event &key) {
    if (!editable)
        return RESULT_IGNORED;
    uint16_t column_before = cursor_column;
    if (entry_printable(key.ascii)) {
        grow(1);
        char c = static_cast<char>(key.ascii);
        if (filter_accepts(filter, c)) {
            if (insert_mode)
                insert_char(c);
            else
                overwrite_char(c);
        }
        wm_redraw(this);
    } else if (key.ascii == ASCII_BACKSPACE && cursor > 0) {
        // Stepping left first puts the cursor on the character to remove, which also meets the
        // precondition of delete_at_cursor.
        move_left();
        delete_at_cursor();
        wm_redraw(this);
    } else if (key.scan == SCAN_DELETE && length > 0 && cursor < length) {
        delete_at_cursor();
        wm_redraw(this);
    } else if (key.scan == SCAN_RIGHT) {
        if (move_right())
            wm_redraw(this);
    } else if (key.scan == SCAN_LEFT) {
        if (move_left())
            wm_redraw(this);
    } else if (key.scan == SCAN_INSERT) {
        insert_mode = !insert_mode;
        entry_cursor_shape();
    }
    // After a scroll the column is unchanged and the hardware cursor is already in the right cell.
    if (cursor_column != column_before)
        place_cursor();
    return RESULT_IGNORED;
}

void entry::focus() {
    if (editable)
        entry_cursor_shape();
    else
        cursor_hide();
    place_cursor();
}

void entry::blur() {
    cursor_hide();
}
