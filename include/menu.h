// Menu bars and menus. Applications describe their menus as static arrays
// of records; a menu bar shows the titles, and a menu window is created for
// each showing of a level (drop-down, submenu, pop-up, window menu), run
// modally and destroyed again. The only thing the toolkit ever writes back
// into the arrays is the check mark of toggle items.
#pragma once

#include <cstdint>

#include "event.h"
#include "widget.h"
#include "window.h"

struct menuitem;

// Called with the activated item and its user_data; the result is ignored.
using menuitem_callback = void (*)(menuitem *item, uint16_t user_data);

// One entry of a menu level. A NULL label ends the level; the entries of a
// submenu follow their header entry directly and end with their own
// terminator, after which the parent level continues.
struct menuitem {
    const char *label;
    int16_t hotkey_index; // index of the hot-key letter in label; -1 = none
    const char *shortcut; // drawn right-aligned; NULL = none; unused for submenus
    uint16_t scancode;    // accelerator: low 8 bits a scan code; 0 = none
    uint16_t flags;
    menuitem_callback callback;
    uint16_t user_data;
};

enum : uint16_t {
    MENUITEM_CHECKED = 0x02,  // check mark on (shown for toggle items only)
    MENUITEM_DISABLED = 0x04, // highlighted but never activated
    MENUITEM_TOGGLE = 0x08,   // check-box item with a "[x] " prefix
    MENUITEM_DIVIDER = 0x10,  // a divider row follows this item
    MENUITEM_SUBMENU = 0x20,  // opens the submenu that follows this entry
};

// One title of a menu bar; a NULL label ends the array.
struct menubaritem {
    const char *label;
    int16_t hotkey_index; // -1 = none
    uint16_t scancode;    // low 8 bits: opens this title from anywhere in the window
    menuitem *items;      // the drop-down level; NULL = the title opens nothing
};

// Results a menu adds to the event results.
enum : uint8_t {
    MENU_CHOSEN = 253,   // an item was activated: the whole chain closes
    MENU_BACK = 252,     // close this submenu only
    MENU_PREVIOUS = 236, // close and open the previous title of the bar
    MENU_NEXT = 235,     // close and open the next title of the bar
};

// The entry after item at the same level (a whole submenu block skipped);
// possibly the level's terminator.
menuitem *menuitem_next(menuitem *item);
// Row count (entries plus divider rows) and widest row of the level at first.
void menuitem_measure(const menuitem *first, uint16_t *rows, uint16_t *width);
// The first enabled, non-submenu entry of the level at first or of any
// enabled submenu below it whose scan code (low byte) is scan; NULL when
// none. The items of a disabled submenu are never found.
menuitem *menuitem_find_scancode(menuitem *first, uint8_t scan);

// A title as the bar laid it out.
struct menutitle {
    menubaritem *entry;
    int16_t x;      // column of the first character, in the bar's own x system
    uint16_t width; // length of the label
};

class menubar : public widget {
  public:
    menubar(int16_t x, int16_t y, int16_t w, int16_t h);
    ~menubar() override;

    void draw() override;
    uint8_t hotkey(uint8_t scan) override;
    uint8_t key_event(const ::key_event &k) override;
    uint8_t mouse_event(const ::mouse_event &m) override;

    // Lays out the titles of an array ended by a NULL label; the array must
    // stay valid while the bar exists.
    void set_menus(menubaritem *items);
    // Shows and runs a title's drop-down; false when nothing was shown.
    bool open_title(menutitle *title);

    uint16_t current = 0;
    menutitle *titles = nullptr;
    uint16_t title_count = 0;
};

class menu : public window {
  public:
    // A menu at a screen position; callers pass screen_cols and screen_rows
    // as the size, and layout replaces them.
    menu(int16_t x, int16_t y, int16_t w, int16_t h);
    ~menu() override;

    void draw() override;
    uint8_t key_event(const ::key_event &k) override;
    uint8_t mouse_event(const ::mouse_event &m) override;
    // A menu keeps the place and size layout gave it.
    void move(int16_t, int16_t) override {}
    void resize(int16_t, int16_t) override {}

    void layout();
    void select(uint16_t row);
    void select_next();
    void select_previous();
    // Shows and runs the submenu that follows header with its top-left
    // corner at the screen cell (x, y); MENU_BACK comes back as 0.
    uint8_t open_submenu(menuitem *header, int16_t x, int16_t y);
    void draw_item(int16_t row, bool highlighted, const menuitem *item);

    uint8_t from_menubar = 0;
    uint16_t selected = 0;
    uint16_t top = 0;
    int16_t anchor_row = 0;
    ptr_array rows; // menuitem pointers; NULL is a divider row
    menuitem *items = nullptr;

  private:
    menuitem *row_item(uint16_t row) const;
    // Runs an item, or opens a submenu at (sub_x, sub_y).
    uint8_t activate(menuitem *item, int16_t sub_x, int16_t sub_y);
    void draw_row(uint16_t row); // in its current state; the caller hides the pointer
};

// Shows the level at items as a menu with its top-left corner at (x, y),
// runs it modally and puts the screen cells under it back. opener is the
// menu a submenu opens from (NULL otherwise); from_menubar marks a
// drop-down. Returns the menu's result, 0 when it could not be created or
// the cells under it could not be saved (nothing is shown then).
uint8_t menu_show(menuitem *items, int16_t x, int16_t y, menu *opener, bool from_menubar);
