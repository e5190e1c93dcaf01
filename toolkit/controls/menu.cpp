/*
 * Walks flat arrays of menu items, shows one level of them as a modal pop-up window, and drives
 * the title bar that drops them down. A submenu's items follow directly after its header and end
 * with an entry whose label is null, so every walk here has to keep track of nesting. menu_show
 * lays a menu out, saves the cells under it, draws it and runs the modal loop; opening a submenu
 * calls menu_show again from inside the parent's event handler. Result codes travel back out
 * through those nested calls, and the bar turns "previous" and "next" into arrow keys that it
 * pushes back into the keyboard. Item arrays are not copied, so they must outlive the menus and
 * bars that show them.
 */
#include "menu.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "draw.h"
#include "keyboard.h"
#include "mouse.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

namespace {

// Row texts are composed in a buffer this wide: a menu is never wider than
// the 80-column screen, so its text area never exceeds it.
constexpr int ROW_BUFFER = 76;
constexpr int LABEL_MAX = 75;

bool is_submenu(const menuitem *item) {
    return (item->flags & MENUITEM_SUBMENU) != 0;
}
bool is_disabled(const menuitem *item) {
    return (item->flags & MENUITEM_DISABLED) != 0;
}

uint16_t text_length(const char *text) {
    return text == nullptr ? 0 : static_cast<uint16_t>(std::strlen(text));
}

// The hot-key letter of a label, or 0 when it has none or the index lies
// outside the label.
uint8_t hot_letter(const char *label, int16_t index) {
    if (label == nullptr || index < 0 || index >= text_length(label)) {
        return 0;
    }
    return static_cast<uint8_t>(label[index]);
}

// Case is ignored, so a label marked at 'F' answers to 'f' as well. A label without a hot key
// yields 0 and never matches, not even a typed 0. Both values are uint8_t because tolower is
// undefined for negative characters.
bool letter_matches(const char *label, int16_t index, uint8_t typed) {
    uint8_t letter = hot_letter(label, index);
    return letter != 0 && std::tolower(letter) == std::tolower(typed);
}

// Every activation of a toggle item inverts its check mark first, so a
// callback always reads the new state; a toggle that heads a submenu is
// inverted before the submenu opens.
void invert_toggle(menuitem *item) {
    if (item->flags & MENUITEM_TOGGLE) {
        item->flags ^= MENUITEM_CHECKED;
    }
}

// The toggle is inverted before the callback runs, and an item without a callback still gets its
// check mark changed.
void run_item(menuitem *item) {
    invert_toggle(item);
    if (item->callback != nullptr) {
        item->callback(item, item->user_data);
    }
}

rect bounds(const widget &w) {
    return rect{w.x, w.y, w.w, w.h};
}

// The first match of an accelerator among the drop-downs, in title order.
menuitem *find_accelerator(const menutitle *titles, uint16_t count, uint8_t scan) {
    for (uint16_t i = 0; i < count; ++i) {
        // menuitem_find_scancode reads its first item without a null check, so a title that has no
        // drop-down must be passed over here.
        if (titles[i].entry->items != nullptr) {
            menuitem *item = menuitem_find_scancode(titles[i].entry->items, scan);
            if (item != nullptr) {
                return item;
            }
        }
    }
    return nullptr;
}

} // namespace

// ---- levels

menuitem *menuitem_next(menuitem *item) {
    // depth counts the submenu blocks still open. For a header A followed by B, a terminator and
    // C, A raises depth to 1, B leaves it, the terminator brings it back to 0, and the result is
    // C. A plain item just yields its neighbour, and the level's own terminator yields itself, so
    // walking too far stays put.
    int depth = 0;
    do {
        if (item->label == nullptr) {
            if (depth == 0) {
                return item; // already the terminator of this level
            }
            --depth;
        } else if (is_submenu(item)) {
            ++depth;
        }
        ++item;
    } while (depth > 0);
    return item;
}

