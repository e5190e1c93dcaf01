// The list box: a framed, vertically scrolling list of text entries with a
// highlighted cursor row, single or multiple selection, an optional title
// on the top frame line and a vertical scroll bar on the right frame column
// that shows only while the entries do not fit. Choosing an entry (Enter,
// Space, a click) returns result_code, so a list shown modally ends its
// loop when an entry is chosen.
#pragma once

#include <cstdint>

#include "ptr_array.h"
#include "scrollbar.h"
#include "valuator.h"
#include "widget.h"

enum : uint32_t {
    LISTBOX_GROWTH = 30,
    // Past this many entries add refuses (the pointer array's ceiling).
    LISTBOX_MAX_ENTRIES = 0x1000000,
    LISTBOX_WHEEL_ENTRIES = 3, // scrolled per notch of the mouse wheel
};

struct listbox_item {
    char *text; // in the entry's own block, right after it
    bool selected;
};

class listbox : public widget {
  public:
    bool report_all = false; // call back on every choice, changed or not
    bool multiple = false;   // choosing toggles an entry and leaves the others
    uint16_t cursor_row = 0; // highlight, counted from the first visible row
    ptr_array items;         // of listbox_item
    // Its value is the index of the first visible entry; same parent as the
    // list box, on its right frame column.
    scrollbar scroll_bar;
    char *title = nullptr; // owned; drawn on the top frame line
    uint8_t result_code = RESULT_HANDLED;
    control_callback callback = nullptr;

    listbox(int16_t x, int16_t y, int16_t w, int16_t h);
    ~listbox() override;
    listbox(const listbox &) = delete;
    listbox &operator=(const listbox &) = delete;

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;
    void move(int16_t x, int16_t y) override;
    void resize(int16_t w, int16_t h) override;
    void set_parent(widget *parent) override;

    // 0 when appended, -1 (and nothing stored) for a null or empty text, a
    // full list or no memory. The view goes back to the first entry.
    int add(const char *text);
    void remove(int index); // out of range: only the view goes back to the start
    void clear();
    const char *item_text(int index) const; // null out of range
    int selected() const;                   // first selected entry, or -1
    int next_selected(int index) const;     // first selected after index, or -1
    // Single selection clears the others (and the cursor row) first. No
    // redraw, no callback.
    void select(int index, bool on);
    void clear_selection(); // and the cursor row back to 0; no redraw
    // Selects (single) or toggles (multiple) the entry, redraws, and calls
    // back when its selection changed or report_all is set.
    void choose(int index);

    void set_title(const char *text); // a copy; null or empty: none
    int top() const;                  // index of the first visible entry
    int count() const { return static_cast<int>(items.count); }

  private:
    // Single selection keeps the index of its one selected entry (-1 for
    // none), so that a choice costs the same in a list of any length; a
    // choice in multiple selection leaves it unknown until the next walk.
    int chosen_index = -1;
    bool chosen_known = true;
    // What the last draw showed: the first visible entry and the cursor
    // row; a choice that leaves the view where it was repaints only the
    // rows it changed. shown_top is -1 when the rows on the screen are not
    // known to be the list's (nothing drawn yet, entries or the view changed).
    int shown_top = -1;
    uint16_t shown_cursor_row = 0;
    // Rows the next draw repaints alone, when rows_only is set.
    enum : int { CHANGED_ROWS = 4 };
    bool rows_only = false;
    int changed_rows[CHANGED_ROWS] = {};
    int changed_count = 0;

    listbox_item *item(int index) const;
    int first_selected_from(int index) const;
    int visible_rows() const { return h - 2; }
    int overflow() const;
    void update_scroll_bar();
    void forget_shown() { shown_top = -1; }
    void redraw();
    void redraw_choice(int before_selected, int now_selected);
    void mark_row_of(int index);
    void draw_rows();
    void draw_row(int r);
    bool scroll_to(int new_top); // true when the view moved, within its range
    bool scroll_by(int entries); // from the entry at the top; true when that changed
    uint8_t wheel(int notches);
    bool cursor_up();
    bool cursor_down();
    bool cursor_to(int index); // the cursor keeps its row where the view allows
    uint8_t moved(bool moved);
};
