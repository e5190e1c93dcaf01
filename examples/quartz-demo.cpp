// A tour of the QUARTZ toolkit: a desktop window with a menu bar whose
// items open the ready-made dialogs and a window full of controls. The
// result of every dialog is written on the window's result line, so a
// person (or a script) can see what each one returned.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "app.h"
#include "button.h"
#include "combobox.h"
#include "edit.h"
#include "entry.h"
#include "filedlg.h"
#include "inputdlg.h"
#include "label.h"
#include "listbox.h"
#include "menu.h"
#include "screen.h"
#include "scrollbar.h"
#include "scroller.h"
#include "slider.h"
#include "spinner.h"
#include "tree.h"
#include "window.h"
#include "wm.h"
#include "wmhelper.h"

namespace {

window *desk = nullptr;
label *result_line = nullptr;

void show_result(const char *text) {
    if (result_line == nullptr) {
        return;
    }
    result_line->set_text(text);
    // Under another window the line is repainted with everything, in order.
    if (wm_active == desk) {
        wm_redraw(result_line);
    } else {
        wm_redraw_all(nullptr);
    }
}

void show_number(const char *what, unsigned value) {
    char text[40];
    std::snprintf(text, sizeof text, "%s: %u", what, value);
    show_result(text);
}

void on_input(menuitem *, uint16_t) {
    char *text = input_dialog("Input", "Type a line and choose Ok:", "");
    char line[80]; // the result line shows as much as fits its 76 columns
    std::snprintf(line, sizeof line, "input: %s", text != nullptr ? text : "cancelled");
    std::free(text);
    show_result(line);
}

void on_message(menuitem *, uint16_t) {
    show_number("message",
                message_box("Message", "A message box wraps its text over up to ten rows. "
                                       "Ok returns 253, Cancel 252 and Escape 254."));
}

menuitem popup_items[] = {
    {"First", 0, nullptr, 0, 0, nullptr, 0},
    {"Second", 0, nullptr, 0, MENUITEM_DIVIDER, nullptr, 0},
    {"Checked", 0, nullptr, 0, MENUITEM_TOGGLE | MENUITEM_CHECKED, nullptr, 0},
    {"Disabled", 0, nullptr, 0, MENUITEM_DISABLED, nullptr, 0},
    {"More", 0, nullptr, 0, MENUITEM_SUBMENU, nullptr, 0},
    {"Deeper", 0, nullptr, 0, 0, nullptr, 0},
    {},
    {},
};

void on_open_file(menuitem *, uint16_t) {
    char *path = file_open_dialog();
    char line[80]; // the result line shows as much as fits its 76 columns
    std::snprintf(line, sizeof line, "open: %s", path != nullptr ? path : "cancelled");
    std::free(path);
    show_result(line);
}

void on_popup(menuitem *, uint16_t) {
    show_number("popup", popup_menu(popup_items, 30, 8));
}

template <class T> T *put(window &win, T *child) {
    if (child != nullptr && win.add(child) != 0) {
        delete child;
        return nullptr;
    }
    return child;
}

label *caption(window &win, int16_t x, int16_t y, int16_t w, int16_t h, const char *text) {
    label *l = put(win, new (std::nothrow) label(x, y, w, h));
    if (l != nullptr) {
        l->set_text(text);
    }
    return l;
}

template <class T>
T *labelled_button(window &win, int16_t x, int16_t y, int16_t w, int16_t h, const char *text) {
    T *b = put(win, new (std::nothrow) T(x, y, w, h));
    if (b != nullptr) {
        b->set_text(text);
    }
    return b;
}

void add_entry(window &win, int16_t y, const char *name, uint8_t filter) {
    caption(win, 1, y, 10, 1, name);
    entry *e = put(win, new (std::nothrow) entry(12, y, 20, 1));
    if (e != nullptr) {
        e->filter = filter;
    }
}

// The controls window stays among the registered windows, with the whole
// frame, so it can be moved, resized, maximized, iconified and closed while
// the desktop goes on. Escape or its Close button take it out and write
// the result line; closing it from its window menu takes it out quietly.
class controls_window : public window {
  public:
    controls_window() : window(8, 3, 64, 18) {}
    ~controls_window() override;

