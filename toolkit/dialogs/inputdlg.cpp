/*
 * Builds small modal windows for asking a line of text or showing a message, and passes a popup
 * menu straight to the menu code. Both windows follow one path: create, add the controls, draw,
 * run modally, delete, then redraw the rest of the screen. The button's result code is what the
 * modal run's caller tests. Controls are owned by their window, so anything needed from them must
 * be taken before the delete.
 */
#include "inputdlg.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "screen.h"
#include "wm.h"

namespace {

// Adds child to owner, or destroys it when the window cannot take it, so
// that a child is either owned by the window or gone.
template <class T> T *adopt(window &owner, T *child) {
    if (child != nullptr && owner.add(child) != 0) {
        delete child;
        return nullptr;
    }
    return child;
}

button *framed_button(int16_t x, int16_t y, int16_t w, const char *text, uint8_t result) {
    button *b = new (std::nothrow) button(x, y, w, 3);
    if (b != nullptr) {
        b->set_text(text);
        b->set_style(BUTTON_STYLE_FRAME);
        b->set_result_code(result);
    }
    return b;
}

label *text_label(int16_t x, int16_t y, int16_t w, int16_t h, const char *text) {
    label *l = new (std::nothrow) label(x, y, w, h);
    if (l != nullptr) {
        l->set_text(text);
    }
    return l;
}

// An empty title shows none.
void set_window_title(window &win, const char *title) {
    win.set_title(title != nullptr && title[0] != '\0' ? title : nullptr);
}

} // namespace

// A child that could not be made or added stays null and construction goes on, so users of these
// pointers test them first.
inputdlg::inputdlg(int16_t x, int16_t y, int16_t w, int16_t h) : window(x, y, w, h) {
    wflags = border | titled;
    prompt = adopt(*this, text_label(1, 1, 35, 1, "Enter Value"));
    input = adopt(*this, new (std::nothrow) entry(1, 2, 35, 1));
    cancel_button = adopt(*this, framed_button(1, 4, 13, "Cancel", RESULT_CANCEL));
    ok_button = adopt(*this, framed_button(16, 4, 13, "Ok", RESULT_OK));
}

// The heap copy belongs to the caller, who releases it with std::free. Null stands for an empty
// field as well as for no memory.
char *inputdlg::get_text() const {
    if (input == nullptr || input->buffer == nullptr || input->length == 0) {
        return nullptr;
    }
    char *copy = static_cast<char *>(std::malloc(input->length + 1u));
    if (copy != nullptr) {
        std::memcpy(copy, input->buffer, input->length);
        copy[input->length] = '\0';
    }
    return copy;
}

char *input_dialog(const char *title, const char *prompt, const char *initial) {
    // Half the dialog's 40 by 10 cells is taken from the middle: an 80 by 25 screen gives x = 20
    // and y = 12 - 5 = 7.
    int16_t x = static_cast<int16_t>(screen_cols / 2 - 20);
    int16_t y = static_cast<int16_t>(screen_rows / 2 - 5);
    inputdlg *dialog = new (std::nothrow) inputdlg(x, y, 40, 10);
    if (dialog == nullptr) {
        return nullptr;
    }
    set_window_title(*dialog, title);
    if (dialog->prompt != nullptr) {
        dialog->prompt->set_text(prompt);
    }
    if (dialog->input != nullptr) {
        dialog->input->set_text(initial);
    }
    wm_redraw(dialog);
    uint8_t result = wm_run_modal(dialog);
    // Copied out while the entry still exists. An empty field confirmed with Ok gives null, just
    // as Cancel does.
    char *text = result == RESULT_OK ? dialog->get_text() : nullptr;
    delete dialog;
    wm_redraw_all(nullptr);
    return text;
}

uint8_t popup_menu(menuitem *items, int16_t x, int16_t y) {
    return menu_show(items, x, y, nullptr, false);
}

uint8_t message_box(const char *title, const char *text) {
    window *box = new (std::nothrow) window(20, 5, 40, 15);
    if (box == nullptr) {
        // With no memory for the window, the caller gets the escape result, not Ok.
        return RESULT_ESCAPE;
    }
    box->wflags = window::border | window::titled;
    set_window_title(*box, title);
    adopt(*box, text_label(0, 0, 38, 10, text));
    adopt(*box, framed_button(15, 10, 10, "Ok", RESULT_OK));
    adopt(*box, framed_button(26, 10, 10, "Cancel", RESULT_CANCEL));
    wm_redraw_all(box);
    uint8_t result = wm_run_modal(box);
    delete box;
    wm_redraw_all(nullptr);
    return result;
}
