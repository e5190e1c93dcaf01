/*
 * Shows how far a running copy or delete has come and lets the user stop it. The operation calls
 * begin before an entry and go_on between steps; go_on stores the byte count and, at intervals,
 * opens the window, repaints it and listens for a cancel. A command that ends before the window is
 * due shows none. Once stop_ is set it stays set, and the false that go_on then returns is what
 * ends the operation. The window, or single labels in it, may be missing for want of memory, so
 * their users check for null.
 */
#include "progress.h"

#include <cstring>
#include <new>

#include "button.h"
#include "fmerror.h"
#include "keyboard.h"
#include "mouse.h"
#include "platform/dos.h"
#include "screen.h"
#include "skin.h"
#include "wm.h"

namespace {

const fm_text PROGRESS_CANCEL = {15, 2, "Cancel"};
const fm_text PROGRESS_OF = {15, 3, "%1 of %2"};
const fm_text PROGRESS_ENTRIES_AND_BYTES = {15, 4, "Entries: %1, %2"};
const fm_text PROGRESS_ENTRIES = {15, 5, "Entries: %1"};
const fm_text PROGRESS_KB = {15, 6, "%1 KB"};
const fm_text PROGRESS_MB = {15, 7, "%1 MB"};

constexpr uint32_t HUNDREDTHS_PER_DAY = 8640000;
constexpr uint8_t ESCAPE = 0x1B;
constexpr uint8_t BAR_DONE = 0xDB; // a full block
constexpr int16_t BUTTON_W = 12;

// The range is 0 to 8639999; 01:02:03.04 gives 372304.
uint32_t hundredths_now() {
    dos_time_t t;
    dos_gettime(&t);
    return ((t.hour * 60u + t.minute) * 60u + t.second) * 100u + t.hsecond;
}

// Across midnight the time of day starts again from 0.
uint32_t since(uint32_t then, uint32_t now) {
    // From 8639990 to 10 this gives 20. Whole days are lost, so only spans shorter than a day come
    // out right.
    return now >= then ? now - then : now + HUNDREDTHS_PER_DAY - then;
}

// Bytes as the window shows them: KB below a megabyte, else MB.
const char *size_text(uint64_t bytes, char (&buffer)[32]) {
    char number[FM_NUMBER_SIZE];
    if (bytes < (uint64_t{1} << 20)) {
        // Rounded up, so 1 byte shows as 1 KB and only 0 bytes as 0 KB; megabytes below are
        // rounded down.
        fm_format(buffer, sizeof buffer, fm_get(PROGRESS_KB),
                  fm_number((bytes + 1023) / 1024, number));
    } else {
        fm_format(buffer, sizeof buffer, fm_get(PROGRESS_MB), fm_number(bytes >> 20, number));
    }
    return buffer;
}

// Null when the label could not be made or added; a label the box refused is deleted here, since
// nothing else holds it.
label *text_line(window &box, int16_t row, const char *text) {
    label *line = new (std::nothrow) label(0, row, PROGRESS_TEXT_W, 1);
    if (line != nullptr) {
        line->set_text(text);
        if (box.add(line) != 0) {
            delete line;
            line = nullptr;
        }
    }
    return line;
}

void redraw(label *line) {
    if (line != nullptr) {
        wm_redraw(line);
    }
}

} // namespace

progress::progress(const char *title, const char *doing, const char *name, uint8_t kind,
                   uint64_t total)
    : title_(title), doing_(doing), name_(name), kind_(kind), total_(total),
      started_(hundredths_now()), looked_(started_) {
    // Gives entry_ and entry_size_ values before the operation names its first entry.
    begin("", 0);
}

progress::~progress() {
    if (box_ != nullptr) {
        delete box_;
        wm_redraw_all(nullptr);
    }
}

// The entry's text is kept: the walk's own path changes as it goes on.
void progress::begin(const char *entry, uint64_t size) {
    fm_entry_below(entry_, sizeof entry_, name_, entry);
    entry_size_ = size;
    entry_from_ = bytes_;
}

bool progress::go_on(const tree_report &so_far) {
    // Stored on every call, even those that return early below, because begin takes it as the
    // entry's starting count.
    bytes_ = so_far.bytes;
    if (stop_) {
        return false;
    }
    uint32_t now = hundredths_now();
    // Calls can come in quick succession; screen, keyboard and mouse are left alone until
    // PROGRESS_LOOK has passed since the last look.
    if (since(looked_, now) < PROGRESS_LOOK) {
        return true;
    }
    looked_ = now;
    if (box_ == nullptr) {
        // Out of memory, the command goes on without a window.
        if (since(started_, now) < PROGRESS_SHOW_AFTER || !open()) {
            return true;
        }
        paint(so_far);
        painted_ = now;
    } else if (since(painted_, now) >= PROGRESS_REPAINT) {
        paint(so_far);
        painted_ = now;
    }
    listen();
    return !stop_;
}

