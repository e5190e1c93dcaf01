// The input dialog, the pop-up menu and the message box, driven with keys
// and the mouse on the scripted console.
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "draw.h"
#include "inputdlg.h"
#include "mouse.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/failing_new.h"
#include "support/raw_cells.h"
#include "wm.h"

namespace {

// The text from input_dialog() belongs to the caller and is released with free(), so the default
// deleter of unique_ptr, which uses delete, would not match.
struct freed {
    void operator()(char *p) const { std::free(p); }
};
using text_ptr = std::unique_ptr<char, freed>;

// The console is a member, so it exists before SetUp() starts the screen and the mouse and is
// still there when TearDown() stops them. A fresh one is made for each test, and no scripted step
// can leak from one test into another.
class dialog_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        ASSERT_EQ(mouse_install(), 0);
        pointer_show();
    }
    // The clip and origin are state shared beyond the fixture, so they are put back here, which
    // also covers a test that stopped halfway at an ASSERT.
    void TearDown() override {
        mouse_uninstall();
        screen_restore_mode();
        clip_reset();
        origin_reset();
    }

    // Queues steps without running them: "type:dir" types the three characters after the five of
    // the prefix, and another string is one named key. The dialog opened later takes the steps
    // from the queue.
    void script(const std::vector<const char *> &keys) {
        for (const char *k : keys) {
            if (std::string(k).size() > 1 && std::string(k).rfind("type:", 0) == 0) {
                console.type(k + 5);
            } else {
                console.key(k);
            }
        }
    }

    scripted_console console;
};

// Tab goes from the entry to Cancel, then to Ok, then back to the entry, so two Tabs and Enter
// accept and one Tab and Enter cancel. An accepted but empty entry gives null just as cancelling
// does, so a caller cannot tell the two apart.
TEST_F(dialog_test, input_dialog_results) {
    struct {
        const char *name;
        const char *initial;
        std::vector<const char *> keys;
        const char *result; // null: no text
    } cases[] = {
        {"typed text and Ok", "", {"type:dir", "Tab", "Tab", "Enter"}, "dir"},
        {"Cancel", "", {"type:dir", "Tab", "Enter"}, nullptr},
        {"Escape", "", {"type:dir", "Esc"}, nullptr},
        {"Ok with an empty entry", "", {"Tab", "Tab", "Enter"}, nullptr},
        {"Enter in the entry does nothing", "", {"type:a", "Enter", "Tab", "Tab", "Enter"}, "a"},
        {"the initial text is kept", "C:\\TMP", {"Tab", "Tab", "Enter"}, "C:\\TMP"},
        {"Tab wraps back to the entry",
         "",
         {"Tab", "Tab", "Tab", "type:x", "Tab", "Tab", "Enter"},
         "x"},
    };
    for (auto &c : cases) {
        script(c.keys);
        text_ptr text(input_dialog("Title", "Prompt:", c.initial));
        if (c.result == nullptr) {
            EXPECT_EQ(text.get(), nullptr) << c.name;
        } else {
            ASSERT_NE(text.get(), nullptr) << c.name;
            EXPECT_STREQ(text.get(), c.result) << c.name;
        }
        // A step left over would mean that the dialog closed too early, and the next case would
        // start with a stray key.
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
    }
}

TEST_F(dialog_test, input_dialog_is_centred_on_25_and_50_rows) {
    for (int rows : {25, 50}) {
        ASSERT_EQ(screen_set_rows(static_cast<int16_t>(rows)), 0);
        // The dialog is 40 by 10 cells, so its top is (25 - 10) / 2 = 7 after rounding down, or
        // (50 - 10) / 2 = 20. Its columns run from 20 to 59 and its last row is top + 9.
        int top = rows == 25 ? 7 : 20;
        // The checks have to be queued as a step because input_dialog() does not return until the
        // dialog has closed. Capturing by reference works since the step runs within this turn of
        // the loop.
        console.then([&] {
            EXPECT_EQ(console.text_at(20, top, 1), "┌") << rows;
            EXPECT_EQ(console.text_at(59, top + 9, 1), "┘") << rows;
            EXPECT_EQ(console.text_at(22, top + 2, 12), "Directory Na") << rows;
            EXPECT_EQ(console.text_at(25, top + 6, 6), "Cancel") << rows;
            EXPECT_EQ(console.text_at(42, top + 6, 2), "Ok") << rows;
            EXPECT_NE(console.row_text(top).find("New dir"), std::string::npos) << rows;
        });
        console.key("Esc");
        EXPECT_EQ(input_dialog("New dir", "Directory Name:", nullptr), nullptr);
    }
    screen_set_rows(25);
}