// Gives the inner size of one level, without descending into its submenus. first must not be null.
// The extra columns mirror what draw_item paints: a toggle "Wrap" with shortcut "F5" needs 4 + 4 +
// 2 + 2 = 12. A submenu header needs 2 for a gap and its arrow, and its shortcut is neither
// counted nor drawn.
void menuitem_measure(const menuitem *first, uint16_t *rows, uint16_t *width) {
    uint16_t count = 0;
    uint16_t widest = 0;
    for (menuitem *item = const_cast<menuitem *>(first); item->label != nullptr;
         item = menuitem_next(item)) {
        uint16_t row = text_length(item->label);
        if (item->flags & MENUITEM_TOGGLE) {
            row += 4;
        }
        if (is_submenu(item)) {
            row += 2;
        } else if (item->shortcut != nullptr) {
            row += text_length(item->shortcut) + 2;
        }
        if (row > widest) {
            widest = row;
        }
        // The second row is the divider line under the item; layout pushes a null entry for it,
        // and the two counts must agree because the height comes from this one.
        count += (item->flags & MENUITEM_DIVIDER) ? 2 : 1;
    }
    *rows = count;
    *width = widest;
}

// Searches the level and all enabled submenus below it in array order, comparing only the low byte
// of the stored scan code. Submenu headers themselves never match, and neither do disabled items.
// first must not be null.
menuitem *menuitem_find_scancode(menuitem *first, uint8_t scan) {
    if (scan == 0) {
        return nullptr; // 0 marks items without an accelerator
    }
    int depth = 0;
    for (menuitem *item = first;; ++item) {
        if (item->label == nullptr) {
            if (depth == 0) {
                return nullptr;
            }
            --depth;
        } else if (is_submenu(item)) {
            if (is_disabled(item)) {
                // A submenu that can never be opened offers none of its items;
                // the walk goes on after its whole block.
                item = menuitem_next(item) - 1;
            } else {
                ++depth;
            }
        } else if (!is_disabled(item) && (item->scancode & 0xFF) == scan) {
            return item;
        }
    }
}

// ---- showing a menu

namespace {

// The saved cells are released with std::free, so the unique_ptr needs this deleter in place of
// its default delete.
struct free_cells {
    void operator()(uint16_t *cells) const { std::free(cells); }
};

} // namespace

// The menu and the cells saved under it belong to this showing however it
// ends, also when a command chosen in it leaves the program from inside
// the loop.
uint8_t menu_show(menuitem *items, int16_t x, int16_t y, menu *opener, bool from_menubar) {
    // The screen size is only a starting value; layout replaces it with the size the items need.
    std::unique_ptr<menu> m(new (std::nothrow) menu(x, y, screen_cols, screen_rows));
    if (m == nullptr) {
        return 0;
    }
    m->items = items;
    // The parent link is what makes Left and a pointer over an outer menu step back one level. The
    // menu bar origin is inherited too, so that Right deep inside a submenu can still move on to
    // the next title.
    if (opener != nullptr) {
        m->set_parent(opener);
        m->from_menubar = opener->from_menubar;
    }
    m->layout();
    if (from_menubar) {
        m->from_menubar = 1;
    }
    // Taken after layout, which may shift or shrink the menu, and kept because saving and
    // restoring must use the very same rectangle.
    rect area = bounds(*m);
    pointer_hide();
    std::unique_ptr<uint16_t, free_cells> saved(screen_save_rect(area));
    if (saved == nullptr) {
        // Without the cells under it the menu could not put the screen back.
        pointer_show();
        return 0;
    }
    m->draw();
    pointer_show();
    // Read before the loop starts, so that any full repaint made by a callback while the menu is
    // open shows up as a difference afterwards.
    uint16_t repaints = wm_repaints;

    uint8_t result = wm_run_modal(m.get());

    // A command that repainted the whole screen has already drawn what now
    // lies under the menu; the saved cells would bring back the old picture.
    if (wm_repaints == repaints) {
        pointer_hide();
        screen_restore_rect(saved.get(), area);
        pointer_show();
    }
    return result;
}

// ---- menu

menu::menu(int16_t x, int16_t y, int16_t w, int16_t h) : window(x, y, w, h) {
    ptr_array_init(rows, 1);
}

