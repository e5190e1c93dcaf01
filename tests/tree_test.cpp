// Trees: items and their links, the outline drawn with its glyphs and
// levels, Enter and clicks that expand and collapse, Up and Down in display
// order with the callback on leaves, the scroll bars shown when the outline
// outgrows the control, the wheel, moving and resizing, and destroying a
// deep hierarchy.
#include "tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"

namespace {

constexpr int16_t X = 4, Y = 2;
const key_event UP = {0, SCAN_UP}, DOWN = {0, SCAN_DOWN}, ENTER = {13, SCAN_ENTER};

struct choice {
    tree *sender;
    uint16_t data;
    treeitem *selected_then; // what the callback saw selected
};
std::vector<choice> *choices = nullptr;

void record(tree *sender, uint16_t data) {
    choices->push_back({sender, data, sender->selected});
}

treeitem *last_child(treeitem *item) {
    return item->child(item->children.count - 1);
}

class tree_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        skin_tree = {7, 0, 14, 1};
        screen_fill('#', 0, 0);
        choices = &log;
    }
    // Gives the tree its root, selects and links it and lays it out.
    static void plant(tree &t, treeitem *root) {
        t.root = root;
        t.selected = root;
        root->link(nullptr, nullptr, 0);
        t.layout();
        t.callback = record;
    }
    // "Root" (1) with "Fruit" (10: "Apple" 11, "Pear" 12), "Nuts" (20:
    // "Hazel" 21) and the leaf "Salt" (30).
    static treeitem *pantry() {
        auto *root = new treeitem("Root", 1);
        root->add_child("Fruit", 10);
        root->add_child("Nuts", 20);
        root->add_child("Salt", 30);
        root->child(0)->add_child("Apple", 11);
        root->child(0)->add_child("Pear", 12);
        root->child(1)->add_child("Hazel", 21);
        return root;
    }
    // The interior row r, cut after its last drawn cell.
    std::string row(const tree &t, int r) const {
        std::string cells = raw_cells(console, t.x + 1, t.y + 1 + r, t.w - 2);
        return cells.substr(0, cells.find_last_not_of('.') + 1);
    }
    static void press(tree &t, const key_event &k, int times = 1) {
        for (int i = 0; i < times; ++i)
            EXPECT_EQ(t.key_event(k), RESULT_HANDLED);
    }
    static uint8_t click(tree &t, int16_t x, int16_t y) {
        uint8_t result = t.mouse_event({x, y, MOUSE_PRESS});
        t.mouse_event({x, y, MOUSE_RELEASE});
        return result;
    }
    static const char *label_of(const treeitem *item) { return item ? item->label : "(none)"; }

    scripted_console console;
    std::vector<choice> log;
};

const std::string PLUS(1, static_cast<char>(skin_glyphs[SKIN_GLYPH_PLUS]));
const std::string MINUS(1, static_cast<char>(skin_glyphs[SKIN_GLYPH_MINUS]));

TEST_F(tree_test, link_sets_parents_siblings_previous_and_levels_over_the_whole_subtree) {
    treeitem *root = pantry();
    root->link(nullptr, nullptr, 0);
    treeitem *fruit = root->child(0), *nuts = root->child(1), *salt = root->child(2);
    treeitem *pear = fruit->child(1), *hazel = nuts->child(0);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->previous, nullptr);
    EXPECT_EQ(fruit->previous, root); // a first child: its parent
    EXPECT_EQ(nuts->previous, fruit);
    EXPECT_EQ(fruit->next_sibling, nuts);
    EXPECT_EQ(salt->next_sibling, nullptr);
    EXPECT_EQ(pear->parent, fruit);
    EXPECT_EQ(pear->previous, fruit->child(0));
    EXPECT_EQ(hazel->level, 2);
    EXPECT_EQ(salt->level, 1);
    EXPECT_EQ(std::string(pear->label), "Pear");
    EXPECT_EQ(pear->label_length, 4);
    EXPECT_EQ(pear->user_data, 12);
    EXPECT_FALSE(root->add_child("", 1));
    EXPECT_FALSE(root->add_child(nullptr, 1));
    EXPECT_FALSE(root->add_item(nullptr));
    EXPECT_EQ(root->children.count, 3);
    treeitem nameless(nullptr, 5);
    EXPECT_EQ(nameless.label, nullptr);
    EXPECT_EQ(nameless.label_length, 0);
    delete root;
}

