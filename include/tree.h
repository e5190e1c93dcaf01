// The tree: a hierarchy of items shown as an indented outline inside a
// frame, one row per visible item, a plus or minus glyph in front of items
// with children and the selected item highlighted. Enter or a click on an
// item with children expands or collapses it, Up and Down move the
// selection, and landing on a leaf reports the leaf's user_data to the
// callback. Scroll bars show on the frame while the outline is taller or
// wider than the interior; the mouse wheel scrolls it.
#pragma once

#include <cstdint>

#include "ptr_array.h"
#include "scrollbar.h"
#include "widget.h"

enum : uint16_t {
    TREEITEM_GROWTH = 10, // slots added to a children array when it is full
    TREE_WHEEL_ROWS = 3,  // scrolled per notch of the mouse wheel
};

// One node. It owns its label copy and its children (so the whole subtree).
class treeitem {
  public:
    uint8_t expanded : 1 = 0; // the children are shown; the other 7 bits are unused
    char *label = nullptr;    // owned, NUL-terminated; null when the text was empty
    uint16_t label_length = 0;
    int16_t row = 0;        // where the last draw put it, in the tree's own coordinates
    uint16_t user_data = 0; // the application's value, passed to the tree's callback
    ptr_array children;     // of treeitem, in display order
    // Navigation, set by link.
    treeitem *parent = nullptr;
    treeitem *next_sibling = nullptr;
    treeitem *previous = nullptr; // the previous sibling, or the parent for a first child
    uint16_t level = 0;           // 0 for the root

    treeitem(const char *text, uint16_t data);
    // Destroys the whole subtree, however deep, without recursing.
    virtual ~treeitem();
    treeitem(const treeitem &) = delete;
    treeitem &operator=(const treeitem &) = delete;

    // A new child with that text and value; false for a null or empty text
    // or when it cannot be made or stored.
    bool add_child(const char *text, uint16_t data);
    // Appends item (it becomes a child, owned); false for null or when the
    // array cannot grow (the item then stays the caller's).
    bool add_item(treeitem *item);
    // Sets parent, previous and level here and the navigation fields of the
    // whole subtree. The owner calls it on the root with (null, null, 0)
    // after building or changing the hierarchy.
    void link(treeitem *parent, treeitem *previous, uint16_t level);

    bool has_children() const { return children.count != 0; }
    treeitem *child(uint32_t index) const { return static_cast<treeitem *>(children.items[index]); }

  private:
    void link_children(); // the navigation fields of the direct children
};

class tree;
// The tree's callback: (the tree, the chosen item's user_data).
using tree_callback = void (*)(tree *sender, uint16_t user_data);

class tree : public widget {
  public:
    treeitem *root = nullptr;     // owned; the first row; null: an empty tree
    treeitem *selected = nullptr; // null: none
    tree_callback callback = nullptr;
    // On the bottom and right frame lines, shown only while the outline
    // does not fit. vscroll's range is inverted: its value 0 is the top.
    scrollbar hscroll;
    scrollbar vscroll;

    tree(int16_t x, int16_t y, int16_t w, int16_t h);
    ~tree() override; // the root with every item, then the scroll bars

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;
    void move(int16_t x, int16_t y) override;   // the scroll bars go along
    void resize(int16_t w, int16_t h) override; // the scroll bars follow

    // Which scroll bars show and their ranges, from the outline as it is
    // expanded now; the view is kept inside the new ranges.
    void layout();

    // Display order: an item, then the subtrees of its children while it
    // is expanded. Null before the first and after the last item.
    treeitem *next_item(treeitem *item) const;
    treeitem *previous_item(treeitem *item) const;

  private:
    bool shown(const scrollbar &bar) const { return (bar.flags & widget::visible) != 0; }
    void place_scroll_bars();
    void draw_outline(long left, long top);
    void draw_item(const treeitem &item, long cx, long cy);
    long display_index(const treeitem *item) const; // its row in the whole outline
    void select(treeitem *item); // selects, redraws, and reports a leaf
    uint8_t wheel(int notches);
    treeitem *item_at_row(int16_t row) const;
};