    uint8_t key_event(const ::key_event &k) override {
        uint8_t result = window::key_event(k);
        if (result == RESULT_IGNORED && k.ascii == 0x1B) {
            result = RESULT_ESCAPE;
        }
        return finish(result);
    }
    uint8_t mouse_event(const ::mouse_event &m) override { return finish(window::mouse_event(m)); }

  private:
    // A result that would end a dialog's modal loop ends this window's showing.
    uint8_t finish(uint8_t result) {
        if (result == RESULT_IGNORED || result == RESULT_HANDLED) {
            return result;
        }
        wm_remove(this); // back to the demo, which keeps it for the next showing
        show_number("controls", result);
        return RESULT_HANDLED;
    }
};

controls_window *controls = nullptr;

controls_window::~controls_window() {
    controls = nullptr; // destroyed by the window manager when its loop ended
}

void fill_controls(window &win) {
    caption(win, 1, 0, 60, 3,
            "Tab moves between the controls; Space or Enter operates a button. "
            "Each entry below accepts only the characters its filter allows.");
    labelled_button<checkbutton>(win, 1, 4, 20, 1, "Check me");
    radiobutton *first = labelled_button<radiobutton>(win, 24, 4, 12, 1, "Red");
    radiobutton *second = labelled_button<radiobutton>(win, 36, 4, 12, 1, "Green");
    radiobutton *third = labelled_button<radiobutton>(win, 48, 4, 12, 1, "Blue");
    if (first != nullptr) {
        first->link(second);
        first->link(third);
    }
    add_entry(win, 6, "Any:", ENTRY_FILTER_ANY);
    add_entry(win, 7, "Letters:", ENTRY_FILTER_ALPHA);
    add_entry(win, 8, "Digits:", ENTRY_FILTER_DIGIT);
    add_entry(win, 9, "Integer:", ENTRY_FILTER_INTEGER);
    add_entry(win, 10, "Real:", ENTRY_FILTER_REAL);
    button *push = labelled_button<button>(win, 1, 12, 12, 1, "Push me");
    button *close = labelled_button<button>(win, 46, 13, 13, 3, "Close");
    if (push != nullptr) {
        push->set_style(BUTTON_STYLE_SHADOW);
    }
    if (close != nullptr) {
        close->set_style(BUTTON_STYLE_FRAME);
        close->set_result_code(RESULT_OK);
    }
    caption(win, 1, 14, 44, 2,
            "Drag the title to move, the corner to resize; Alt+= opens the window menu.");
}

void on_combo(widget *sender, void *) {
    const entry *field = static_cast<const entry *>(sender);
    char line[80];
    std::snprintf(line, sizeof line, "combo: %.*s", static_cast<int>(field->length), field->buffer);
    show_result(line);
}

// A combo box of three colours; Down or its arrow opens the list.
void add_combo(window &win) {
    caption(win, 16, 12, 7, 1, "Colour:");
    combobox *combo = put(win, new (std::nothrow) combobox(24, 12, 12, 1));
    if (combo == nullptr) {
        return;
    }
    for (const char *colour : {"Red", "Green", "Blue"}) {
        combo->list.add(colour);
    }
    combo->editable = false;
    combo->callback = on_combo;
}

// Shows the controls window, made on first use; shown again as the user left it.
void on_controls(menuitem *, uint16_t) {
    if (controls == nullptr) {
        controls = new (std::nothrow) controls_window;
        if (controls == nullptr) {
            return;
        }
        controls->set_title("Controls");
        fill_controls(*controls);
        add_combo(*controls);
    }
    wm_remove(controls); // a shown window comes to the front
    controls->flags |= widget::visible;
    wm_add(controls);
    wm_redraw_all(controls);
}

// The shell's own command runner: the command's output shows on the normal
// terminal screen, a key brings the display back.
void on_run_command(menuitem *, uint16_t) {
    run_command("echo quartz-demo ran this command");
    show_result("command: back from the command");
}

// ---- the Lists window: a list box, a slider, a scroll bar and a spinner,
// each writing its changes on the result line.

void show_valuator(const char *what, valuator &v) {
    char number[32];
    v.format(number, sizeof number);
    char text[48];
    std::snprintf(text, sizeof text, "%s: %s", what, number);
    show_result(text);
}

void on_list_choice(widget *sender, void *) {
    auto *list = static_cast<listbox *>(sender);
    const char *chosen = list->item_text(list->selected());
    char text[48];
    std::snprintf(text, sizeof text, "list: %s", chosen != nullptr ? chosen : "");
    show_result(text);
}

void on_slider(widget *sender, void *) {
    show_valuator("slider", *static_cast<slider *>(sender));
}

void on_scroll(widget *sender, void *) {
    show_valuator("scroll", *static_cast<scrollbar *>(sender));
}

void on_spinner(widget *sender, void *) {
    show_valuator("spinner", *static_cast<spinner *>(sender));
}

void on_wide_spinner(widget *sender, void *) {
    show_valuator("wide spinner", *static_cast<spinner *>(sender));
}

void add_list(window &win) {
    listbox *list = put(win, new (std::nothrow) listbox(1, 1, 30, 12));
    if (list == nullptr) {
        return;
    }
    list->set_title("Items");
    list->report_all = true;
    list->callback = on_list_choice;
    for (int i = 1; i <= 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Item %02d", i);
        list->add(name);
    }
}

void add_valuators(window &win) {
    caption(win, 34, 1, 30, 1, "Slider, 0 to 1:");
    slider *across = put(win, new (std::nothrow) slider(34, 2, 30, 1));
    if (across != nullptr) {
        across->callback = on_slider;
    }
    caption(win, 34, 4, 30, 1, "Spinner, 0 to 100:");
    spinner *number = put(win, new (std::nothrow) spinner(34, 5, 10, 1));
    if (number != nullptr) {
        number->callback = on_spinner;
    }
    caption(win, 34, 7, 34, 2, "The bar on the right: 0 (top) to 100, a page of 10.");
    // Numbers too long for the field show in a short form, such as 1e+300.
    caption(win, 34, 10, 34, 1, "Spinner, steps of 0.1, up to 1e300:");
    spinner *wide = put(win, new (std::nothrow) spinner(34, 11, 20, 1));
    if (wide != nullptr) {
        wide->filter = ENTRY_FILTER_REAL;
        wide->minimum = -1e300;
        wide->maximum = 1e300;
        wide->set_precision(1);
        wide->callback = on_wide_spinner;
    }
    // Like a list's, its top stands for the smaller number.
    scrollbar *bar = put(win, new (std::nothrow) scrollbar(70, 1, 1, 12));
    if (bar != nullptr) {
        bar->orientation = SLIDER_VERTICAL;
        bar->minimum = 100;
        bar->maximum = 0;
        bar->page = 10;
        bar->callback = on_scroll;
    }
}

// Above the result line, so that every change shows while the window is open.
void on_lists(menuitem *, uint16_t) {
    window *win = new (std::nothrow) window(2, 1, 76, 20);
    if (win == nullptr) {
        return;
    }
    win->wflags = window::border | window::titled;
    win->set_title("Lists");
    caption(*win, 1, 0, 72, 1, "Tab moves between the controls; the wheel scrolls the list.");
    add_list(*win);
    add_valuators(*win);
    button *close = labelled_button<button>(*win, 56, 14, 13, 3, "Close");
    if (close != nullptr) {
        close->set_style(BUTTON_STYLE_FRAME);
        close->set_result_code(RESULT_OK);
    }
    wm_redraw_all(win);
    uint8_t result = wm_run_modal(win);
    delete win;
    wm_redraw_all(nullptr);
    show_number("lists", result);
}

// The Editor window: a multi-line edit loaded with a few paragraphs, some
// lines wider and more of them than the view shows, and below it a field
// whose line Enter or Add puts at the top of the text, and Top, which
// brings the cursor and the view back to the start. Escape closes it and
// the result line tells how many lines and characters it held.
const char editor_text[] = "QUARTZ edit control\n"
                           "\n"
                           "This is a multi-line editor. Type to overwrite the text under the\n"
                           "cursor, or press Insert to switch to inserting (the cursor turns\n"
                           "into an underline). Enter splits a line, Backspace at the start of\n"
                           "a line joins it to the one above, and Delete at the end of a line\n"
                           "joins the next one to it.\n"
                           "\n"
                           "The arrow keys move by character and by line; Up and Down try to keep\n"
                           "the column you were in. Home and End go to the ends of the line.\n"
                           "\n"
                           "This line is much wider than the editor, so moving to its end with End "
                           "scrolls every line sideways.\n"
                           "\n"
                           "The text lives in a gap buffer that grows 512 bytes at a time, up\n"
                           "to 65,024 bytes; the view scrolls down when the cursor leaves the\n"
                           "last row, without ever counting lines from the start of the text.\n";

class editor_window : public window {
  public:
    editor_window() : window(5, 2, 70, 19) {}
    edit *text = nullptr;
    entry *line = nullptr;

