// Push, check and radio buttons.
#include "button.h"

#include <cstdlib>
#include <cstring>

#include "draw.h"
#include "skin.h"
#include "wm.h"

namespace {

// Draws push, check and radio buttons and turns key and mouse events into state changes. Both
// kinds of event end in act(), which flips the state, repaints a check or radio button, lets
// state_changed() clear the rest of a radio group, and then runs the callback. Radio buttons form
// a group through their prev and next pointers, a list that link() extends and the destructor
// closes up again.
enum : uint8_t {
    ASCII_ENTER = 13,
    ASCII_SPACE = 32,
};

// The mark before a check or radio button's label: "[X]" or "(*)".
void draw_mark(const button &b, int16_t row, uint8_t fg, uint8_t bg) {
    char mark[3];
    if (b.kind == BUTTON_RADIO) {
        mark[0] = '(';
        mark[1] = b.state ? '*' : ' ';
        mark[2] = ')';
    } else {
        mark[0] = '[';
        mark[1] = b.state ? 'X' : ' ';
        mark[2] = ']';
    }
    draw_text(static_cast<int16_t>(b.x + 1), row, mark, 3, fg, bg);
}

// Measured on the whole button, not on the face.
void draw_shadow(const button &b) {
    // For a 10 by 3 button at (0, 0) this covers columns 1 to 9 of row 2, and the vertical part
    // below covers column 9 of row 1.
    if (b.w > 1)
        draw_hline(static_cast<int16_t>(b.x + 1), static_cast<int16_t>(b.y + b.h - 1), 0,
                   static_cast<int16_t>(b.w - 1), skin_button.foreground,
                   skin_button.shadow_background);
    if (b.h > 2)
        draw_vline(static_cast<int16_t>(b.x + b.w - 1), static_cast<int16_t>(b.y + 1), 0,
                   static_cast<int16_t>(b.h - 2), skin_button.foreground,
                   skin_button.shadow_background);
}

// A push button centres its label on the face (cut to the face when the
// centred start would lie left of it); check and radio labels start five
// columns in, after the mark.
void draw_label(const button &b, const rect &face, int16_t row, uint8_t fg, uint8_t bg) {
    int16_t n = static_cast<int16_t>(std::strlen(b.text));
    int16_t column;
    if (b.kind == BUTTON_PUSH) {
        column = static_cast<int16_t>(face.x + static_cast<uint16_t>(face.w) / 2 - n / 2);
        // On a face at column 10, 10 wide, a 12-character label would start at 10 + 5 - 6 = 9, so
        // it starts at 11 and shows 8 characters.
        if (column < face.x) {
            column = static_cast<int16_t>(face.x + 1);
            n = static_cast<int16_t>(face.w - 2);
        }
    } else {
        column = static_cast<int16_t>(face.x + 5);
        if (face.x + 5 + n > face.x + face.w)
            n = static_cast<int16_t>(face.w - 5);
    }
    // On a check or radio face under five columns wide, the cut above makes n negative.
    if (n > 0)
        draw_text(column, row, b.text, n, fg, bg);
}

} // namespace

button::button(int16_t x, int16_t y, int16_t w, int16_t h) : widget(x, y, w, h) {}

button::~button() {
    std::free(text);
}

void button::set_text(const char *new_text) {
    widget_replace_text(text, new_text);
}

void button::draw() {
    uint8_t fg = skin_button.foreground;
    uint8_t bg = skin_button.background;
    uint8_t text_fg = (flags & widget::focused) ? skin_button.focused_foreground : fg;
    bool shadow = (style & BUTTON_STYLE_SHADOW) && h >= 2;
    bool framed = (style & BUTTON_STYLE_FRAME) && h >= 3;

    rect face = {x, y, w, h};
    if (shadow) {
        // The face gives up its last column and row to the shadow; a zero width stays zero instead
        // of turning negative.
        if (face.w != 0)
            --face.w;
        --face.h;
    }
    draw_fill(face.x, face.y, face.w, face.h, 0, fg, bg);
    if (framed)
        draw_frame(face, skin_glyphs, fg, bg);
    // With the frame style the shadow needs a height of 4, without it 2.
    if (shadow && (!(style & BUTTON_STYLE_FRAME) || h >= 4))
        draw_shadow(*this);

    int16_t row = static_cast<int16_t>(face.y + static_cast<uint16_t>(face.h) / 2);
    if (text != nullptr)
        draw_label(*this, face, row, text_fg, bg);
    if (kind != BUTTON_PUSH && face.w >= 5)
        draw_mark(*this, row, text_fg, bg);
}

uint8_t button::act() {
    if (kind == BUTTON_RADIO && state)
        return RESULT_IGNORED; // a set radio button cannot be cleared by the user
    // A push button flips its state too, but is not repainted here.
    state = !state;
    if (kind != BUTTON_PUSH) {
        set_damage(DAMAGE_CONTENT);
        wm_redraw(this);
        state_changed();
    }
    // Runs after state_changed(), so a radio callback finds the group already settled. The button
    // must outlive the callback, since result_code is read afterwards.
    if (callback != nullptr)
        callback(this, user_data);
    return result_code;
}

uint8_t button::key_event(const struct key_event &key) {
    if (key.ascii == ASCII_ENTER || (kind != BUTTON_PUSH && key.ascii == ASCII_SPACE))
        return act();
    return RESULT_IGNORED;
}

uint8_t button::mouse_event(const struct mouse_event &mouse) {
    // The window only delivers events that fall on the button.
    if (mouse.kind == MOUSE_PRESS)
        return act();
    return RESULT_IGNORED;
}

void button::focus() {
    // Set before the repaint, because draw() picks the label colour from this flag.
    flags |= widget::focused;
    wm_redraw(this);
}

void button::blur() {
    flags &= static_cast<uint16_t>(~widget::focused);
    wm_redraw(this);
}

void button::state_changed() {}

checkbutton::checkbutton(int16_t x, int16_t y, int16_t w, int16_t h) : button(x, y, w, h) {
    kind = BUTTON_CHECK;
}

radiobutton::radiobutton(int16_t x, int16_t y, int16_t w, int16_t h) : checkbutton(x, y, w, h) {
    // Replaces the BUTTON_CHECK that the base constructor has just stored.
    kind = BUTTON_RADIO;
}

radiobutton::~radiobutton() {
    if (prev != nullptr)
        prev->next = next;
    if (next != nullptr)
        next->prev = prev;
}

namespace {

// Runs neither act() nor the member's callback, so clearing one button cannot set off another
// round through the group.
void clear_member(radiobutton *member) {
    if (!member->state)
        return;
    member->state = 0;
    member->set_damage(DAMAGE_CONTENT);
    wm_redraw(member);
}

} // namespace

// act() gets here only when this button has just become set. Walking both ways from it reaches the
// whole group, wherever it stands in the list.
void radiobutton::state_changed() {
    for (radiobutton *member = prev; member != nullptr; member = member->prev)
        clear_member(member);
    for (radiobutton *member = next; member != nullptr; member = member->next)
        clear_member(member);
}

bool radiobutton::link(radiobutton *other) {
    // Only a button without neighbours may join, which keeps the list free of loops.
    if (other == nullptr || other == this || other->next != nullptr || other->prev != nullptr)
        return false;
    // Appends at the tail, whichever member is asked: a.link(b) then a.link(c) gives a, b, c.
    radiobutton *last = this;
    while (last->next != nullptr)
        last = last->next;
    last->next = other;
    other->prev = last;
    return true;
}