menu::~menu() {
    ptr_array_free(rows);
}

// Null means either a divider row or an index past the end; callers treat both as a row that
// cannot be chosen.
menuitem *menu::row_item(uint16_t row) const {
    return row < rows.count ? static_cast<menuitem *>(rows.items[row]) : nullptr;
}

void menu::layout() {
    // For a submenu, y is one above its header's row, so this is the screen row of the header. It
    // must be stored before y is moved up to fit the screen, since mouse_event compares the
    // pointer with it.
    anchor_row = static_cast<int16_t>(y + 1);
    uint16_t n = 0;
    uint16_t widest = 0;
    if (items != nullptr) {
        menuitem_measure(items, &n, &widest);
    }
    // The old list is released first, so layout can run again after the items have changed.
    ptr_array_free(rows);
    ptr_array_init(rows, n);
    if (items != nullptr) {
        for (menuitem *item = items; item->label != nullptr; item = menuitem_next(item)) {
            ptr_array_push(rows, item);
            if (item->flags & MENUITEM_DIVIDER) {
                ptr_array_push(rows, nullptr);
            }
        }
    }
    // Two columns for the frame and one blank column inside each side; draw_item therefore has w -
    // 4 columns for text. The height adds only the two frame rows.
    w = static_cast<int16_t>(widest + 4);
    h = static_cast<int16_t>(n + 2);
    // A menu that would run off the right edge is pushed left: with 80 columns, x = 70 and w = 16
    // become x = 64. One wider than the screen starts at 0 and is cut to the screen width. The
    // same is done vertically below, where a cut height makes the menu scroll through top.
    if (x + w > screen_cols) {
        x = static_cast<int16_t>(screen_cols - w);
        if (x < 0) {
            x = 0;
            w = screen_cols;
        }
    }
    if (y + h > screen_rows) {
        y = static_cast<int16_t>(screen_rows - h);
        if (y < 0) {
            y = 0;
            h = screen_rows;
        }
    }
}

void menu::draw() {
    pointer_hide();
    screen_begin_buffered(true);
    screen_fill_rect(x, y, w, h, 0, skin_menu.foreground, skin_menu.background);
    draw_box(bounds(*this), skin_glyphs, skin_menu.foreground, skin_menu.background);
    // Below this width only the empty frame is drawn; draw_item has the same limit, which
    // guarantees it at least two text columns.
    if (w >= 6) {
        for (uint16_t r = top; r < rows.count; ++r) {
            int16_t row = static_cast<int16_t>(y + 1 + (r - top));
            if (row >= y + h - 1) {
                break;
            }
            draw_row(r);
        }
    }
    screen_flush();
    pointer_show();
}

// Row r lands on y + 1 + (r - top): with y = 2 and top = 3, row 5 is drawn on screen row 5. There
// is no check here that r is in view, so callers must make sure of it or the row is painted
// outside the frame.
void menu::draw_row(uint16_t r) {
    int16_t row = static_cast<int16_t>(y + 1 + (r - top));
    const menuitem *item = row_item(r);
    if (item == nullptr) {
        screen_hline(x, row, skin_glyphs[SKIN_GLYPH_LEFT_TEE], 1, skin_menu.foreground,
                     skin_menu.background);
        screen_hline(static_cast<int16_t>(x + 1), row, skin_glyphs[SKIN_GLYPH_HORIZONTAL],
                     static_cast<int16_t>(w - 2), skin_menu.foreground, skin_menu.background);
        screen_hline(static_cast<int16_t>(x + w - 1), row, skin_glyphs[SKIN_GLYPH_RIGHT_TEE], 1,
                     skin_menu.foreground, skin_menu.background);
    } else {
        draw_item(row, r == selected, item);
    }
}

