// A one-line text field: a growable buffer shown through a one-row view
// that scrolls sideways to keep the insertion point visible. Printable
// characters are typed in insert or overwrite mode, Backspace and Delete delete,
// Left and Right move, and a filter may restrict the characters.
#pragma once

#include <cstdint>

#include "rect.h"
#include "widget.h"

// A control's callback: (the control, its user_data).
using control_callback = void (*)(widget *sender, void *user_data);

enum : uint8_t {
    ENTRY_FILTER_ANY = 0,
    ENTRY_FILTER_ALPHA = 1,   // letters
    ENTRY_FILTER_DIGIT = 2,   // decimal digits
    ENTRY_FILTER_INTEGER = 3, // digits and '-'
    ENTRY_FILTER_REAL = 4,    // digits, '.', 'e', 'E', '-', '+'
};

enum : uint16_t {
    ENTRY_MIN_CAPACITY = 128,
};

// Insert (true) or overwrite (false, the mode at start) for every text
// field of the toolkit; only the Insert key changes it.
extern bool insert_mode;

// The hardware cursor shape for insert_mode: underline when inserting,
// block when overwriting.
void entry_cursor_shape();

// A character the text fields type: printable ASCII and the code page 437
// characters 128 to 254 (accented letters, as a national keyboard gives
// them). 255, a blank that reads as a space, and the control codes are not.
bool entry_printable(uint8_t ascii);

class entry : public widget {
  public:
    uint8_t filter = ENTRY_FILTER_ANY;
    uint16_t cursor_column = 0; // insertion point's column inside the text area
    uint16_t first_visible = 0; // index of the first character shown
    uint16_t cursor = 0;        // insertion point, 0 .. length
    uint16_t length = 0;
    uint16_t capacity = 0;
    char *buffer = nullptr; // owned; not NUL-terminated
    bool editable = true;   // keys are processed only when set
    // Change notification for classes built on the entry; the entry itself
    // never calls it.
    control_callback callback = nullptr;

    entry(int16_t x, int16_t y, int16_t w, int16_t h);
    ~entry() override;
    entry(const entry &) = delete;
    entry &operator=(const entry &) = delete;

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    void focus() override;
    void blur() override;
    // Where the text is shown, in the widget's own coordinates.
    virtual void text_area(rect &area);

    // Replaces the text (null or empty: none) and puts the insertion point
    // and the view at the start; nothing is redrawn.
    void set_text(const char *text);

    // Ensure room for more characters; the buffer is left as it is when it
    // cannot grow.
    void grow(uint32_t more);
    bool move_right(); // true when the view scrolled
    bool move_left();  // true when the view scrolled
    // Only while the field holds the focus: the cursor is the focused field's.
    void place_cursor();

  private:
    void insert_char(char c);
    void overwrite_char(char c);
    void delete_at_cursor();
};