TEST_F(tree_test, enter_expands_and_collapses_with_the_children_two_columns_further_right) {
    tree t(X, Y, 20, 8);
    auto *root = new treeitem("Root", 1);
    root->add_child("One", 2);
    root->add_child("Two", 3);
    plant(t, root);
    t.draw();
    EXPECT_EQ(row(t, 0), PLUS + "Root");
    EXPECT_EQ(row(t, 1), "");
    EXPECT_EQ(console.fg_at(X + 2, Y + 1), skin_tree.selected_foreground);
    EXPECT_EQ(console.bg_at(X + 2, Y + 1), skin_tree.selected_background);
    EXPECT_EQ(console.fg_at(X + 1, Y + 1), skin_tree.foreground); // the glyph
    press(t, ENTER);
    EXPECT_TRUE(root->expanded);
    EXPECT_EQ(row(t, 0), MINUS + "Root");
    EXPECT_EQ(row(t, 1), "...One");
    EXPECT_EQ(row(t, 2), "...Two");
    EXPECT_EQ(console.bg_at(X + 4, Y + 2), skin_tree.background);
    EXPECT_EQ(root->child(1)->row, Y + 3);
    press(t, ENTER);
    EXPECT_EQ(row(t, 1), "");
    EXPECT_TRUE(log.empty()); // expanding and collapsing report nothing
    // Enter on a leaf does nothing but is still the tree's key.
    root->expanded = true;
    t.selected = root->child(0);
    press(t, ENTER);
    EXPECT_TRUE(root->expanded);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.key_event({0, SCAN_LEFT}), RESULT_IGNORED);
}

TEST_F(tree_test, up_and_down_follow_the_display_order_and_report_leaves) {
    tree t(X, Y, 30, 12);
    treeitem *root = pantry();
    plant(t, root);
    root->expanded = true;
    root->child(1)->expanded = true; // Nuts open, Fruit closed
    t.layout();
    t.draw();
    struct step {
        key_event key;
        const char *selected;
        int reported; // user_data reported, or -1
    } steps[] = {
        {UP, "Root", -1},                        // nothing before the root
        {DOWN, "Fruit", -1}, {DOWN, "Nuts", -1}, // past the closed Fruit
        {DOWN, "Hazel", 21}, {DOWN, "Salt", 30}, // out of Nuts to its parent's next
        {DOWN, "Salt", -1},                      // the last item stays
        {UP, "Hazel", 21},   {UP, "Nuts", -1},   {UP, "Fruit", -1}, {UP, "Root", -1},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(s.selected);
        log.clear();
        press(t, s.key);
        EXPECT_STREQ(label_of(t.selected), s.selected);
        if (s.reported < 0) {
            EXPECT_TRUE(log.empty());
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].sender, &t);
            EXPECT_EQ(log[0].data, s.reported);
            EXPECT_EQ(log[0].selected_then, t.selected); // reported once selected
        }
    }
    // Up from an item after an open branch lands on that branch's last item.
    root->child(0)->expanded = true;
    t.layout();
    t.selected = root->child(1);
    press(t, UP);
    EXPECT_STREQ(label_of(t.selected), "Pear");
    EXPECT_EQ(t.next_item(last_child(root)), nullptr);
    EXPECT_EQ(t.previous_item(root), nullptr);
}