    // Enter in the field adds its line; in the edit it splits the line.
    uint8_t key_event(const ::key_event &k) override {
        uint8_t result = window::key_event(k);
        if (result == RESULT_IGNORED && k.ascii == 13 && line != nullptr && focused_child == line) {
            add_line();
        }
        return result;
    }

    // The field's line goes first, the text after it; the field empties.
    // The focus stays where it was, and so does the cursor.
    void add_line() {
        if (text == nullptr || line == nullptr || line->length == 0) {
            return;
        }
        uint16_t old_length = text->text.length();
        const char *old_text = text->text.contents();
        size_t length = line->length + 1u + old_length;
        char *joined = static_cast<char *>(std::malloc(length));
        if (joined == nullptr) {
            return;
        }
        std::memcpy(joined, line->buffer, line->length);
        joined[line->length] = '\n';
        if (old_length != 0) {
            std::memcpy(joined + line->length + 1, old_text, old_length);
        }
        if (text->load(joined, length) == 0) {
            line->set_text(nullptr);
            line->place_cursor(); // back to the start of the emptied field
            wm_redraw(line);
            wm_redraw(text);
        }
        std::free(joined);
    }

    // The edit loaded again from its own text: the cursor and the view
    // go back to the start, the text stays as it is.
    void to_top() {
        if (text != nullptr && text->load(text->text.contents(), text->text.length()) == 0) {
            wm_redraw(text);
        }
    }
};

void on_add_line(widget *, void *data) {
    static_cast<editor_window *>(data)->add_line();
}

void on_top(widget *, void *data) {
    static_cast<editor_window *>(data)->to_top();
}

button *editor_button(editor_window &win, int16_t x, const char *name, control_callback call) {
    button *b = labelled_button<button>(win, x, 15, 7, 1, name);
    if (b != nullptr) {
        b->set_callback(call);
        b->user_data = &win;
    }
    return b;
}

void on_editor(menuitem *, uint16_t) {
    editor_window *win = new (std::nothrow) editor_window;
    if (win == nullptr) {
        return;
    }
    win->wflags = window::border | window::titled;
    win->set_title("Editor");
    edit *text = put(*win, new (std::nothrow) edit(0, 0, 68, 15));
    if (text != nullptr) {
        text->set_text(editor_text);
    }
    win->text = text;
    caption(*win, 1, 15, 9, 1, "New line:");
    win->line = put(*win, new (std::nothrow) entry(11, 15, 38, 1));
    editor_button(*win, 51, "Add", on_add_line);
    editor_button(*win, 59, "Top", on_top);
    caption(*win, 1, 16, 66, 1, "Tab moves; Insert switches insert and overwrite; Escape closes.");
    wm_redraw_all(win);
    wm_run_modal(win);
    char line[60];
    std::snprintf(line, sizeof line, "editor: %u lines, %u characters",
                  text != nullptr ? text->line_feeds + 1u : 0u,
                  text != nullptr ? unsigned{text->text.length()} : 0u);
    win->blur(); // hides the editor's cursor
    delete win;
    wm_redraw_all(nullptr);
    show_result(line);
}

// ---- the Tree window: an outline three levels deep; choosing a leaf
// writes its label on the result line.

struct outline_entry {
    int level; // 1 for the root's children, 2 for theirs, and so on
    const char *label;
};

const outline_entry outline[] = {
    {1, "Shell"},          {2, "Desktop"},      {2, "File manager"},   {3, "Listing"},
    {3, "Commands"},       {3, "History"},      {2, "Command runner"}, {1, "Toolkit"},
    {2, "Core"},           {3, "Widget"},       {3, "Group"},          {3, "Window"},
    {3, "Window manager"}, {2, "Controls"},     {3, "Buttons"},        {3, "Edit"},
    {3, "List box"},       {3, "Scroller"},     {3, "Tree"},           {2, "Dialogs"},
    {3, "File dialog"},    {3, "Input dialog"}, {1, "Platform"},       {2, "Screen"},
    {2, "Keyboard"},       {2, "Mouse"},
};

void on_tree_choice(tree *sender, uint16_t) {
    char text[48];
    std::snprintf(text, sizeof text, "tree: %s",
                  sender->selected != nullptr && sender->selected->label != nullptr
                      ? sender->selected->label
                      : "");
    show_result(text);
}

// Each entry goes under the last one of the level above it.
treeitem *build_outline() {
    auto *root = new (std::nothrow) treeitem("KESTREL", 0);
    if (root == nullptr) {
        return nullptr;
    }
    treeitem *last[4] = {root, nullptr, nullptr, nullptr};
    uint16_t value = 1;
    for (const outline_entry &e : outline) {
        treeitem *above = last[e.level - 1];
        if (above == nullptr || !above->add_child(e.label, value++)) {
            continue;
        }
        last[e.level] = above->child(above->children.count - 1);
        for (int deeper = e.level + 1; deeper < 4; ++deeper) {
            last[deeper] = nullptr;
        }
    }
    root->expanded = true;
    root->link(nullptr, nullptr, 0);
    return root;
}

// A window of one tree, the outline build makes, with a hint below it.
void show_tree_window(const char *title, treeitem *(*build)(), const char *hint) {
    window *win = new (std::nothrow) window(20, 2, 40, 17);
    if (win == nullptr) {
        return;
    }
    win->wflags = window::border | window::titled;
    win->set_title(title);
    tree *outline_tree = put(*win, new (std::nothrow) tree(0, 0, 38, 13));
    if (outline_tree != nullptr) {
        outline_tree->root = build();
        outline_tree->selected = outline_tree->root;
        outline_tree->callback = on_tree_choice;
        outline_tree->layout();
    }
    caption(*win, 1, 13, 36, 2, hint);
    wm_redraw_all(win);
    wm_run_modal(win);
    delete win;
    wm_redraw_all(nullptr);
}

void on_tree(menuitem *, uint16_t) {
    show_tree_window("Tree", build_outline, "Enter or a click opens a branch; Escape closes.");
}

// ---- the Big tree window: an outline far taller and wider than 16 bits
// of rows and columns reach, a label of 40,003 characters and 40,000
// leaves; the scroll bars and the keys reach all of it.

constexpr int BIG_TREE_LEAVES = 40000;
constexpr int LONG_LABEL_LENGTH = 40003;

treeitem *build_big_outline() {
    auto *root = new (std::nothrow) treeitem("Big tree", 0);
    char *text = static_cast<char *>(std::malloc(LONG_LABEL_LENGTH + 1));
    if (root == nullptr || text == nullptr) {
        std::free(text);
        delete root;
        return nullptr;
    }
    // "Long label: " and dots, ending in " the end".
    std::memset(text, '.', LONG_LABEL_LENGTH);
    std::memcpy(text, "Long label: ", 12);
    std::memcpy(text + LONG_LABEL_LENGTH - 8, " the end", 8);
    text[LONG_LABEL_LENGTH] = '\0';
    root->add_child(text, 1);
    std::free(text);
    if (root->add_child("Leaves", 2)) {
        treeitem *leaves = root->child(root->children.count - 1);
        for (int i = 1; i <= BIG_TREE_LEAVES; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Leaf %05d", i);
            leaves->add_child(name, static_cast<uint16_t>(i));
        }
        leaves->expanded = true;
    }
    root->expanded = true;
    root->link(nullptr, nullptr, 0);
    return root;
}

void on_big_tree(menuitem *, uint16_t) {
    show_tree_window("Big tree", build_big_outline,
                     "Drag the thumbs to any end; Up and Down follow. Escape closes.");
}

// ---- the Scroller window: a grid of buttons larger than the window; each
// writes its label on the result line when pressed.

constexpr int GRID_COLUMNS = 6, GRID_ROWS = 9;

void on_grid_button(widget *sender, void *) {
    char text[32];
    const char *name = static_cast<button *>(sender)->text;
    std::snprintf(text, sizeof text, "button: %s", name != nullptr ? name : "");
    show_result(text);
}

void add_grid(scroller &view) {
    for (int row = 0; row < GRID_ROWS; ++row) {
        for (int column = 0; column < GRID_COLUMNS; ++column) {
            auto *b = new (std::nothrow)
                button(static_cast<int16_t>(1 + column * 14), static_cast<int16_t>(row * 2), 12, 1);
            if (b == nullptr) {
                continue;
            }
            char name[8];
            std::snprintf(name, sizeof name, "%c%d", 'A' + column, row + 1);
            b->set_text(name);
            b->set_callback(on_grid_button);
            if (view.add(b) != 0) {
                delete b;
            }
        }
    }
}

void on_scroller(menuitem *, uint16_t) {
    window *win = new (std::nothrow) window(8, 2, 50, 17);
    if (win == nullptr) {
        return;
    }
    win->wflags = window::border | window::titled;
    win->set_title("Scroller");
    scroller *view = put(*win, new (std::nothrow) scroller(0, 0, 48, 13));
    if (view != nullptr) {
        add_grid(*view);
    }
    caption(*win, 1, 13, 46, 2, "The scroll bars, the wheel and Tab scroll; Escape closes.");
    wm_redraw_all(win);
    wm_run_modal(win);
    delete win;
    wm_redraw_all(nullptr);
}

void on_quit(menuitem *, uint16_t) {
    if (controls != nullptr) {
        wm_remove(controls);
    }
    wm_remove(desk);
}

menuitem dialog_items[] = {
    {"Input", 0, nullptr, 0, 0, on_input, 0},
    {"Message", 0, nullptr, 0, 0, on_message, 0},
    {"Pop-up", 0, nullptr, 0, 0, on_popup, 0},
    {"Run a Command", 0, nullptr, 0, 0, on_run_command, 0},
    {"Open File", 0, nullptr, 0, 0, on_open_file, 0},
    {},
};
menuitem control_items[] = {
    {"Show controls", 0, nullptr, 0, 0, on_controls, 0},
    {"Lists", 0, nullptr, 0, 0, on_lists, 0},
    {"Editor", 0, nullptr, 0, 0, on_editor, 0},
    {"Tree", 0, nullptr, 0, 0, on_tree, 0},
    {"Scroller", 1, nullptr, 0, 0, on_scroller, 0},
    {"Big tree", 0, nullptr, 0, 0, on_big_tree, 0},
    {},
};
menuitem exit_items[] = {
    {"Quit", 0, "Alt+X", 0x2D, 0, on_quit, 0},
    {},
};
menubaritem titles[] = {
    {"Dialogs", 0, 0x20, dialog_items},
    {"Controls", 0, 0x2E, control_items},
    {"Exit", 0, 0x12, exit_items},
    {},
};

} // namespace

int main() {
    wmhelper frame_state; // moving, resizing and the window menu
    if (wm_init() != 0) {
        std::fputs("quartz-demo needs a colour text display.\n", stderr);
        return 1;
    }
    desk = new window(0, 0, screen_cols, screen_rows);
    desk->wflags = window::border | window::titled;
    desk->set_title("QUARTZ demo");
    menubar *bar = put(*desk, new menubar(0, 0, static_cast<int16_t>(screen_cols - 2), 1));
    if (bar != nullptr) {
        bar->set_menus(titles);
    }
    // Kept clear of the drop-downs: a menu puts back the cells it covered
    // when it closes, after the chosen item's callback has run.
    caption(*desk, 1, 17, 76, 2,
            "Open a menu with its letter, Alt+letter, Down or the mouse. "
            "Every dialog's result shows on the line below.");
    result_line = caption(*desk, 1, 20, 76, 1, "ready");
    wm_add(desk);
    wm_redraw_all(nullptr);
    wm_run();
    delete desk; // Quit took it and the controls window back from the window manager
    delete controls;
    wm_shutdown();
    return 0;
}
