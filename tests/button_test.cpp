// Push, check and radio buttons: label and mark placement, colours, the
// keys and clicks that make them act, results, callbacks and radio chains.
#include "button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mouse.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/raw_cells.h"
#include "window.h"
#include "wm.h"

namespace {

constexpr int16_t X = 10, Y = 5; // where the drawing tests put their buttons

class button_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(screen_init(), 0);
        // Distinct colours, so that face, text and shadow can be told apart.
        skin_button = {7, 1, 14, 4};
        // Cells that the drawing does not reach keep the '#' and background 0, which is how the
        // tests see where a face or a shadow ends.
        screen_fill('#', 0, 0);
    }
    // In the strings compared with this, '.' stands for a cell filled by the face or the shadow,
    // while a space is a real space character, as in the mark "[ ]" of a cleared button.
    std::string cells(int column, int row, int count) const {
        return raw_cells(console, column, row, count);
    }
    scripted_console console;
};

// record_callback is a plain function and finds its log through current_log. The log is a local of
// the test, so the test sets the pointer before anything acts and puts it back to null before the
// log goes away.
struct callback_log {
    std::vector<widget *> senders;
    std::vector<void *> data;
    std::string screen_at_call; // what the screen showed when the callback ran
};
// Must point to a log whenever a button with record_callback acts, because the callback uses it
// unchecked. current_console may stay null, and then no screen is recorded.
callback_log *current_log = nullptr;
scripted_console *current_console = nullptr;

void record_callback(widget *sender, void *user_data) {
    current_log->senders.push_back(sender);
    current_log->data.push_back(user_data);
    if (current_console != nullptr) // the marks of a chain on rows 1 to 3
        for (int row = 1; row <= 3; ++row)
            current_log->screen_at_call += raw_cells(*current_console, 1, row, 3);
}

struct push_label_case {
    const char *name;
    int16_t w, h;
    uint16_t style;
    const char *text;
    int row;              // text row, relative to the button
    std::string expected; // cells of that row from column X - 1, 12 wide
};