TEST_F(dialog_test, a_long_initial_text_shows_its_start_with_the_cursor_before_it) {
    const char *initial = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH"; // 44 characters
    console.then([&] {
        EXPECT_EQ(console.text_at(22, 10, 35), std::string(initial, 35));
        EXPECT_EQ(console.text_at(57, 10, 1), " "); // the entry ends at its width
        EXPECT_EQ(console.cursor_column(), 22);
        EXPECT_EQ(console.cursor_row(), 10);
        EXPECT_TRUE(console.cursor_visible());
    });
    console.key("Tab").key("Tab").key("Enter");
    text_ptr text(input_dialog("Rename", "New Name:", initial));
    ASSERT_NE(text.get(), nullptr);
    // All 44 characters come back although the entry shows 35: the width limits what is drawn, not
    // what is held.
    EXPECT_STREQ(text.get(), initial);
}

// The dialog at (20, 7): the entry on row 10 from column 22, Cancel on
// columns 22-34 and Ok on columns 37-49 of rows 12-14.
TEST_F(dialog_test, the_mouse_presses_the_buttons_and_gives_the_entry_the_focus_back) {
    // The ending presses also probe the edges of the buttons: (49, 12) is the top right cell of Ok
    // and (37, 14) its bottom left one, and both must count as Ok.
    struct {
        const char *name;
        std::function<void(scripted_console &)> script;
        int end_x, end_y; // the press that ends the dialog
        const char *result;
    } cases[] = {
        {"a press on Ok", [](auto &c) { c.type("dir"); }, 42, 13, "dir"},
        {"a press on Cancel", [](auto &c) { c.type("dir"); }, 25, 14, nullptr},
        {"a press on the entry takes the focus from a button",
         [&](auto &c) {
             c.type("ab").key("Tab").then([&] { EXPECT_FALSE(c.cursor_visible()); });
             c.press(30, 10).then([&] {
                 EXPECT_TRUE(c.cursor_visible());
                 EXPECT_EQ(c.cursor_column(), 24); // where the typing stopped
                 EXPECT_EQ(c.cursor_row(), 10);
             });
             c.release(30, 10).type("c");
         },
         49, 12, "abc"},
        {"presses on the prompt, the frame and between the buttons change nothing",
         [](auto &c) {
             c.type("a");
             // In turn: the prompt, the top left and bottom right corners of the frame, and the
             // gap between Cancel, which ends at column 34, and Ok, which starts at 37. The "b"
             // typed afterwards must still land behind the "a", so the entry has kept the focus.
             for (auto [x, y] : {std::pair{30, 9}, {20, 7}, {59, 16}, {35, 13}}) {
                 c.press(x, y).release(x, y);
             }
             c.type("b");
         },
         37, 14, "ab"},
    };
    for (auto &c : cases) {
        c.script(console);
        console.press(c.end_x, c.end_y);
        text_ptr text(input_dialog("T", "P", ""));
        if (c.result == nullptr) {
            EXPECT_EQ(text.get(), nullptr) << c.name;
        } else {
            ASSERT_NE(text.get(), nullptr) << c.name;
            EXPECT_STREQ(text.get(), c.result) << c.name;
        }
        EXPECT_FALSE(console.cursor_visible()) << c.name;
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
        console.release(c.end_x, c.end_y); // reaches the next dialog, which ignores it
    }
    console.key("Esc"); // the last release goes the same way: no button is left held
    EXPECT_EQ(input_dialog("T", "P", ""), nullptr);
}

TEST_F(dialog_test, the_cursor_is_hidden_after_the_dialog_closes) {
    struct {
        const char *name;
        std::vector<const char *> keys;
    } cases[] = {
        {"Escape", {"type:dir", "Esc"}},
        {"Ok", {"type:dir", "Tab", "Tab", "Enter"}},
        {"Cancel", {"type:dir", "Tab", "Enter"}},
        {"Escape in insert mode", {"Insert", "type:dir", "Esc"}},
    };
    for (auto &c : cases) {
        // Queued ahead of the keys, this runs while the dialog is open and its entry has the
        // focus. Without it, a cursor that was never shown would pass the check after closing.
        console.then([&] { EXPECT_TRUE(console.cursor_visible()) << c.name; });
        script(c.keys);
        text_ptr text(input_dialog("T", "P", ""));
        EXPECT_FALSE(console.cursor_visible()) << c.name;
    }
    // The mode is a global that the Insert key switched, so it is put back for whatever runs next.
    insert_mode = false;
    console.key("Esc");
    EXPECT_EQ(message_box("T", "text"), RESULT_ESCAPE);
    EXPECT_FALSE(console.cursor_visible());
}

