// Combo boxes: the field, its arrow and the drop-down list.
#include "combobox.h"

#include <cstdlib>

#include "draw.h"
#include "mouse.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

namespace {

constexpr int16_t LIST_ROWS = 10;

int16_t narrow(int value) {
    return static_cast<int16_t>(value);
}

// The window the combo box lies in, or the combo box itself.
widget *outermost(widget *w) {
    while (w->parent != nullptr) {
        w = w->parent;
    }
    return w;
}

} // namespace

combobox::combobox(int16_t x_, int16_t y_, int16_t w_, int16_t h_)
    : entry(x_, y_, w_, h_), list(x_, narrow(y_ + 1), w_, LIST_ROWS) {
    list.result_code = RESULT_OK;
}

combobox::~combobox() = default;

void combobox::text_area(rect &area) {
    area = {x, y, narrow(w - 1), h};
}

void combobox::draw() {
    entry::draw();
    draw_hline(narrow(x + w - 1), narrow(y + h / 2), skin_glyphs[SKIN_GLYPH_DOWN], 1,
               skin_slider.foreground, skin_slider.background);
}

uint8_t combobox::key_event(const struct key_event &key) {
    if (key.scan != SCAN_DOWN) {
        return RESULT_IGNORED;
    }
    drop_down();
    return RESULT_HANDLED;
}

uint8_t combobox::mouse_event(const struct mouse_event &mouse) {
    if (mouse.kind != MOUSE_PRESS || mouse.x != x + w - 1 || mouse.y != y + h / 2) {
        return RESULT_IGNORED;
    }
    drop_down();
    return RESULT_HANDLED;
}

// The list's top frame line lies on the field's own row and its first entry
// below, moved up as far as it must to end on the screen.
void combobox::place_list() {
    int16_t column, row;
    screen_position(column, row);
    if (column < 0) {
        column = 0;
    }
    int height = list.count() + 2;
    if (height > screen_rows) {
        row = 0;
        height = screen_rows;
    }
    while (row + height > screen_rows) {
        --row;
    }
    list.move(column, row);
    list.resize(w, narrow(height));
    list.clear_selection();
}

void combobox::drop_down() {
    place_list();
    cursor_hide();
    rect area{list.x, list.y, list.w, list.h};
    pointer_hide();
    uint16_t *saved = screen_save_rect(area);
    list.draw();
    pointer_show();

    uint8_t result = wm_run_modal(&list);

    if (saved != nullptr) {
        pointer_hide();
        screen_restore_rect(saved, area);
        pointer_show();
        std::free(saved);
    } else {
        // The cells under the list could not be kept: paint everything
        // anew, the window holding the field on top.
        wm_redraw_all(nullptr);
        wm_redraw(outermost(this));
    }
    if (result == RESULT_OK) {
        set_text(list.item_text(list.selected()));
        set_damage(DAMAGE_CONTENT);
        wm_redraw(this);
        if (callback != nullptr) {
            callback(this, user_data);
        }
    }
    if (editable) {
        entry_cursor_shape();
    } else {
        cursor_hide();
    }
}