// The blanks left over are halved and the odd one goes to the right: "Cancel" on 13 columns leaves
// 7, so 3 stand before it and 4 after. With a shadow the face counts, not the button: 10 columns
// give a face of 9, and "Ok" gets 3 before it and 4 after, followed by the shadow column.
TEST_F(button_test, push_button_label_is_centred_on_the_face_and_cut_when_too_wide) {
    const push_label_case cases[] = {
        {"13 wide", 13, 1, BUTTON_STYLE_NORMAL, "Cancel", 0, "#...Cancel....#"},
        {"framed 13x3, middle row", 13, 3, BUTTON_STYLE_FRAME, "Cancel", 1,
         "#\xB3..Cancel...\xB3#"},
        {"5 wide: cut to the face", 5, 1, BUTTON_STYLE_NORMAL, "Cancel", 0, "#.Can.#######"},
        {"2 wide: no label", 2, 1, BUTTON_STYLE_NORMAL, "Cancel", 0, "#..##########"},
        {"4 wide, 5 letters: drawn past the edge", 4, 1, BUTTON_STYLE_NORMAL, "Hello", 0,
         "#Hello#######"},
        {"shadow: face one row and column smaller", 10, 3, BUTTON_STYLE_SHADOW, "Ok", 1,
         "#...Ok.....#"},
        {"even label in odd face", 7, 1, BUTTON_STYLE_NORMAL, "ab", 0, "#..ab...#####"},
    };
    for (const push_label_case &c : cases) {
        SCOPED_TRACE(c.name);
        screen_fill('#', 0, 0);
        button b(X, Y, c.w, c.h);
        b.set_style(c.style);
        b.set_text(c.text);
        b.draw();
        EXPECT_EQ(cells(X - 1, Y + c.row, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST_F(button_test, frame_shadow_and_colours_follow_the_style) {
    button b(X, Y, 10, 4);
    b.set_style(BUTTON_STYLE_FRAME | BUTTON_STYLE_SHADOW);
    b.set_text("Go");
    b.draw();
    // Face 9 x 3 framed, shadow on the last row and column.
    EXPECT_EQ(cells(X, Y, 10), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF#");
    EXPECT_EQ(cells(X, Y + 1, 10), "\xB3..Go...\xB3.");
    EXPECT_EQ(cells(X, Y + 2, 10), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9.");
    // The shadow row begins one column in, so the cell under the left edge of the face keeps the
    // '#'.
    EXPECT_EQ(cells(X, Y + 3, 10), "#.........");
    EXPECT_EQ(console.bg_at(X + 9, Y), 0); // the shadow column starts a row down
    EXPECT_EQ(console.bg_at(X + 9, Y + 1), 4);
    EXPECT_EQ(console.bg_at(X + 9, Y + 2), 4);
    EXPECT_EQ(console.bg_at(X + 1, Y + 3), 4);
    EXPECT_EQ(console.bg_at(X + 9, Y + 3), 4);
    EXPECT_EQ(console.fg_at(X, Y), 7); // frame in the face colours
    EXPECT_EQ(console.bg_at(X, Y), 1);
    EXPECT_EQ(console.fg_at(X + 4, Y + 1), 7); // unfocused text
    // Setting the flag by hand changes nothing on the screen, so draw() has to follow. This checks
    // the colours apart from focus(), which redraws by itself.
    b.flags |= widget::focused;
    b.draw();
    EXPECT_EQ(console.fg_at(X + 4, Y + 1), 14); // focused text
    EXPECT_EQ(console.fg_at(X + 2, Y + 1), 7);  // the face keeps its colour
}

TEST_F(button_test, frame_and_shadow_are_dropped_on_buttons_too_small_for_them) {
    // Frame and shadow on 3 rows: the frame takes the 2-row face, no shadow.
    button b(X, Y, 6, 3);
    b.set_style(BUTTON_STYLE_FRAME | BUTTON_STYLE_SHADOW);
    b.draw();
    // The shadow is not drawn, yet its row and column stay taken off the face: the frame is 5 x 2,
    // and the sixth column and third row keep the '#'.
    EXPECT_EQ(cells(X, Y, 7), "\xDA\xC4\xC4\xC4\xBF##");
    EXPECT_EQ(cells(X, Y + 1, 7), "\xC0\xC4\xC4\xC4\xD9##");
    EXPECT_EQ(cells(X, Y + 2, 7), "#######");
    // A frame needs 3 rows, a shadow 2.
    screen_fill('#', 0, 0);
    button flat(X, Y, 6, 1);
    flat.set_style(BUTTON_STYLE_FRAME | BUTTON_STYLE_SHADOW);
    flat.draw();
    EXPECT_EQ(cells(X, Y, 7), "......#");
    EXPECT_EQ(console.bg_at(X + 5, Y), 1);
}

struct mark_case {
    const char *name;
    bool radio;
    uint8_t state;
    int16_t w;
    std::string expected; // row Y from column X, 12 cells
};

// The mark starts one column in and the label four columns after it, at X + 5. A face of 8 columns
// thus has room for 3 letters, "Hid", one of 5 just for the mark and its margins, and one of 4 for
// neither.
TEST_F(button_test, check_and_radio_marks_precede_the_label) {
    const mark_case cases[] = {
        {"checked check", false, 1, 20, ".[X].Hidden."},
        {"cleared check", false, 0, 20, ".[ ].Hidden."},
        {"set radio", true, 1, 20, ".(*).Hidden."},
        {"cleared radio", true, 0, 20, ".( ).Hidden."},
        {"label cut to the face", false, 1, 8, ".[X].Hid####"},
        {"5 wide: the mark alone", false, 1, 5, ".[X].#######"},
        {"4 wide: neither mark nor label", false, 1, 4, "....########"},
    };
    for (const mark_case &c : cases) {
        SCOPED_TRACE(c.name);
        screen_fill('#', 0, 0);
        checkbutton check(X, Y, c.w, 1);
        radiobutton radio(X, Y, c.w, 1);
        button &b = c.radio ? static_cast<button &>(radio) : check;
        b.set_text("Hidden");
        b.state = c.state;
        b.draw();
        EXPECT_EQ(cells(X, Y, 12), c.expected);
    }
}

// The mark uses the row the label is centred on, here the second of three, and the first row stays
// blank.
TEST_F(button_test, mark_sits_on_the_text_row_of_a_taller_button) {
    checkbutton b(X, Y, 12, 3);
    b.set_text("On");
    b.draw();
    EXPECT_EQ(cells(X, Y + 1, 8), ".[ ].On.");
    EXPECT_EQ(cells(X, Y, 8), "........");
}

struct act_case {
    const char *name;
    uint8_t kind;
    bool key; // a key, or else a mouse event
    uint8_t ascii_or_kind;
    uint8_t result;
    uint8_t state_after;
    size_t callbacks;
};

// A push button acts on Enter and on a press but leaves Space alone; a check button takes all
// three. An event that does not act must give RESULT_IGNORED, keep the state and call nothing.
TEST_F(button_test, enter_space_and_press_make_a_button_act) {
    const act_case cases[] = {
        {"Enter on push", BUTTON_PUSH, true, 13, RESULT_OK, 1, 1},
        {"Space on push", BUTTON_PUSH, true, 32, RESULT_IGNORED, 0, 0},
        {"letter on push", BUTTON_PUSH, true, 'a', RESULT_IGNORED, 0, 0},
        {"press on push", BUTTON_PUSH, false, MOUSE_PRESS, RESULT_OK, 1, 1},
        {"release on push", BUTTON_PUSH, false, MOUSE_RELEASE, RESULT_IGNORED, 0, 0},
        {"drag on push", BUTTON_PUSH, false, MOUSE_DRAG, RESULT_IGNORED, 0, 0},
        {"move on push", BUTTON_PUSH, false, MOUSE_MOVE, RESULT_IGNORED, 0, 0},
        {"Enter on check", BUTTON_CHECK, true, 13, RESULT_OK, 1, 1},
        {"Space on check", BUTTON_CHECK, true, 32, RESULT_OK, 1, 1},
        {"Tab on check", BUTTON_CHECK, true, 9, RESULT_IGNORED, 0, 0},
        {"press on check", BUTTON_CHECK, false, MOUSE_PRESS, RESULT_OK, 1, 1},
        {"Space on cleared radio", BUTTON_RADIO, true, 32, RESULT_OK, 1, 1},
        {"press on cleared radio", BUTTON_RADIO, false, MOUSE_PRESS, RESULT_OK, 1, 1},
    };
    for (const act_case &c : cases) {
        SCOPED_TRACE(c.name);
        callback_log log;
        current_log = &log;
        button push(X, Y, 12, 1);
        checkbutton check(X, Y, 12, 1);
        radiobutton radio(X, Y, 12, 1);
        button &b = c.kind == BUTTON_PUSH    ? push
                    : c.kind == BUTTON_CHECK ? static_cast<button &>(check)
                                             : radio;
        int tag = 0;
        b.user_data = &tag;
        // Set to something other than the default RESULT_HANDLED, so that the result shows the
        // button's own code being returned.
        b.set_result_code(RESULT_OK);
        b.set_callback(record_callback);
        uint8_t result;
        if (c.key) {
            result = b.key_event({c.ascii_or_kind, 0});
        } else {
            result = b.mouse_event({X, Y, c.ascii_or_kind});
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(b.state, c.state_after);
        EXPECT_EQ(b.is_set(), c.state_after != 0);
        ASSERT_EQ(log.senders.size(), c.callbacks);
        if (c.callbacks != 0) {
            EXPECT_EQ(log.senders[0], &b);
            EXPECT_EQ(log.data[0], &tag);
        }
        current_log = nullptr;
    }
}

TEST_F(button_test, acting_twice_toggles_and_the_default_result_only_says_handled) {
    checkbutton b(X, Y, 12, 1);
    b.set_text("Hidden");
    EXPECT_EQ(b.key_event({32, 0x39}), RESULT_HANDLED);
    // No draw() was called, so the mark on the screen proves that acting redraws the button.
    EXPECT_EQ(cells(X, Y, 5), ".[X].");
    EXPECT_EQ(b.key_event({32, 0x39}), RESULT_HANDLED);
    EXPECT_EQ(cells(X, Y, 5), ".[ ].");
    EXPECT_FALSE(b.is_set());
    button push(X, Y + 2, 12, 1);
    EXPECT_EQ(push.key_event({13, 0x1C}), RESULT_HANDLED);
    EXPECT_EQ(push.key_event({13, 0x1C}), RESULT_HANDLED);
    EXPECT_FALSE(push.is_set());
}

// focus() and blur() change the flag and redraw without a draw() from the caller. "Ok" on 10
// columns starts at (10 - 2) / 2 = 4, hence the cell X + 4.
TEST_F(button_test, focus_and_blur_recolour_the_label) {
    button b(X, Y, 10, 1);
    b.set_text("Ok");
    b.focus();
    EXPECT_TRUE(b.flags & widget::focused);
    EXPECT_EQ(console.char_at(X + 4, Y), 'O');
    EXPECT_EQ(console.fg_at(X + 4, Y), 14);
    b.blur();
    EXPECT_FALSE(b.flags & widget::focused);
    EXPECT_EQ(console.fg_at(X + 4, Y), 7);
}

// Three members linked to the first; each on its own row.
struct radio_chain {
    // Rows 1 to 3 and column 0 match what record_callback reads: a mark stands one column in, so
    // it covers columns 1 to 3.
    radiobutton a{0, 1, 12, 1}, b{0, 2, 12, 1}, c{0, 3, 12, 1};
    radio_chain() {
        a.set_text("A");
        b.set_text("B");
        c.set_text("C");
        a.link(&b);
        a.link(&c);
    }
};

TEST_F(button_test, operating_a_radio_member_clears_the_set_one_and_redraws_both) {
    radio_chain chain;
    // Set and drawn by hand first, so that "(*)" is on row 2 and the later "( )" there can come
    // just from the redraw made when c acts.
    chain.b.state = 1;
    chain.a.draw();
    chain.b.draw();
    chain.c.draw();
    callback_log log;
    current_log = &log;
    current_console = &console;
    chain.c.set_callback(record_callback);
    // c is the last member, so clearing b means walking the chain backwards.
    EXPECT_EQ(chain.c.mouse_event({0, 3, MOUSE_PRESS}), RESULT_HANDLED);
    EXPECT_EQ(chain.a.state, 0);
    EXPECT_EQ(chain.b.state, 0);
    EXPECT_EQ(chain.c.state, 1);
    EXPECT_EQ(cells(1, 1, 3), "( )");
    EXPECT_EQ(cells(1, 2, 3), "( )");
    EXPECT_EQ(cells(1, 3, 3), "(*)");
    // The callback runs after the member and its neighbours were redrawn.
    ASSERT_EQ(log.senders.size(), 1u);
    EXPECT_EQ(log.screen_at_call, "( )( )(*)");
    // Operating the first member walks the chain forwards.
    EXPECT_EQ(chain.a.key_event({32, 0x39}), RESULT_HANDLED);
    EXPECT_EQ(chain.a.state, 1);
    EXPECT_EQ(chain.c.state, 0);
    EXPECT_EQ(cells(1, 3, 3), "( )");
    current_log = nullptr;
    current_console = nullptr;
}

// Acting on a set radio button gives RESULT_IGNORED even when it has a result code of its own, and
// the callback stays silent. Its state is cleared by acting on another member of the chain, which
// keeps one of them set.
TEST_F(button_test, a_set_radio_button_cannot_be_cleared_by_the_user) {
    radio_chain chain;
    chain.b.state = 1;
    callback_log log;
    current_log = &log;
    chain.b.set_callback(record_callback);
    chain.b.set_result_code(RESULT_OK);
    EXPECT_EQ(chain.b.key_event({13, 0x1C}), RESULT_IGNORED);
    EXPECT_EQ(chain.b.key_event({32, 0x39}), RESULT_IGNORED);
    EXPECT_EQ(chain.b.mouse_event({0, 2, MOUSE_PRESS}), RESULT_IGNORED);
    EXPECT_EQ(chain.b.state, 1);
    EXPECT_TRUE(log.senders.empty());
    current_log = nullptr;
}

TEST_F(button_test, link_builds_one_chain_and_refuses_members_of_another) {
    radiobutton anchor(0, 0, 9, 1), second(0, 1, 9, 1), third(0, 2, 9, 1);
    radiobutton other(0, 3, 9, 1), other_anchor(0, 4, 9, 1);
    EXPECT_FALSE(anchor.link(&anchor));
    EXPECT_FALSE(anchor.link(nullptr));
    EXPECT_TRUE(anchor.link(&second));
    EXPECT_FALSE(anchor.link(&second)); // already in the chain
    EXPECT_TRUE(second.link(&third));   // linking on a later member still appends
    EXPECT_TRUE(other_anchor.link(&other));
    // other has just a prev and other_anchor just a next, so link has to look at both to know that
    // a button is already taken.
    EXPECT_FALSE(anchor.link(&other));        // member of another chain
    EXPECT_FALSE(anchor.link(&other_anchor)); // anchor of another chain
    EXPECT_EQ(anchor.prev, nullptr);
    EXPECT_EQ(anchor.next, &second);
    EXPECT_EQ(second.prev, &anchor);
    EXPECT_EQ(second.next, &third);
    EXPECT_EQ(third.prev, &second);
    EXPECT_EQ(third.next, nullptr);
}

TEST_F(button_test, a_destroyed_radio_member_leaves_its_chain_whole) {
    radiobutton anchor(0, 0, 9, 1), last(0, 2, 9, 1);
    auto *middle = new radiobutton(0, 1, 9, 1);
    anchor.link(middle);
    anchor.link(&last);
    middle->state = 1;
    delete middle;
    EXPECT_EQ(anchor.next, &last);
    EXPECT_EQ(last.prev, &anchor);
    // Acting on last walks back to anchor. A pointer still leading to middle would make this read
    // freed memory.
    EXPECT_EQ(last.key_event({32, 0x39}), RESULT_HANDLED);
    EXPECT_EQ(anchor.state, 0);
}

TEST_F(button_test, set_text_keeps_a_private_copy_and_stores_none_for_empty) {
    button b(X, Y, 10, 1);
    char caller[] = "Ok";
    b.set_text(caller);
    // Had the button kept the caller's pointer, its text would now read "Xk".
    caller[0] = 'X';
    ASSERT_NE(b.text, nullptr);
    EXPECT_STREQ(b.text, "Ok");
    b.set_text("Cancel"); // the previous copy is released
    EXPECT_STREQ(b.text, "Cancel");
    b.set_text("");
    // Null is the one form of having no text: an empty string and a null pointer both end up as
    // it.
    EXPECT_EQ(b.text, nullptr);
    b.set_text("Ok");
    b.set_text(nullptr);
    EXPECT_EQ(b.text, nullptr);
}

TEST_F(button_test, result_code_ends_a_modal_loop_and_the_default_keeps_it_running) {
    button ok(X, Y, 13, 3);
    ok.set_result_code(RESULT_OK);
    // Events are queued before the loop starts, since wm_run_modal does not return until one of
    // them gives a result that ends it.
    console.key("Enter");
    EXPECT_EQ(wm_run_modal(&ok), RESULT_OK);

    callback_log log;
    current_log = &log;
    button plain(X, Y, 13, 3);
    plain.set_callback(record_callback);
    // Each Enter gives RESULT_HANDLED and the loop goes on, so both are counted in the log. Esc
    // then ends it.
    console.key("Enter").key("Enter").key("Esc");
    EXPECT_EQ(wm_run_modal(&plain), RESULT_ESCAPE);
    EXPECT_EQ(log.senders.size(), 2u);
    current_log = nullptr;
}

TEST_F(button_test, a_click_in_a_window_reaches_the_button_under_it) {
    window dialog(20, 5, 30, 8);
    dialog.wflags = window::border;
    auto *hidden = new checkbutton(2, 1, 12, 1);
    // ok lands at column 20 + 1 + 2 = 23 and row 5 + 1 + 3 = 9, the 1 being the border. It is 3
    // rows high, so the click at (25, 10) hits its middle row.
    auto *ok = new button(2, 3, 10, 3);
    hidden->set_text("Hidden");
    ok->set_text("Ok");
    ok->set_style(BUTTON_STYLE_FRAME);
    ok->set_result_code(RESULT_OK);
    ASSERT_EQ(dialog.add(hidden), 0);
    ASSERT_EQ(dialog.add(ok), 0);
    dialog.draw();
    ASSERT_EQ(mouse_install(), 0);
    // The check button's mark is at window x + 1 + 2 + 1.
    console.press(24, 7).release(24, 7).press(25, 10).release(25, 10);
    // The press on the check button gives the default result and the loop goes on to the next
    // click; the press on ok returns RESULT_OK and ends it.
    EXPECT_EQ(wm_run_modal(&dialog), RESULT_OK);
    EXPECT_TRUE(hidden->is_set());
    EXPECT_EQ(cells(24, 7, 3), "[X]");
    EXPECT_EQ(console.fg_at(28, 10), 14); // the pressed button took the focus
    mouse_uninstall();
}

} // namespace