TEST_F(tree_test, an_outline_taller_than_the_interior_shows_the_vertical_bar_and_scrolls_a_row) {
    tree t(X, Y, 20, 10); // 8 interior rows
    auto *root = new treeitem("Root", 0);
    for (int i = 1; i <= 11; ++i)
        root->add_child(("Leaf " + std::to_string(i)).c_str(), static_cast<uint16_t>(i));
    plant(t, root);
    EXPECT_FALSE(t.vscroll.flags & widget::visible);
    press(t, ENTER); // twelve rows now
    EXPECT_TRUE(t.vscroll.flags & widget::visible);
    EXPECT_FALSE(t.hscroll.flags & widget::visible);
    EXPECT_EQ(t.vscroll.minimum, 4);
    EXPECT_EQ(t.vscroll.maximum, 0);
    EXPECT_EQ(console.char_at(X + 19, Y + 1), skin_glyphs[SKIN_GLYPH_UP]);
    press(t, DOWN, 7); // "Leaf 7" on the last interior row: no scrolling yet
    EXPECT_EQ(t.vscroll.value, 0);
    press(t, DOWN); // "Leaf 8" lies below it
    EXPECT_EQ(t.vscroll.value, 1);
    EXPECT_EQ(row(t, 0), "...Leaf 1");
    EXPECT_EQ(row(t, 7), "...Leaf 8");
    EXPECT_EQ(console.bg_at(X + 4, Y + 8), skin_tree.selected_background);
    press(t, DOWN, 5); // to the end of the range
    EXPECT_EQ(t.vscroll.value, 4);
    EXPECT_EQ(row(t, 7), "...Leaf 11");
    press(t, UP, 7); // "Leaf 4" on the first interior row
    EXPECT_EQ(t.vscroll.value, 4);
    press(t, UP); // "Leaf 3" above it
    EXPECT_EQ(t.vscroll.value, 3);
    EXPECT_EQ(row(t, 0), "...Leaf 3");
}

TEST_F(tree_test, a_wide_outline_shows_the_horizontal_bar_and_collapsing_keeps_the_view_in_range) {
    tree t(X, Y, 12, 6); // 10 x 4 inside
    auto *root = new treeitem("Root", 0);
    for (int i = 0; i < 6; ++i)
        root->add_child(i == 5 ? "a long leaf label" : "leaf", static_cast<uint16_t>(i));
    plant(t, root);
    press(t, ENTER);
    ASSERT_TRUE(t.hscroll.flags & widget::visible);
    EXPECT_EQ(t.hscroll.minimum, 0);
    EXPECT_EQ(t.hscroll.maximum, 2 + 2 + 17 - 10);
    EXPECT_EQ(t.vscroll.minimum, 3);
    EXPECT_EQ(console.char_at(X + 1, Y + 5), skin_glyphs[SKIN_GLYPH_LEFT]);
    // Scrolled to the far end with both bars, then the branch collapses.
    t.hscroll.set_value(11);
    t.vscroll.set_value(3);
    t.draw();
    EXPECT_EQ(row(t, 3), "eaf label");
    t.selected = root;
    press(t, ENTER);
    EXPECT_FALSE(t.vscroll.flags & widget::visible);
    EXPECT_FALSE(t.hscroll.flags & widget::visible);
    EXPECT_EQ(t.vscroll.value, 0);
    EXPECT_EQ(t.hscroll.value, 0);
    EXPECT_EQ(row(t, 0), PLUS + "Root");
    EXPECT_EQ(console.char_at(X + 1, Y + 5), skin_glyphs[SKIN_GLYPH_HORIZONTAL]);
}

TEST_F(tree_test, collapsing_a_branch_at_the_end_keeps_the_last_rows_in_view) {
    tree t(X, Y, 20, 6); // 4 interior rows
    auto *root = new treeitem("Root", 0);
    for (int b = 0; b < 3; ++b) {
        root->add_child(("Branch " + std::to_string(b)).c_str(), 0);
        for (int l = 0; l < 3; ++l)
            root->child(static_cast<uint16_t>(b))->add_child("leaf", 1);
        root->child(static_cast<uint16_t>(b))->expanded = true;
    }
    root->expanded = true;
    plant(t, root);
    ASSERT_EQ(t.vscroll.minimum, 9); // 13 rows
    t.vscroll.set_value(9);
    t.draw();
    EXPECT_EQ(row(t, 0), ".." + MINUS + "Branch 2");
    t.selected = root->child(2);
    press(t, ENTER); // 10 rows are left
    EXPECT_EQ(t.vscroll.minimum, 6);
    EXPECT_EQ(t.vscroll.value, 6);
    EXPECT_EQ(row(t, 0), ".....leaf");
    EXPECT_EQ(row(t, 3), ".." + PLUS + "Branch 2");
}

