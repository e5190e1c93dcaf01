// The multi-line text editor: a framed rectangle showing lines of text
// separated by line feeds, with a cursor that moves by character, line,
// Home and End, insert and overwrite typing (the toolkit-wide insert_mode),
// Enter to split lines, Backspace and Delete that also join them, and a view
// that scrolls both ways. The text lives in a gap buffer. The view state is
// kept up to date key by key, so the editor never counts lines from the
// start of the text. No mouse handling and no selection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gapbuffer.h"
#include "widget.h"

class edit : public widget {
  public:
    uint16_t cursor_x = 0;    // cursor column inside the text area (0: first inside the frame)
    uint16_t cursor_y = 0;    // cursor row inside the text area
    uint16_t goal_column = 0; // line column (cursor_x + scroll_x) that Up and Down try to keep
    uint16_t cursor = 0;      // text position of the cursor
    uint16_t scroll_x = 0;    // leading columns of every line that are hidden
    uint16_t scroll_y = 0;    // line number of the first visible line
    uint16_t top = 0;         // text position where the first visible line starts
    uint16_t line_feeds = 0;  // the text has line_feeds + 1 lines
    gapbuffer text;

    edit(int16_t x, int16_t y, int16_t w, int16_t h);
    ~edit() override;

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    void focus() override;
    void blur() override;

    // Replace the whole text with length characters of text (line feeds
    // separate the lines) and put the cursor and the view at the start.
    // The text may be the edit's own (text.contents(), or a part of it).
    // 0, or -1 when the text is longer than 65,024 characters or no
    // storage can be had for it: the edit then keeps its text and view.
    // Nothing is redrawn; the owner redraws.
    int load(const char *text, size_t length);
    // The same for a NUL-terminated text; null or empty empties the edit.
    int set_text(const char *text);

    // Only while the field holds the focus: the cursor is the focused field's.
    void place_cursor();

  private:
    int16_t columns() const { return static_cast<int16_t>(w - 2); }
    int16_t rows() const { return static_cast<int16_t>(h - 2); }
    uint16_t line_start(uint16_t pos) const;
    uint16_t line_after(uint16_t pos) const;
    bool advance_column();
    bool walk_to_goal();
    bool row_down();

    bool type_char(char c);
    bool enter();
    bool backspace();
    bool join_with_previous_line();
    bool delete_at_cursor();
    bool left();
    bool right();
    bool home();
    bool end();
    bool down();
    bool up();
};
