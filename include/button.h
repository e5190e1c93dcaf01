// Push, check and radio buttons: one class draws and operates all three
// two-state controls. A button acts on Enter (check and radio buttons also
// on Space) and on a mouse press: it inverts its state, calls its callback
// and returns its result code, which is how dialogs end their modal loop.
#pragma once

#include <cstdint>

#include "widget.h"

// A control's callback: (the control, its user_data), run on user input
// after the control's own state change and redraw.
using control_callback = void (*)(widget *sender, void *user_data);

enum : uint8_t {
    BUTTON_PUSH = 0,
    BUTTON_CHECK = 1,
    BUTTON_RADIO = 2,
};

enum : uint16_t {
    BUTTON_STYLE_NORMAL = 1, // no effect on drawing
    BUTTON_STYLE_SHADOW = 2, // the face gives its last column and row to a shadow
    BUTTON_STYLE_FRAME = 4,  // a single-line frame round the face
};

class button : public widget {
  public:
    uint8_t state = 0; // pressed / checked
    uint8_t kind = BUTTON_PUSH;
    uint16_t style = BUTTON_STYLE_NORMAL;
    char *text = nullptr; // owned copy; null = none
    uint8_t result_code = RESULT_HANDLED;
    control_callback callback = nullptr;

    button(int16_t x, int16_t y, int16_t w, int16_t h);
    ~button() override;
    button(const button &) = delete;
    button &operator=(const button &) = delete;

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;
    void focus() override;
    void blur() override;
    // A check or radio button was toggled by the user: called after its
    // redraw and before the callback.
    virtual void state_changed();

    // Replaces the label with a copy of text (null or empty: none). The
    // caller keeps its text; nothing is redrawn.
    void set_text(const char *new_text);
    void set_style(uint16_t bits) { style = bits; }
    void set_result_code(uint8_t code) { result_code = code; }
    void set_callback(control_callback function) { callback = function; }
    bool is_set() const { return state != 0; }

  private:
    uint8_t act();
};

class checkbutton : public button {
  public:
    checkbutton(int16_t x, int16_t y, int16_t w, int16_t h);
};

// Radio buttons chained through next and prev: operating one clears the
// others, and a set one cannot be cleared by the user.
class radiobutton : public checkbutton {
  public:
    radiobutton *next = nullptr;
    radiobutton *prev = nullptr;

    radiobutton(int16_t x, int16_t y, int16_t w, int16_t h);
    // Leaves the chain, so its neighbours never point at a destroyed member.
    ~radiobutton() override;

    void state_changed() override;
    // Appends other to the end of the chain that starts here; false (and
    // nothing changed) when other is this button or already in a chain.
    bool link(radiobutton *other);
};
