// Trees and their items.
#include "tree.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "draw.h"
#include "mouse.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

namespace {

enum : uint8_t {
    ASCII_ENTER = 13,
};

constexpr int INDENT = 2; // columns per level

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

// Rows are kept in 16 bits. An item further away than that keeps the
// nearest row that fits, which is never a row of the screen.
int16_t row_of(long row) {
    if (row < INT16_MIN)
        return INT16_MIN;
    return row > INT16_MAX ? INT16_MAX : static_cast<int16_t>(row);
}

// A scroll bar's value as an offset, truncated towards zero.
long offset_of(const scrollbar &bar) {
    return static_cast<long>(bar.value);
}

void set_up_bar(scrollbar &bar, uint8_t orientation, tree *owner) {
    bar.orientation = orientation;
    bar.suppress_redraw = true; // the tree redraws itself
    bar.minimum = 0;
    bar.maximum = 0;
    bar.user_data = owner;
    bar.flags &= static_cast<uint16_t>(~widget::visible);
}

void show_bar(scrollbar &bar, bool show, double minimum, double maximum) {
    if (show) {
        bar.flags |= widget::visible;
    } else {
        bar.flags &= static_cast<uint16_t>(~widget::visible);
        minimum = maximum = 0;
    }
    bar.minimum = minimum;
    bar.maximum = maximum;
    bar.set_value(bar.clamp(bar.value));
}

// Room for one more slot: the array grows by its step at first and by its
// own size once it is larger, so a wide level is not copied again and
// again while it is built or taken over.
void make_room(ptr_array &items) {
    if (items.count < items.capacity)
        return;
    uint32_t step = TREEITEM_GROWTH;
    if (items.capacity > step)
        step = items.capacity;
    uint32_t room = PTR_ARRAY_MAX_SLOTS - items.capacity;
    items.growth = step < room ? step : room;
}

// One step in display order from item, keeping depth, the level below the
// root. False after the last item.
bool step(const treeitem *root, treeitem *&item, int &depth) {
    if (item->expanded && item->has_children()) {
        item = item->child(0);
        ++depth;
        return true;
    }
    for (treeitem *t = item; t != nullptr && t != root; t = t->parent, --depth) {
        if (t->next_sibling != nullptr) {
            item = t->next_sibling;
            return true;
        }
    }
    return false;
}

} // namespace

treeitem::treeitem(const char *text, uint16_t data) : user_data(data) {
    ptr_array_init(children, TREEITEM_GROWTH);
    widget_replace_text(label, text);
    if (label != nullptr) {
        std::size_t n = std::strlen(label);
        label_length = static_cast<uint16_t>(n < 0xFFFF ? n : 0xFFFF);
    }
}

// Before each child goes, its own children are taken over, so no
// destructor recurses and a deep tree cannot exhaust the stack. Only what
// cannot be taken over (no memory) goes with the child itself.
treeitem::~treeitem() {
    while (children.count > 0) {
        auto *gone = static_cast<treeitem *>(ptr_array_pop(children));
        while (gone->children.count > 0) {
            make_room(children);
            if (ptr_array_push(children, gone->children.items[gone->children.count - 1]) != 0)
                break;
            --gone->children.count;
        }
        delete gone;
    }
    ptr_array_free(children);
    std::free(label);
}

bool treeitem::add_item(treeitem *item) {
    if (item == nullptr)
        return false;
    make_room(children);
    if (ptr_array_push(children, item) != 0)
        return false;
    item->parent = this;
    return true;
}

bool treeitem::add_child(const char *text, uint16_t data) {
    if (text == nullptr || text[0] == '\0')
        return false;
    auto *item = new (std::nothrow) treeitem(text, data);
    if (item == nullptr || item->label == nullptr || !add_item(item)) {
        delete item;
        return false;
    }
    return true;
}

void treeitem::link_children() {
    for (uint32_t i = 0; i < children.count; ++i) {
        treeitem *c = child(i);
        c->parent = this;
        c->level = static_cast<uint16_t>(level + 1);
        c->previous = i == 0 ? this : child(i - 1);
        c->next_sibling = i + 1 < children.count ? child(i + 1) : nullptr;
    }
}

// Every item links its own children; the walk over the subtree follows the
// links just made, so it needs no stack however deep the tree is.
void treeitem::link(treeitem *p, treeitem *q, uint16_t l) {
    parent = p;
    level = l;
    previous = q != nullptr ? q : p;
    treeitem *node = this;
    for (;;) {
        node->link_children();
        if (node->has_children()) {
            node = node->child(0);
            continue;
        }
        while (node != this && node->next_sibling == nullptr)
            node = node->parent;
        if (node == this)
            return;
        node = node->next_sibling;
    }
}