void menu::draw_item(int16_t row, bool highlighted, const menuitem *item) {
    if (w < 6) {
        return;
    }
    // The whole text area is composed in one buffer and written at once, so blanks also wipe what
    // the row showed before. Label, toggle box and right-hand mark are each cut to area first.
    int area = w - 4;
    if (area > ROW_BUFFER) {
        area = ROW_BUFFER;
    }
    char text[ROW_BUFFER];
    std::memset(text, ' ', sizeof text);

    int n = text_length(item->label);
    if (n > LABEL_MAX) {
        n = LABEL_MAX;
    }
    if (n > area) {
        n = area;
    }
    int offset = 0;
    if (item->flags & MENUITEM_TOGGLE) {
        text[0] = '[';
        text[1] = (item->flags & MENUITEM_CHECKED)
                      ? static_cast<char>(skin_glyphs[SKIN_GLYPH_CHECK])
                      : ' ';
        text[2] = ']';
        offset = 4;
        // The toggle box and its blank take four columns, so the label gets what is left: with
        // area 6, a label of 10 letters shows 2, and with area 4 or less none.
        if (offset + n > area) {
            n = area > offset ? area - offset : 0;
        }
    }
    // Keeps the last buffer byte free of label text. On a full 80-column menu a long toggle label
    // has offset 4 and n = 72, which reaches 76 and is cut to 71.
    if (offset + n >= ROW_BUFFER) {
        n = ROW_BUFFER - offset - 1;
    }
    std::memcpy(text + offset, item->label, static_cast<size_t>(n));

    // Written after the label, so in a menu cut to the screen width the arrow or shortcut covers
    // the label's tail. A shortcut that would fill the whole area or more is left out.
    if (is_submenu(item)) {
        text[area - 1] = static_cast<char>(skin_glyphs[SKIN_GLYPH_SUBMENU]);
    } else if (item->shortcut != nullptr) {
        int length = text_length(item->shortcut);
        if (area - length > 0) {
            std::memcpy(text + area - length, item->shortcut, static_cast<size_t>(length));
        }
    }

    uint8_t fg, bg;
    // Disabled items can be selected too, so they keep their grey text on the selection
    // background.
    if (highlighted) {
        bg = skin_menu.selected_background;
        fg = is_disabled(item) ? skin_menu.disabled_foreground : skin_menu.selected_foreground;
    } else if (is_disabled(item)) {
        fg = skin_menu.disabled_foreground;
        bg = skin_menu.disabled_background;
    } else {
        fg = skin_menu.text_foreground;
        bg = skin_menu.text_background;
    }
    int16_t column = static_cast<int16_t>(x + 2);
    screen_put_text(column, row, text, static_cast<int16_t>(area), fg, bg);

    // Only a letter among the label's shown characters is marked, so a
    // cut label never paints outside its own cells.
    if (hot_letter(item->label, item->hotkey_index) != 0 && item->hotkey_index < n) {
        screen_hline(static_cast<int16_t>(column + offset + item->hotkey_index), row,
                     static_cast<uint8_t>(item->label[item->hotkey_index]), 1,
                     skin_menu.hotkey_foreground,
                     highlighted ? skin_menu.selected_background : skin_menu.hotkey_background);
    }
}

// Moves the highlight and scrolls no further than needed. An index past the end means the last
// row, and selecting the current row draws nothing.
void menu::select(uint16_t r) {
    if (rows.count == 0) {
        return;
    }
    if (r >= rows.count) {
        r = static_cast<uint16_t>(rows.count - 1);
    }
    if (r == selected) {
        return;
    }
    uint16_t visible_rows = static_cast<uint16_t>(h > 2 ? h - 2 : 0);
    uint16_t old = selected;
    // Set before any drawing, because draw_row decides on the highlight by comparing with
    // selected; the old row would otherwise be painted as still chosen.
    selected = r;
    if (old >= top && old < top + visible_rows && row_item(old) != nullptr) {
        pointer_hide();
        draw_row(old);
        pointer_show();
    }
    if (r >= top && r < top + visible_rows) {
        pointer_hide();
        draw_row(r);
        pointer_show();
        return;
    }
    // Reached only when r is out of view. With 10 visible rows and top = 0, selecting row 12
    // raises top to 3, so r becomes the last visible row; going up, r becomes the first. Every row
    // has then shifted, hence the full redraw.
    while (r < top) {
        --top;
    }
    while (r >= top + visible_rows) {
        ++top;
    }
    draw();
}