TEST_F(dialog_test, a_dialog_gives_the_cursor_back_to_the_entry_that_has_the_focus_after_it) {
    window *form = new window(0, 0, 80, 25); // the active window, its entry at (5, 3)
    auto *field = new entry(4, 2, 20, 1);
    form->add(field);
    wm_add(form);
    ASSERT_TRUE(console.cursor_visible());
    // Insert is pressed while the dialog is open, so the form's entry was not there to see the
    // change. When it gets the cursor back it must use the new shape as well as its old place.
    console.then([&] { EXPECT_EQ(console.cursor_row(), 10); }).key("Insert").key("Esc");
    EXPECT_EQ(input_dialog("T", "P", ""), nullptr);
    EXPECT_TRUE(console.cursor_visible());
    EXPECT_EQ(console.cursor_column(), 5);
    EXPECT_EQ(console.cursor_row(), 3);
    EXPECT_EQ(console.cursor_start(), 6); // the mode changed in the dialog: underline
    console.then([&] { EXPECT_FALSE(console.cursor_visible()); }).key("Esc");
    EXPECT_EQ(message_box("T", "text"), RESULT_ESCAPE);
    EXPECT_TRUE(console.cursor_visible());
    EXPECT_EQ(console.cursor_column(), 5);
    insert_mode = false;
    // The window leaves the window manager's care before it is deleted, so the manager is not left
    // with a pointer to freed memory.
    wm_remove(form);
    delete form;
}

TEST_F(dialog_test, closing_a_dialog_repaints_the_desktop) {
    // The desktop is drawn first so that the snapshot holds what a repaint will produce; the blank
    // start screen would not match it.
    wm_redraw_all(nullptr);
    std::vector<uint8_t> desktop = video_cells();
    console.key("Esc");
    EXPECT_EQ(input_dialog("T", "P", "text"), nullptr);
    EXPECT_EQ(video_cells(), desktop);
    console.key("Esc");
    EXPECT_EQ(message_box("T", "text"), RESULT_ESCAPE);
    EXPECT_EQ(video_cells(), desktop);
}

// Here Ok comes first and has the focus, the reverse of the input dialog's order, so a plain Enter
// accepts and one Tab leads to Cancel.
TEST_F(dialog_test, message_box_results) {
    struct {
        const char *name;
        std::vector<const char *> keys;
        uint8_t result;
    } cases[] = {
        {"Enter on Ok, which has the focus", {"Enter"}, RESULT_OK},
        {"Tab to Cancel", {"Tab", "Enter"}, RESULT_CANCEL},
        {"Escape", {"Esc"}, RESULT_ESCAPE},
        {"Tab twice wraps to Ok", {"Tab", "Tab", "Enter"}, RESULT_OK},
    };
    for (auto &c : cases) {
        script(c.keys);
        EXPECT_EQ(message_box("Box", "Text"), c.result) << c.name;
        EXPECT_EQ(console.steps_left(), 0u) << c.name;
    }
    console.press(50, 17);
    EXPECT_EQ(message_box("Box", "Text"), RESULT_CANCEL);
    // The press closed the previous box, so its release arrives in this one. It must not count as
    // a click; the press on Ok that follows decides the result.
    console.release(50, 17).press(40, 17);
    EXPECT_EQ(message_box("Box", "Text"), RESULT_OK);
}

TEST_F(dialog_test, message_box_wraps_its_text_in_ten_rows) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "word ";
    }
    // Seven words of five cells fill 35 columns. An eighth would need 4 more, 39 in all, and just
    // 38 are there (21 to 58), so the row breaks and leaves three blanks. Ten rows take 70 of the
    // 100 words and the rest is not drawn.
    console.then([&] {
        EXPECT_NE(console.row_text(5).find("Note"), std::string::npos);
        for (int row = 6; row < 16; ++row) {
            EXPECT_EQ(console.text_at(21, row, 35), "word word word word word word word ") << row;
            EXPECT_EQ(console.text_at(56, row, 3), "   ") << row;
        }
        EXPECT_EQ(console.text_at(21, 16, 4), "    "); // nothing beyond the tenth row
        EXPECT_EQ(console.text_at(40, 17, 2), "Ok");
        EXPECT_EQ(console.text_at(49, 17, 6), "Cancel");
    });
    console.key("Esc");
    EXPECT_EQ(message_box("Note", text.c_str()), RESULT_ESCAPE);
}