bool progress::open() {
    int16_t x = static_cast<int16_t>((screen_cols - PROGRESS_W) / 2);
    int16_t y = static_cast<int16_t>((screen_rows - PROGRESS_H) / 2);
    box_ = new (std::nothrow) window(x, y, PROGRESS_W, PROGRESS_H);
    if (box_ == nullptr) {
        return false;
    }
    box_->wflags = window::border | window::titled;
    box_->set_title(title_);
    text_line(*box_, 0, doing_);
    entry_label_ = text_line(*box_, 1, nullptr);
    count_label_ = text_line(*box_, 2, nullptr);
    bar_label_ = text_line(*box_, 3, nullptr);
    button *cancel = new (std::nothrow)
        button(static_cast<int16_t>((PROGRESS_TEXT_W - BUTTON_W) / 2), 4, BUTTON_W, 3);
    // Without the button the window still opens, and Escape still stops the command.
    if (cancel != nullptr) {
        cancel->set_text(fm_get(PROGRESS_CANCEL));
        cancel->set_style(BUTTON_STYLE_FRAME);
        // The code listen waits for when it hands mouse events to the box.
        cancel->set_result_code(RESULT_CANCEL);
        if (box_->add(cancel) != 0) {
            delete cancel;
        }
    }
    box_->focus();
    wm_redraw_all(box_);
    return true;
}

void progress::paint(const tree_report &so_far) {
    show_entry();
    show_count(so_far);
    show_bar(so_far);
    redraw(entry_label_);
    redraw(count_label_);
    redraw(bar_label_);
}

// A path too long for the line shows its end, where the name is.
void progress::show_entry() {
    if (entry_label_ == nullptr) {
        return;
    }
    size_t length = std::strlen(entry_);
    if (length <= PROGRESS_TEXT_W) {
        entry_label_->set_text(entry_);
        return;
    }
    char shown[PROGRESS_TEXT_W + 1] = "...";
    // The dots, the last PROGRESS_TEXT_W - 3 characters and the terminator fill shown exactly.
    std::strcpy(shown + 3, entry_ + length - (PROGRESS_TEXT_W - 3));
    entry_label_->set_text(shown);
}

void progress::show_count(const tree_report &so_far) {
    if (count_label_ == nullptr) {
        return;
    }
    // done and all are separate because both size texts are needed in the same fm_format call.
    char text[PROGRESS_TEXT_W * 2], done[32], all[32], entries[FM_NUMBER_SIZE];
    if (kind_ == PROGRESS_DELETE) {
        fm_format(text, sizeof text, fm_get(PROGRESS_ENTRIES), fm_number(so_far.done, entries));
    } else if (kind_ == PROGRESS_TREE) {
        fm_format(text, sizeof text, fm_get(PROGRESS_ENTRIES_AND_BYTES),
                  fm_number(so_far.done, entries), size_text(so_far.bytes, done));
    } else if (total_ > 0) {
        fm_format(text, sizeof text, fm_get(PROGRESS_OF), size_text(so_far.bytes, done),
                  size_text(total_, all));
    } else {
        fm_format(text, sizeof text, "%1", size_text(so_far.bytes, done));
    }
    count_label_->set_text(text);
}

// The share of the file's bytes that is done; of a tree, the share of the
// file at hand (its size is known, the tree's is not). A delete has none.
void progress::show_bar(const tree_report &so_far) {
    if (bar_label_ == nullptr) {
        return;
    }
    uint64_t part = 0, whole = 0;
    if (kind_ == PROGRESS_FILE) {
        part = so_far.bytes;
        whole = total_;
    } else if (kind_ == PROGRESS_TREE) {
        part = so_far.bytes - entry_from_;
        whole = entry_size_;
    }
    // True for a delete, an empty file and a directory entry, which begins with size 0; it also
    // guards the division below.
    if (whole == 0) {
        bar_label_->set_text(nullptr);
        return;
    }
    // The size was read beforehand, so more bytes may arrive than it promised; the cap keeps
    // filled within the line.
    part = part < whole ? part : whole;
    char bar[PROGRESS_TEXT_W + 1];
    // Multiplied before dividing, or the quotient would be 0 until the end. Rounding down leaves
    // the last cell shaded until all is done: on a line of 40, 3 of 8 bytes fill 15 cells.
    int filled = static_cast<int>(part * PROGRESS_TEXT_W / whole);
    for (int i = 0; i < PROGRESS_TEXT_W; ++i) {
        bar[i] = static_cast<char>(i < filled ? BAR_DONE : skin_glyphs[SKIN_GLYPH_SHADE]);
    }
    bar[PROGRESS_TEXT_W] = '\0';
    bar_label_->set_text(bar);
}

// Escape and a click on Cancel stop the command; other keys are dropped,
// as a modal window drops what it does not take.
void progress::listen() {
    key_event key;
    // Empties the queue up to an Escape; whatever was typed after it stays unread, and the mouse
    // is then not polled.
    while (!stop_ && keyboard_poll(&key)) {
        stop_ = key.ascii == ESCAPE;
    }
    mouse_event mouse;
    while (!stop_ && mouse_poll(&mouse)) {
        stop_ = box_->mouse_event(mouse) == RESULT_CANCEL;
    }
}