// Steps over divider rows but not over disabled items, and stays where it is at the last item
// rather than wrapping round.
void menu::select_next() {
    for (uint16_t r = static_cast<uint16_t>(selected + 1); r < rows.count; ++r) {
        if (row_item(r) != nullptr) {
            select(r);
            return;
        }
    }
}

void menu::select_previous() {
    // r runs one ahead of the row it tests, so the unsigned counter stops at 0 without wrapping.
    for (uint16_t r = selected; r > 0; --r) {
        if (row_item(static_cast<uint16_t>(r - 1)) != nullptr) {
            select(static_cast<uint16_t>(r - 1));
            return;
        }
    }
}

// The submenu's first item is the entry right after its header. MENU_BACK is used up here, so
// stepping back closes one level only; other results are passed to the caller and so travel on
// outwards.
uint8_t menu::open_submenu(menuitem *header, int16_t sx, int16_t sy) {
    uint8_t result = menu_show(header + 1, sx, sy, this, false);
    return result == MENU_BACK ? 0 : result;
}

uint8_t menu::activate(menuitem *item, int16_t sub_x, int16_t sub_y) {
    if (is_submenu(item)) {
        invert_toggle(item);
        return open_submenu(item, sub_x, sub_y);
    }
    // The callback runs while this menu is still on the screen and its modal loop has not
    // returned; that is why menu_show checks for repaints before restoring its cells.
    run_item(item);
    return MENU_CHOSEN;
}

// A key with a character is tried as Enter or a hot letter and never reaches the scan codes. sub_x
// and the row y + selected - top put a submenu beside the frame, with its first item level with
// its header unless layout has to shift it.
uint8_t menu::key_event(const ::key_event &k) {
    if (rows.count == 0) {
        return 0;
    }
    int16_t sub_x = static_cast<int16_t>(x + w);
    if (k.ascii != 0) {
        menuitem *current = row_item(selected);
        if (k.ascii == 13 && current != nullptr) {
            if (is_disabled(current)) {
                return 0;
            }
            return activate(current, sub_x, static_cast<int16_t>(y + selected - top));
        }
        for (uint16_t r = 0; r < rows.count; ++r) {
            menuitem *item = row_item(r);
            if (item == nullptr || is_disabled(item) ||
                !letter_matches(item->label, item->hotkey_index, k.ascii)) {
                continue;
            }
            // The selection must move first, since the submenu's row is computed from selected and
            // top, and select may scroll. A plain item needs no position, so it runs without the
            // highlight moving.
            if (is_submenu(item)) {
                select(r);
            }
            return activate(item, sub_x, static_cast<int16_t>(y + selected - top));
        }
        return 0;
    }
    switch (k.scan) {
    case SCAN_UP:
        select_previous();
        return RESULT_HANDLED;
    case SCAN_DOWN:
        select_next();
        return RESULT_HANDLED;
    case SCAN_RIGHT: {
        menuitem *current = row_item(selected);
        if (current != nullptr && is_submenu(current) && !is_disabled(current)) {
            return open_submenu(current, sub_x, static_cast<int16_t>(y + selected - top));
        }
        // from_menubar is inherited by submenus, so this result passes through every open level to
        // menubar::open_title, which moves on to the next title.
        return from_menubar ? MENU_NEXT : 0;
    }
    case SCAN_LEFT:
        if (parent != nullptr) {
            return MENU_BACK;
        }
        return from_menubar ? MENU_PREVIOUS : 0;
    default: {
        // Accelerators also reach into enabled submenus that are not open, and run their item
        // directly.
        menuitem *item = menuitem_find_scancode(items, k.scan);
        if (item == nullptr) {
            return 0;
        }
        run_item(item);
        return MENU_CHOSEN;
    }
    }
}