tree::tree(int16_t x, int16_t y, int16_t w, int16_t h)
    : widget(x, y, w, h), hscroll(narrow(x + 1), narrow(y + h - 1), narrow(w - 2), 1),
      vscroll(narrow(x + w - 1), narrow(y + 1), 1, narrow(h - 2)) {
    set_up_bar(hscroll, SLIDER_HORIZONTAL, this);
    set_up_bar(vscroll, SLIDER_VERTICAL, this);
}

tree::~tree() {
    delete root;
}

treeitem *tree::next_item(treeitem *item) const {
    int depth = 0;
    if (item == nullptr || !step(root, item, depth))
        return nullptr;
    return item;
}

treeitem *tree::previous_item(treeitem *item) const {
    if (item == nullptr || item == root)
        return nullptr;
    treeitem *p = item->previous;
    if (p == nullptr || p == item->parent)
        return p;
    while (p->expanded && p->has_children())
        p = p->child(p->children.count - 1);
    return p;
}

// A scroll bar shows only while the outline does not fit. The view is kept
// inside the new range, so collapsing a branch near the end never leaves
// the outline scrolled out of sight; a hidden bar holds the top.
void tree::layout() {
    long rows = 0, width = 0;
    if (root != nullptr) {
        treeitem *item = root;
        int depth = 0;
        do {
            ++rows;
            long needed = long{INDENT} * depth + 2 + item->label_length;
            if (needed > width)
                width = needed;
        } while (step(root, item, depth));
    }
    long inner_rows = h - 2, inner_columns = w - 2;
    show_bar(vscroll, rows > inner_rows, static_cast<double>(rows - inner_rows), 0);
    show_bar(hscroll, width > inner_columns, 0, static_cast<double>(width - inner_columns));
}

// Positions are worked out in long arithmetic and cut to the interior
// before anything is drawn, so an outline scrolled past the reach of 16
// bits (a long level, a deep tree, a long label) still shows where it is.
void tree::draw_item(const treeitem &item, long cx, long cy) {
    uint8_t fg = skin_tree.foreground, bg = skin_tree.background;
    const long first = x + 1, last = x + w - 2; // the interior's columns
    if (item.has_children() && cx >= first && cx <= last) {
        uint8_t glyph = skin_glyphs[item.expanded ? SKIN_GLYPH_MINUS : SKIN_GLYPH_PLUS];
        draw_hline(narrow(static_cast<int>(cx)), narrow(static_cast<int>(cy)), glyph, 1, fg, bg);
    }
    if (item.label == nullptr)
        return;
    long start = cx + 1, skipped = 0;
    if (start < first) {
        skipped = first - start;
        start = first;
    }
    long length = item.label_length - skipped;
    if (start > last || length <= 0)
        return;
    if (length > last - start + 1)
        length = last - start + 1;
    bool chosen = &item == selected;
    draw_text(narrow(static_cast<int>(start)), narrow(static_cast<int>(cy)), item.label + skipped,
              narrow(static_cast<int>(length)), chosen ? skin_tree.selected_foreground : fg,
              chosen ? skin_tree.selected_background : bg);
}

void tree::draw_outline(long left, long top) {
    treeitem *item = root;
    int depth = 0;
    long cy = top;
    do {
        item->row = row_of(cy);
        if (cy > y && cy < y + h - 1) // rows outside the interior are not drawn
            draw_item(*item, left + long{INDENT} * depth, cy);
        ++cy;
    } while (step(root, item, depth));
}

// Drawn in one buffered pass; the outline is cut to the interior.
void tree::draw() {
    pointer_hide();
    bool starts_buffering = !screen_is_buffered();
    if (starts_buffering)
        screen_begin_buffered(true);
    uint8_t fg = skin_tree.foreground, bg = skin_tree.background;
    draw_fill(x, y, w, h, 0, fg, bg);
    draw_frame(rect{x, y, w, h}, skin_glyphs, fg, bg);
    if (root != nullptr) {
        long dx = shown(hscroll) ? -offset_of(hscroll) : 0;
        long dy = shown(vscroll) ? -offset_of(vscroll) : 0;
        rect interior{narrow(x + 1), narrow(y + 1), narrow(w - 2), narrow(h - 2)};
        origin_to_screen(interior.x, interior.y);
        rect clip;
        clip_current(clip);
        rect_intersect(interior, clip);
        clip_push(interior);
        draw_outline(long{x} + 1 + dx, long{y} + 1 + dy);
        clip_pop();
    }
    if (shown(hscroll))
        hscroll.draw();
    if (shown(vscroll))
        vscroll.draw();
    if (starts_buffering)
        screen_flush();
    pointer_show();
}

