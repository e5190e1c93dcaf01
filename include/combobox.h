// The combo box: a one-line field with a drop-down arrow in its last column,
// an entry that owns a list box of choices. Down or a press on the arrow
// opens the list over the screen; a choice is copied into the field and
// reported through the entry's callback. Keys never edit the field.
#pragma once

#include <cstdint>

#include "entry.h"
#include "listbox.h"

class combobox : public entry {
  public:
    // The choices; the owner fills it with listbox::add. It lives in screen
    // coordinates and is placed afresh each time it drops down.
    listbox list;

    combobox(int16_t x, int16_t y, int16_t w, int16_t h);
    ~combobox() override;

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;
    void text_area(rect &area) override; // the field less its arrow column

    // Opens the list, runs it modally and puts the screen back; a choice
    // becomes the field's text and calls the callback.
    void drop_down();

  private:
    void place_list();
};
