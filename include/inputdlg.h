// Ready-made modal pop-ups that applications call as plain functions: a
// one-line value input, a pop-up menu and a message box. None of them is
// registered with the window manager; everything they create lives for the
// call only, and the text input_dialog returns belongs to the caller.
#pragma once

#include <cstdint>

#include "button.h"
#include "entry.h"
#include "label.h"
#include "menu.h"
#include "window.h"

// The input dialog's window: a prompt, an entry and "Cancel" / "Ok". The
// pointers name children the window owns; a child that could not be
// allocated is left out and its pointer stays null.
class inputdlg : public window {
  public:
    label *prompt = nullptr;
    entry *input = nullptr;
    button *cancel_button = nullptr;
    button *ok_button = nullptr;

    inputdlg(int16_t x, int16_t y, int16_t w, int16_t h);

    // A heap copy of the entry's text, which the caller frees; null when
    // the entry is empty or has no buffer, or out of memory.
    char *get_text() const;
};

// Asks for one line of text in a centred 40 x 10 dialog. Returns a heap
// copy of the text after "Ok", null after "Cancel", Escape, with an empty
// entry or out of memory. The three texts are copied; the caller keeps them.
char *input_dialog(const char *title, const char *prompt, const char *initial);

// Shows the menu level at items with its top-left corner at the screen cell
// (x, y), runs it and puts back exactly the cells it covered. Returns
// MENU_CHOSEN, 254 for Escape or the result that ended the menu; 0 when
// the menu could not be created or the cells under it could not be saved.
uint8_t popup_menu(menuitem *items, int16_t x, int16_t y);

// Shows text in a 40 x 15 window with "Ok" and "Cancel". Returns RESULT_OK,
// RESULT_CANCEL or 254 (Escape, and when the window could not be created).
uint8_t message_box(const char *title, const char *text);