uint8_t menu::mouse_event(const ::mouse_event &m) {
    if (m.kind == MOUSE_RELEASE) {
        return 0;
    }
    if (!rect_contains_point(m.x, m.y, bounds(*this))) {
        // A submenu steps back when the pointer is over any menu it was opened from. The header's
        // own row is excepted, so moving along it does not close the submenu it has just opened.
        // The walk ends at the first ancestor that is not a menu.
        if (parent != nullptr && m.y != anchor_row) {
            for (widget *up = parent; up != nullptr; up = up->parent) {
                if (dynamic_cast<menu *>(up) == nullptr) {
                    break;
                }
                if (rect_contains_point(m.x, m.y, bounds(*up))) {
                    return MENU_BACK;
                }
            }
        }
        return m.kind == MOUSE_PRESS ? RESULT_ESCAPE : 0;
    }
    if (rows.count == 0) {
        return 0;
    }
    uint16_t visible_rows = static_cast<uint16_t>(h - 2);
    // The top and bottom frame lines serve as scroll buttons, one row per event. At the bottom
    // with 10 visible rows and top = 0, row 10 is selected and top becomes 1, which keeps the
    // selection on the last visible row.
    if (m.y == y) {
        if (top > 0) {
            --top;
            selected = top;
            draw();
        }
        return 0;
    }
    if (m.y == y + h - 1) {
        if (rows.count > visible_rows && top + visible_rows < rows.count) {
            selected = static_cast<uint16_t>(top + visible_rows);
            ++top;
            draw();
        }
        return 0;
    }
    // The inverse of the formula in draw_row. Both frame rows have been dealt with above, so m.y -
    // y - 1 cannot be negative.
    uint16_t r = static_cast<uint16_t>(m.y - y - 1 + top);
    if (r >= rows.count) {
        return 0;
    }
    // The row under the pointer is in view, so no scrolling is needed. The selection may come to
    // rest on a divider, which shows no highlight; the arrow keys carry on from there.
    if (r != selected) {
        uint16_t old = selected;
        selected = r;
        pointer_hide();
        if (row_item(old) != nullptr && old >= top && old < top + visible_rows) {
            draw_row(old);
        }
        if (row_item(r) != nullptr) {
            draw_row(r);
        }
        pointer_show();
    }
    menuitem *item = row_item(r);
    // Other pointer events only move the highlight. The submenu opens one row above the pointer,
    // which puts its first item on the pointer's row.
    if ((m.kind == MOUSE_PRESS || m.kind == MOUSE_DRAG) && item != nullptr && !is_disabled(item)) {
        return activate(item, static_cast<int16_t>(x + w), static_cast<int16_t>(m.y - 1));
    }
    return 0;
}

// ---- menu bar

menubar::menubar(int16_t x, int16_t y, int16_t w, int16_t h) : widget(x, y, w, h) {}

menubar::~menubar() {
    std::free(titles);
}

// Keeps pointers into entries, which must stay valid until the next call or the bar's end. Null or
// an empty list clears the bar, and so does a failed allocation.
void menubar::set_menus(menubaritem *entries) {
    std::free(titles);
    titles = nullptr;
    title_count = 0;
    uint16_t count = 0;
    while (entries != nullptr && entries[count].label != nullptr) {
        ++count;
    }
    if (count > 0) {
        titles = static_cast<menutitle *>(std::calloc(count, sizeof(menutitle)));
    }
    if (titles != nullptr) {
        title_count = count;
        // Title columns include the bar's x at the time of this call. With x = 0, "File" starts at
        // 1 and the next title at 1 + 4 + 2 = 7.
        int16_t column = static_cast<int16_t>(x + 1);
        for (uint16_t i = 0; i < count; ++i) {
            titles[i].entry = &entries[i];
            titles[i].x = column;
            titles[i].width = text_length(entries[i].label);
            column = static_cast<int16_t>(column + titles[i].width + 2);
        }
    }
    // The current title survives a change of menus as long as its index still exists.
    if (current >= title_count) {
        current = 0;
    }
}

