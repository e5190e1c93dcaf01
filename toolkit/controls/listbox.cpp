// List boxes: entries, selection, drawing, keys and the mouse.
#include "listbox.h"

#include <cstdlib>
#include <cstring>

#include "draw.h"
#include "mouse.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

namespace {

// Keeps a list of heap-allocated entries and shows a window of them inside a frame, with a scroll
// bar on the right border. The bar's value is the sole record of the scroll position: top() reads
// it, and cursor_row counts rows from there, so the current entry is their sum. Keys and mouse
// presses change these two and end in choose, which updates the selection, repaints and calls the
// callback. Adding, removing or resizing resets the view to the first entry.
enum : uint8_t {
    ASCII_ENTER = 13,
    ASCII_SPACE = 32,
};

// The scroll bar's callback: a click or drag on it scrolls the list.
void scroll_bar_moved(widget *, void *list) {
    // The bar has its own repaint suppressed, so the list must mark its content damaged and draw
    // both.
    static_cast<listbox *>(list)->set_damage(DAMAGE_CONTENT);
    wm_redraw(static_cast<listbox *>(list));
}

char *copy_of(const char *text) {
    std::size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

// Room for one more entry. The array grows by its step at first and then
// by its own size, so that listing a large directory does not copy the
// array once every thirty entries.
void make_room(ptr_array &items) {
    if (items.count < items.capacity)
        return;
    // The capacity doubles once it exceeds LISTBOX_GROWTH, but the step is cut to the room left
    // below LISTBOX_MAX_ENTRIES, so the array cannot be asked to pass that limit.
    uint32_t step = items.capacity;
    if (step < LISTBOX_GROWTH)
        step = LISTBOX_GROWTH;
    uint32_t room = uint32_t{LISTBOX_MAX_ENTRIES} - items.capacity;
    items.growth = step < room ? step : room;
}

// At most `limit` characters, without reading past them.
int16_t shown_length(const char *text, int limit) {
    int n = 0;
    while (n < limit && text[n] != '\0')
        ++n;
    return static_cast<int16_t>(n);
}

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

} // namespace

// The bar takes the right border between the corners: a list at 5, 3 that is 20 wide and 10 high
// gets a bar at 24, 4 with height 8. It stays hidden until there are more entries than rows.
listbox::listbox(int16_t x, int16_t y, int16_t w, int16_t h)
    : widget(x, y, w, h), scroll_bar(narrow(x + w - 1), narrow(y + 1), 1, narrow(h - 2)) {
    ptr_array_init(items, LISTBOX_GROWTH);
    scroll_bar.orientation = SLIDER_VERTICAL;
    scroll_bar.suppress_redraw = true;
    scroll_bar.minimum = 0;
    scroll_bar.maximum = 0;
    scroll_bar.user_data = this;
    scroll_bar.callback = scroll_bar_moved;
    scroll_bar.flags &= static_cast<uint16_t>(~widget::visible);
}

listbox::~listbox() {
    // The entries go first, since they are reached through the array that is freed next.
    clear();
    ptr_array_free(items);
    std::free(title);
}

// The index is not checked here; callers keep it between 0 and count() - 1.
listbox_item *listbox::item(int index) const {
    return static_cast<listbox_item *>(items.items[index]);
}

// The number of entries that do not fit is also the largest useful first entry: 25 entries in 8
// rows give 17, which shows entries 17 to 24.
int listbox::overflow() const {
    int n = count() - visible_rows();
    return n > 0 ? n : 0;
}

int listbox::top() const {
    // A thumb drag can leave a fraction, which is dropped: 3.7 draws entry 3 at the top. The
    // result is held between 0 and count().
    double v = scroll_bar.value;
    if (!(v >= 0)) // also a value that is not a number
        return 0;
    return v < count() ? static_cast<int>(v) : count();
}

void listbox::update_scroll_bar() {
    // The range runs backwards, with the largest first entry as minimum and 0 as maximum.
    scroll_bar.minimum = overflow();
    scroll_bar.maximum = 0;
    scroll_bar.set_value(0);
    if (visible_rows() < count())
        scroll_bar.flags |= widget::visible;
    else
        scroll_bar.flags &= static_cast<uint16_t>(~widget::visible);
}

int listbox::add(const char *text) {
    int result = -1;
    if (text != nullptr && text[0] != '\0') {
        // The entry and its text are separate blocks. If either allocation or the push fails, both
        // are freed and the list keeps its old entries; free accepts the null pointers.
        auto *entry = static_cast<listbox_item *>(std::malloc(sizeof(listbox_item)));
        char *copy = entry != nullptr ? copy_of(text) : nullptr;
        make_room(items);
        if (copy != nullptr && ptr_array_push(items, entry) == 0) {
            entry->text = copy;
            entry->selected = false;
            result = 0;
        } else {
            std::free(copy);
            std::free(entry);
        }
    }
    update_scroll_bar();
    return result;
}

void listbox::remove(int index) {
    if (index >= 0 && index < count()) {
        auto *gone =
            static_cast<listbox_item *>(ptr_array_remove_at(items, static_cast<uint32_t>(index)));
        // The text is owned by the entry and has to be freed while the entry can still be read.
        std::free(gone->text);
        std::free(gone);
    }
    update_scroll_bar();
}

void listbox::clear() {
    for (int i = 0; i < count(); ++i) {
        std::free(item(i)->text);
        std::free(item(i));
    }
    // The array's storage is kept for the next fill. The count must be zero before the scroll bar
    // is updated, or the bar would be sized for freed entries.
    items.count = 0;
    cursor_row = 0;
    update_scroll_bar();
}

const char *listbox::item_text(int index) const {
    // The cast turns a negative index into a very large number, so one comparison rejects both
    // ends.
    if (static_cast<unsigned>(index) >= items.count)
        return nullptr;
    return item(index)->text;
}

int listbox::first_selected_from(int index) const {
    for (int i = index; i < count(); ++i)
        if (item(i)->selected)
            return i;
    return -1;
}

int listbox::selected() const {
    return first_selected_from(0);
}

int listbox::next_selected(int index) const {
    // A negative index answers -1, so a loop that feeds each result back in ends instead of
    // starting again at entry 0.
    return index < 0 ? -1 : first_selected_from(index + 1);
}

void listbox::select(int index, bool on) {
    // With single selection the old choice is dropped before the index is checked, so an index out
    // of range leaves nothing selected. This also puts cursor_row back to 0. Neither a repaint nor
    // the callback follows.
    if (!multiple)
        clear_selection();
    if (index >= 0 && index < count())
        item(index)->selected = on;
}

void listbox::clear_selection() {
    for (int i = 0; i < count(); ++i)
        item(i)->selected = false;
    cursor_row = 0;
}

void listbox::redraw() {
    set_damage(DAMAGE_CONTENT);
    wm_redraw(this);
}

void listbox::choose(int index) {
    if (index < 0 || index >= count())
        return;
    listbox_item *chosen = item(index);
    if (!multiple)
        for (int i = 0; i < count(); ++i)
            if (i != index)
                item(i)->selected = false;
    // With multiple selection the entry toggles, so the state differs each time. With single
    // selection, choosing the selected entry again changes nothing and reaches the callback only
    // if report_all is set.
    bool was = chosen->selected;
    chosen->selected = multiple ? !was : true;
    redraw();
    if ((chosen->selected != was || report_all) && callback != nullptr)
        callback(this, user_data);
}

void listbox::set_title(const char *text) {
    widget_replace_text(title, text);
}

void listbox::draw_rows() {
    int first = top();
    int16_t width = narrow(w - 2);
    for (int r = 0; r < visible_rows() && first + r < count(); ++r) {
        const listbox_item *entry = item(first + r);
        uint8_t fg = skin_listbox.foreground, bg = skin_listbox.background;
        // The cursor's colours win over those of a selected entry, so a selected entry under the
        // cursor looks like an unselected one there.
        if (r == cursor_row) {
            fg = skin_listbox.highlight_foreground;
            bg = skin_listbox.highlight_background;
        } else if (entry->selected) {
            fg = skin_listbox.selected_foreground;
            bg = skin_listbox.selected_background;
        }
        int16_t row = narrow(y + 1 + r);
        // The row is painted across the full inner width first, so that the highlight reaches past
        // a short text.
        draw_hline(narrow(x + 1), row, 0, width, fg, bg);
        draw_text(narrow(x + 1), row, entry->text, shown_length(entry->text, width), fg, bg);
    }
}

// Drawn in one buffered pass, because a list box is also drawn outside any
// window; and cut to its own rectangle, which it never writes outside.
void listbox::draw() {
    pointer_hide();
    bool starts_buffering = !screen_is_buffered();
    if (starts_buffering)
        screen_begin_buffered(true);
    rect own{x, y, w, h};
    // The rectangle is converted to screen coordinates and intersected with the current clip, so
    // the list cannot draw outside an area its caller has already limited.
    origin_to_screen(own.x, own.y);
    rect clip;
    clip_current(clip);
    rect_intersect(own, clip);
    clip_push(own);

    uint8_t fg = skin_listbox.foreground, bg = skin_listbox.background;
    draw_fill(x, y, w, h, 0, fg, bg);
    // The frame comes before the title and the scroll bar because both are drawn over its border.
    draw_frame(rect{x, y, w, h}, skin_glyphs, fg, bg);
    if (title != nullptr) {
        int length = static_cast<int>(std::strlen(title));
        if (length >= w)
            length = w - 2;
        draw_text(narrow(x + 1), y, title, narrow(length), fg, bg);
    }
    draw_rows();
    if (scroll_bar.flags & widget::visible)
        scroll_bar.draw();

    clip_pop();
    // If a caller already began buffering, the flush is left to it, so a larger repaint is not
    // shown half done.
    if (starts_buffering)
        screen_flush();
    pointer_show();
}

bool listbox::scroll_to(int new_top) {
    return scroll_bar.set_value(scroll_bar.clamp(new_top));
}

// The wheel scrolls the view only: the cursor keeps its row and the
// selection stays as it is.
uint8_t listbox::wheel(int notches) {
    if (!scroll_to(top() + notches * LISTBOX_WHEEL_ENTRIES))
        return RESULT_IGNORED;
    redraw();
    return RESULT_HANDLED;
}

// A thumb drag leaves the value between two entries; the keys step from the
// entry drawn at the top, so that none is skipped and none chosen twice.
bool listbox::scroll_by(int entries) {
    // With the value at 3.6 the entry drawn on top is 3, so one step down goes to 4 rather than
    // 4.6.
    int before = top();
    scroll_to(before + entries);
    return top() != before;
}

bool listbox::cursor_up() {
    if (cursor_row > 0) {
        --cursor_row;
        return true;
    }
    return top() > 0 && scroll_by(-1);
}

bool listbox::cursor_down() {
    // This also stops the cursor on the last entry when the list has fewer entries than rows.
    if (top() + cursor_row >= count() - 1)
        return false;
    if (cursor_row < visible_rows() - 1) {
        ++cursor_row;
        return true;
    }
    return scroll_by(+1);
}

// The view moves as little as it must for the entry to show in the cursor's
// row, within the range the scroll bar allows.
bool listbox::cursor_to(int index) {
    int rows = visible_rows() > 0 ? visible_rows() : 1;
    int row = cursor_row < rows ? cursor_row : rows - 1;
    // With 100 entries, 10 rows and the cursor in row 4, going to entry 34 makes entry 30 the top
    // and keeps row 4. Going to entry 97 would need top 93, which is cut to 90, so the cursor
    // lands in row 7.
    int new_top = index - row;
    if (new_top > overflow())
        new_top = overflow();
    if (new_top < 0)
        new_top = 0;
    int new_row = index - new_top;
    // Compared before scroll_to, because top() already gives the new position afterwards.
    bool changed = new_row != cursor_row || new_top != top();
    cursor_row = static_cast<uint16_t>(new_row);
    scroll_to(new_top);
    return changed;
}

// Moving the cursor selects the entry it reaches with single selection, but just repaints with
// multiple selection, where Space or Enter toggles. The answer is RESULT_IGNORED even after a
// move; result_code is kept for an explicit choice.
uint8_t listbox::moved(bool moved) {
    if (moved) {
        if (multiple)
            redraw();
        else
            choose(top() + cursor_row);
    }
    return RESULT_IGNORED;
}

uint8_t listbox::key_event(const struct key_event &key) {
    if (key.ascii == ASCII_SPACE || key.ascii == ASCII_ENTER) {
        choose(top() + cursor_row);
        return result_code;
    }
    if (count() <= 1)
        return RESULT_IGNORED;
    int current = top() + cursor_row;
    // The cursor row can lie below the last entry, for instance after a press on an empty row, so
    // paging starts from the last entry instead.
    if (current > count() - 1)
        current = count() - 1;
    int page = visible_rows() > 1 ? visible_rows() : 1;
    switch (key.scan) {
    case SCAN_UP:
        return moved(cursor_up());
    case SCAN_DOWN:
        return moved(cursor_down());
    case SCAN_PAGE_UP:
        return moved(cursor_to(current > page ? current - page : 0));
    case SCAN_PAGE_DOWN:
        return moved(cursor_to(current + page < count() ? current + page : count() - 1));
    case SCAN_HOME:
        return moved(cursor_to(0));
    case SCAN_END:
        return moved(cursor_to(count() - 1));
    default:
        return RESULT_IGNORED;
    }
}

// A drag that began on the thumb stays with the scroll bar until the
// release, even when the pointer slips off its column.
uint8_t listbox::mouse_event(const struct mouse_event &mouse) {
    if (mouse.kind == MOUSE_WHEEL)
        return wheel(mouse.wheel);
    bool on_bar = rect_contains_point(mouse.x, mouse.y,
                                      rect{scroll_bar.x, scroll_bar.y, scroll_bar.w, scroll_bar.h});
    bool drag_goes_on =
        scroll_bar.dragging && (mouse.kind == MOUSE_DRAG || mouse.kind == MOUSE_RELEASE);
    if (on_bar || drag_goes_on)
        return scroll_bar.mouse_event(mouse);
    if (mouse.kind != MOUSE_PRESS)
        return RESULT_IGNORED;
    scroll_bar.dragging = false; // its release went elsewhere
    // The top and bottom border rows hold no entries.
    if (mouse.y <= y || mouse.y >= y + h - 1)
        return RESULT_IGNORED;
    int r = mouse.y - y - 1;
    // With multiple selection a press on another row just moves the cursor there; a second press
    // on the same row toggles the entry.
    if (multiple && r != cursor_row) {
        cursor_row = static_cast<uint16_t>(r);
        redraw();
        return RESULT_IGNORED;
    }
    cursor_row = static_cast<uint16_t>(r);
    // A row below the last entry gives an index that choose rejects.
    choose(top() + r);
    return result_code;
}

void listbox::move(int16_t x_, int16_t y_) {
    // The base class goes first because the bar's place is computed from the updated x and y.
    widget::move(x_, y_);
    scroll_bar.move(narrow(x + w - 1), narrow(y + 1));
}

void listbox::resize(int16_t w_, int16_t h_) {
    widget::resize(w_, h_);
    scroll_bar.resize(1, narrow(h - 2));
    scroll_bar.move(narrow(x + w - 1), scroll_bar.y);
    update_scroll_bar();
}

void listbox::set_parent(widget *p) {
    widget::set_parent(p);
    // The bar gets the list's parent, not the list, because its coordinates are measured from the
    // same origin as the list's own.
    scroll_bar.set_parent(p);
}