TEST_F(tree_test, clicks_toggle_branches_report_leaves_and_ignore_the_frame) {
    tree t(X, Y, 30, 10);
    treeitem *root = pantry();
    plant(t, root);
    t.draw();
    EXPECT_EQ(click(t, X + 3, Y + 1), RESULT_HANDLED); // Root: any column of its row
    EXPECT_TRUE(root->expanded);
    EXPECT_EQ(row(t, 1), ".." + PLUS + "Fruit");
    EXPECT_EQ(click(t, X + 20, Y + 2), RESULT_HANDLED); // Fruit opens
    EXPECT_EQ(row(t, 2), ".....Apple");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(click(t, X + 6, Y + 3), RESULT_HANDLED); // Apple, a leaf
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].data, 11);
    EXPECT_EQ(log[0].selected_then, root->child(0)->child(0));
    EXPECT_EQ(console.bg_at(X + 6, Y + 3), skin_tree.selected_background);
    EXPECT_EQ(click(t, X + 6, Y + 8), RESULT_HANDLED); // below the last item: nothing chosen
    EXPECT_EQ(t.selected, root->child(0)->child(0));
    // The frame: the bottom row with its bar hidden, and the top row.
    root->child(0)->child(0)->row = Y + 9; // as if drawn on the bottom frame row
    EXPECT_EQ(click(t, X + 6, Y + 9), RESULT_IGNORED);
    root->row = Y;
    EXPECT_EQ(click(t, X + 6, Y), RESULT_HANDLED);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(root->expanded);
    tree empty(X, Y, 10, 5);
    EXPECT_EQ(click(empty, X + 2, Y + 1), RESULT_IGNORED);
    EXPECT_EQ(empty.key_event(DOWN), RESULT_IGNORED);
}

TEST_F(tree_test, the_scroll_bar_arrows_and_the_wheel_scroll_the_outline_but_not_the_selection) {
    tree t(X, Y, 20, 6); // 4 interior rows
    auto *root = new treeitem("Root", 0);
    for (int i = 1; i <= 9; ++i)
        root->add_child(("Leaf " + std::to_string(i)).c_str(), static_cast<uint16_t>(i));
    plant(t, root);
    press(t, ENTER);
    ASSERT_EQ(t.vscroll.minimum, 6);
    EXPECT_EQ(click(t, X + 19, Y + 4), RESULT_HANDLED); // the down arrow
    EXPECT_EQ(t.vscroll.value, 1);
    EXPECT_EQ(row(t, 0), "...Leaf 1");
    mouse_event turn{X + 5, Y + 2, MOUSE_WHEEL};
    turn.wheel = 1;
    EXPECT_EQ(t.mouse_event(turn), RESULT_HANDLED);
    EXPECT_EQ(row(t, 0), "...Leaf 4");
    turn.wheel = 5;
    EXPECT_EQ(t.mouse_event(turn), RESULT_HANDLED);
    EXPECT_EQ(t.vscroll.value, 6);
    EXPECT_EQ(t.mouse_event(turn), RESULT_IGNORED);
    EXPECT_EQ(t.selected, root);
    EXPECT_TRUE(log.empty());
    // Down from the root scrolled out of sight brings the new selection back.
    press(t, DOWN);
    EXPECT_EQ(t.vscroll.value, 1);
    EXPECT_EQ(row(t, 0), "...Leaf 1");
    // A drag of the thumb stays with the bar until the release.
    EXPECT_EQ(t.mouse_event({X + 19, Y + 2, MOUSE_PRESS}), RESULT_IGNORED); // the thumb
    EXPECT_TRUE(t.vscroll.dragging);
    EXPECT_EQ(t.mouse_event({X + 5, Y + 4, MOUSE_DRAG}), RESULT_HANDLED);
    EXPECT_EQ(t.vscroll.value, 6);
    t.mouse_event({X + 5, Y + 4, MOUSE_RELEASE});
    EXPECT_FALSE(t.vscroll.dragging);
}

TEST_F(tree_test, an_item_with_an_empty_text_shows_only_its_glyph) {
    tree t(X, Y, 20, 6);
    auto *root = new treeitem("", 0);
    ASSERT_TRUE(root->add_item(new treeitem("Child", 1)));
    plant(t, root);
    t.draw();
    EXPECT_EQ(row(t, 0), PLUS);
}