void menubar::draw() {
    draw_fill(x, y, w, h, 0, skin_menu.text_foreground, skin_menu.text_background);
    for (uint16_t i = 0; i < title_count; ++i) {
        const menutitle &t = titles[i];
        draw_text(t.x, y, t.entry->label, static_cast<int16_t>(t.width), skin_menu.text_foreground,
                  skin_menu.text_background);
        uint8_t letter = hot_letter(t.entry->label, t.entry->hotkey_index);
        if (letter != 0) {
            draw_hline(static_cast<int16_t>(t.x + t.entry->hotkey_index), y, letter, 1,
                       skin_menu.hotkey_foreground, skin_menu.hotkey_background);
        }
    }
}

// Returns whether the drop-down ended with a result other than 0; a title without items opens
// nothing and gives false.
bool menubar::open_title(menutitle *title) {
    if (title->entry->items == nullptr) {
        return false;
    }
    int16_t sx, sy;
    screen_position(sx, sy);
    // Title columns count in the bar's own coordinates, while the menu needs screen ones: with x =
    // 2, sx = 12 and a title at 9, the drop-down opens at column 19.
    int16_t column = static_cast<int16_t>(sx - x + title->x);
    uint8_t result =
        menu_show(title->entry->items, column, static_cast<int16_t>(sy + 1), nullptr, true);
    // The arrow key is queued instead of opening the neighbour from here, so the drop-down is gone
    // before key_event handles the key, and moving along the bar does not nest calls.
    if (result == MENU_PREVIOUS) {
        keyboard_push_back(::key_event{0, SCAN_LEFT});
    } else if (result == MENU_NEXT) {
        keyboard_push_back(::key_event{0, SCAN_RIGHT});
    }
    return result != 0;
}

uint8_t menubar::key_event(const ::key_event &k) {
    if (title_count == 0) {
        return 0;
    }
    bool open = false;
    bool matched = false;
    if (k.ascii != 0) {
        for (uint16_t i = 0; i < title_count; ++i) {
            if (letter_matches(titles[i].entry->label, titles[i].entry->hotkey_index, k.ascii)) {
                current = i;
                open = true;
                break;
            }
        }
    }
    if (k.scan != 0) {
        if (k.scan == SCAN_DOWN) {
            open = true;
        } else if (k.scan == SCAN_LEFT) {
            // Both directions wrap round: with three titles, Left from 0 gives 2 and Right from 2
            // gives 0.
            current = static_cast<uint16_t>(current == 0 ? title_count - 1 : current - 1);
            open = true;
        } else if (k.scan == SCAN_RIGHT) {
            current = static_cast<uint16_t>(current + 1 >= title_count ? 0 : current + 1);
            open = true;
        } else if (menuitem *item = find_accelerator(titles, title_count, k.scan)) {
            run_item(item);
            matched = true;
        }
    }
    bool shown = open && open_title(&titles[current]);
    return (shown || matched) ? RESULT_HANDLED : 0;
}

// Title scan codes are tried before the accelerators inside the drop-downs, so a title wins when
// both use the same key. A matched title takes the focus and counts as handled even if it has no
// items to show.
uint8_t menubar::hotkey(uint8_t scan) {
    if (!can_focus() || title_count == 0 || scan == 0) {
        return 0;
    }
    for (uint16_t i = 0; i < title_count; ++i) {
        if ((titles[i].entry->scancode & 0xFF) == scan) {
            if (group *owner = dynamic_cast<group *>(parent)) {
                owner->set_focus(this);
            }
            current = i;
            open_title(&titles[i]);
            return RESULT_HANDLED;
        }
    }
    if (menuitem *item = find_accelerator(titles, title_count, scan)) {
        run_item(item);
        return RESULT_HANDLED;
    }
    return 0;
}

uint8_t menubar::mouse_event(const ::mouse_event &m) {
    if (m.kind != MOUSE_PRESS || m.y != y) {
        return 0;
    }
    for (uint16_t i = 0; i < title_count; ++i) {
        // The two blank columns between titles belong to neither, so a press there opens nothing.
        if (m.x >= titles[i].x && m.x < titles[i].x + titles[i].width) {
            current = i;
            open_title(&titles[i]);
            break;
        }
    }
    return 0;
}