TEST_F(dialog_test, a_child_that_cannot_be_allocated_is_left_out) {
    for (int failing = 0; failing < 4; ++failing) {
        // The number picks which allocation fails, counted from 0, and -1 turns this off. The
        // dialog is a local variable here and takes no allocation itself, so 0 to 3 are its
        // prompt, entry, Cancel and Ok. It is turned off right after the constructor so that the
        // checks can allocate.
        failing_allocation = failing;
        inputdlg dialog(20, 7, 40, 10);
        failing_allocation = -1;
        widget *children[] = {dialog.prompt, dialog.input, dialog.cancel_button, dialog.ok_button};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(children[i] == nullptr, i == failing) << failing << ": child " << i;
        }
        EXPECT_EQ(dialog.children.count, 3u) << failing;
        EXPECT_EQ(dialog.get_text(), nullptr) << failing;
    }
    // Without its prompt the dialog still takes text; without its entry the
    // focus starts on Cancel, and Ok brings back nothing.
    console.type("x").key("Tab").key("Tab").key("Enter");
    // input_dialog() allocates the dialog itself first, so the numbers move up by one: 1 is now
    // the prompt and, further down, 2 is the entry.
    failing_allocation = 1;
    text_ptr text(input_dialog("T", "P", ""));
    ASSERT_NE(text.get(), nullptr);
    EXPECT_STREQ(text.get(), "x");
    console.key("Tab").key("Enter");
    failing_allocation = 2;
    EXPECT_EQ(input_dialog("T", "P", "initial"), nullptr);
    EXPECT_EQ(console.steps_left(), 0u);
}

// Each call must report failure through the value it also has for a cancelled dialog: 0,
// RESULT_ESCAPE or null.
TEST_F(dialog_test, nothing_is_shown_when_a_dialog_cannot_be_allocated) {
    menuitem items[] = {{"One", 0, nullptr, 0, 0, nullptr, 0}, {}};
    std::vector<uint8_t> before = video_cells();
    failing_allocation = 0;
    EXPECT_EQ(popup_menu(items, 10, 5), 0);
    failing_allocation = 0;
    EXPECT_EQ(message_box("T", "text"), RESULT_ESCAPE);
    failing_allocation = 0;
    EXPECT_EQ(input_dialog("T", "P", "text"), nullptr);
    // Turned off before the second snapshot, because building that vector allocates too.
    failing_allocation = -1;
    EXPECT_EQ(video_cells(), before);
}

// The menu item takes a plain function pointer, which cannot carry a captured counter, so the
// count is a global that the test clears before each case.
int popup_calls = 0;
void count_call(menuitem *, uint16_t) {
    ++popup_calls;
}

TEST_F(dialog_test, popup_menu_runs_the_item_and_puts_the_screen_back) {
    // The submenu's items follow their parent in the same array. The first empty item ends the
    // submenu with "Deep" and the second ends the outer menu. "Two" has no function of its own, so
    // the one call after "t" and Enter must come from "Deep". In the last case Left steps back out
    // of the submenu before Esc closes the menu.
    menuitem items[] = {
        {"One", 0, nullptr, 0, 0, count_call, 0},
        {"Two", 0, nullptr, 0, MENUITEM_SUBMENU, nullptr, 0},
        {"Deep", 0, nullptr, 0, 0, count_call, 0},
        {},
        {},
    };
    // Text is placed where the menu will open, so a menu that cleared its area instead of
    // restoring it would show up in the comparison.
    screen_put_text(30, 8, "something under the pop-up", 26, 15, 4);
    std::vector<uint8_t> before = video_cells();
    struct {
        std::vector<const char *> keys;
        uint8_t result;
        int calls;
    } cases[] = {
        {{"Enter"}, MENU_CHOSEN, 1},
        {{"Esc"}, RESULT_ESCAPE, 0},
        {{"t", "Enter"}, MENU_CHOSEN, 1},
        {{"t", "Left", "Esc"}, RESULT_ESCAPE, 0},
    };
    for (auto &c : cases) {
        popup_calls = 0;
        script(c.keys);
        EXPECT_EQ(popup_menu(items, 30, 8), c.result);
        EXPECT_EQ(popup_calls, c.calls);
        EXPECT_EQ(video_cells(), before);
    }
}

} // namespace