long tree::display_index(const treeitem *item) const {
    treeitem *at = root;
    int depth = 0;
    long index = 0;
    while (at != item && step(root, at, depth))
        ++index;
    return index;
}

// Up and Down bring the new selection into view when it lies outside the
// interior: onto the first interior row from above, onto the last from
// below. It is found by its place in the outline, not by the row it was
// drawn on, which 16 bits cannot hold far from the view. A leaf is
// reported once the tree shows it selected.
void tree::select(treeitem *item) {
    if (item == nullptr)
        return;
    if (shown(vscroll)) {
        long index = display_index(item);
        long top = offset_of(vscroll), rows = h - 2 > 0 ? h - 2 : 1;
        if (index < top)
            vscroll.set_value(vscroll.clamp(static_cast<double>(index)));
        else if (index >= top + rows)
            vscroll.set_value(vscroll.clamp(static_cast<double>(index - rows + 1)));
    }
    selected = item;
    wm_redraw(this);
    if (!item->has_children() && callback != nullptr)
        callback(this, item->user_data);
}

uint8_t tree::key_event(const struct key_event &key) {
    if (root == nullptr || selected == nullptr)
        return RESULT_IGNORED;
    if (key.ascii == ASCII_ENTER) {
        if (selected->has_children()) {
            selected->expanded = !selected->expanded;
            layout();
            wm_redraw(this);
        }
        return RESULT_HANDLED;
    }
    if (key.scan == SCAN_DOWN) {
        select(next_item(selected));
        return RESULT_HANDLED;
    }
    if (key.scan == SCAN_UP) {
        select(previous_item(selected));
        return RESULT_HANDLED;
    }
    return RESULT_IGNORED;
}

treeitem *tree::item_at_row(int16_t row) const {
    treeitem *item = root;
    int depth = 0;
    do {
        if (item->row == row)
            return item;
    } while (step(root, item, depth));
    return nullptr;
}

// The wheel scrolls the outline and leaves the selection as it is.
uint8_t tree::wheel(int notches) {
    if (!shown(vscroll))
        return RESULT_IGNORED;
    bool moved = vscroll.set_value(vscroll.clamp(offset_of(vscroll) + notches * TREE_WHEEL_ROWS));
    return moved ? RESULT_HANDLED : RESULT_IGNORED;
}

uint8_t tree::mouse_event(const struct mouse_event &mouse) {
    if (root == nullptr)
        return RESULT_IGNORED;
    uint8_t result = RESULT_IGNORED;
    // A drag that began on a thumb stays with its bar up to the release.
    bool drag_goes_on = mouse.kind == MOUSE_DRAG || mouse.kind == MOUSE_RELEASE;
    if (mouse.kind == MOUSE_WHEEL) {
        result = wheel(mouse.wheel);
    } else if (hscroll.dragging && drag_goes_on) {
        result = hscroll.mouse_event(mouse);
    } else if (vscroll.dragging && drag_goes_on) {
        result = vscroll.mouse_event(mouse);
    } else if (mouse.y == y + h - 1) {
        if (shown(hscroll))
            result = hscroll.mouse_event(mouse);
    } else if (mouse.x == x + w - 1) {
        if (shown(vscroll))
            result = vscroll.mouse_event(mouse);
    } else if (mouse.kind == MOUSE_PRESS) {
        hscroll.dragging = vscroll.dragging = false; // their release went elsewhere
        // Only a row of the interior shows an item: one drawn on the top
        // frame row lies above the view.
        treeitem *hit = mouse.y > y ? item_at_row(mouse.y) : nullptr;
        if (hit != nullptr) {
            selected = hit;
            if (hit->has_children()) {
                hit->expanded = !hit->expanded;
                layout();
            }
            wm_redraw(this);
            if (!hit->has_children() && callback != nullptr)
                callback(this, hit->user_data);
        }
        return RESULT_HANDLED;
    }
    if (result == RESULT_HANDLED)
        wm_redraw(this);
    return result;
}

void tree::place_scroll_bars() {
    hscroll.resize(narrow(w - 2), 1);
    hscroll.move(narrow(x + 1), narrow(y + h - 1));
    vscroll.resize(1, narrow(h - 2));
    vscroll.move(narrow(x + w - 1), narrow(y + 1));
}

void tree::move(int16_t x_, int16_t y_) {
    widget::move(x_, y_);
    place_scroll_bars();
}

// The interior changed size, so the outline may fit now or no longer.
void tree::resize(int16_t w_, int16_t h_) {
    widget::resize(w_, h_);
    place_scroll_bars();
    layout();
}
