// The spinner: an integer text field with an up and a down arrow cell at
// its right end. The user types a number; Up, Down and clicks on the
// arrows step from what was typed, and the stepped value is written back
// as text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "entry.h"
#include "rect.h"
#include "valuator.h"

class spinner : public entry, public valuator {
  public:
    // Both bases have a callback: the spinner's is the valuator's, run when
    // the user steps the value (entry::callback stays unused).
    using valuator::callback;

    spinner(int16_t x, int16_t y, int16_t w, int16_t h);

    void draw() override;
    uint8_t key_event(const struct key_event &key) override;
    uint8_t mouse_event(const struct mouse_event &mouse) override;
    void text_area(rect &area) override; // less the two arrow cells
    // The typed text as a decimal number: its longest leading part that
    // forms one; 0 for an empty or non-numeric text.
    virtual double text_value();

    double get_value() override; // text_value
    // A changed value is written back as the text, the insertion point at
    // its start.
    bool set_value(double v) override;
    // The valuator's form where it fits the field's 128 characters and,
    // for whole steps, 32 bits; otherwise the shortest form that reads
    // back as exactly the number shown ("1e+200"), so that a step from the
    // text goes on from that number.
    int format(char *buffer, std::size_t size) override;

  private:
    void show_value();
    bool text_shows_value();
    uint8_t step_text(int n);
};