TEST_F(tree_test, moving_and_resizing_take_the_scroll_bars_along) {
    tree t(X, Y, 20, 6);
    auto *root = new treeitem("Root", 0);
    for (int i = 1; i <= 9; ++i)
        root->add_child("Leaf", static_cast<uint16_t>(i));
    plant(t, root);
    press(t, ENTER);
    t.move(10, 5);
    EXPECT_TRUE(
        rect_equal(rect{t.hscroll.x, t.hscroll.y, t.hscroll.w, t.hscroll.h}, rect{11, 10, 18, 1}));
    EXPECT_TRUE(
        rect_equal(rect{t.vscroll.x, t.vscroll.y, t.vscroll.w, t.vscroll.h}, rect{29, 6, 1, 4}));
    t.resize(30, 14); // room for every row now
    EXPECT_TRUE(
        rect_equal(rect{t.hscroll.x, t.hscroll.y, t.hscroll.w, t.hscroll.h}, rect{11, 18, 28, 1}));
    EXPECT_TRUE(
        rect_equal(rect{t.vscroll.x, t.vscroll.y, t.vscroll.w, t.vscroll.h}, rect{39, 6, 1, 12}));
    EXPECT_FALSE(t.vscroll.flags & widget::visible);
}

TEST_F(tree_test, a_deep_and_wide_hierarchy_is_linked_laid_out_and_destroyed_without_recursion) {
    constexpr int DEPTH = 200000;
    auto *root = new treeitem("Root", 0);
    treeitem *item = root;
    for (int i = 1; i < DEPTH; ++i) {
        ASSERT_TRUE(item->add_child("deeper", static_cast<uint16_t>(i)));
        item->expanded = true;
        item->add_child("leaf", 0); // a sibling at every level
        item = item->child(0);
    }
    for (int i = 0; i < 70000; ++i) // more than 16 bits can count
        ASSERT_TRUE(item->add_child("wide", static_cast<uint16_t>(i)));
    item->expanded = true;
    tree t(X, Y, 20, 8);
    plant(t, root);
    EXPECT_EQ(item->level, static_cast<uint16_t>(DEPTH - 1));
    EXPECT_EQ(t.vscroll.minimum, 2.0 * DEPTH - 1 + 70000 - 6);
    t.draw();
    EXPECT_EQ(row(t, 1), ".." + MINUS + "deeper");
    t.selected = last_child(item);
    EXPECT_EQ(t.next_item(t.selected)->label, std::string("leaf")); // one level up

    // Scrolled far past what 16 bits hold, down and across, it draws where
    // it is: the deepest "deeper" on the first row, its leaves below it.
    const double across = 2.0 * DEPTH + 6 - 18;
    ASSERT_EQ(t.hscroll.maximum, across);
    t.hscroll.set_value(across);
    t.vscroll.set_value(DEPTH - 1);
    t.draw();
    EXPECT_EQ(row(t, 0), std::string(10, '.') + MINUS + "deeper");
    EXPECT_EQ(row(t, 1), std::string(13, '.') + "wide");
    EXPECT_EQ(row(t, 5), std::string(13, '.') + "wide");
    // At the very end: the leaves of the first levels, back at the left.
    t.hscroll.set_value(0);
    t.vscroll.set_value(t.vscroll.minimum);
    t.draw();
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(row(t, r), std::string(2 * (6 - r) + 1, '.') + "leaf") << r;
    // Down from the root, far above the view, brings the view back to it.
    t.selected = root;
    press(t, DOWN);
    EXPECT_EQ(t.vscroll.value, 1);
    EXPECT_EQ(row(t, 0), ".." + MINUS + "deeper");
}

// A label longer than 16 bits of columns can reach, scrolled to its end.
TEST_F(tree_test, a_label_past_32767_columns_shows_its_end_when_scrolled_there) {
    std::string label(40000, 'a');
    label += "END";
    auto *root = new treeitem("Root", 0);
    ASSERT_TRUE(root->add_child(label.c_str(), 1));
    root->expanded = true;
    tree t(X, Y, 20, 6);
    plant(t, root);
    ASSERT_EQ(t.hscroll.maximum, 2 + 2 + 40003 - 18);
    t.hscroll.set_value(t.hscroll.maximum);
    t.draw();
    EXPECT_EQ(row(t, 1), std::string(14, 'a') + "END"); // and the column after it
    t.hscroll.set_value(32770);
    t.draw();
    EXPECT_EQ(row(t, 1), std::string(18, 'a'));
}

} // namespace
