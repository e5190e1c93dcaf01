/*
 * Starts the shell inside the test process and drives it from a script: keys queue steps on the
 * console, and run_script hands turns to the window manager until the steps are gone. What the
 * shell did is then read back two ways, from the file list's own entries or from the text on the
 * scripted screen. Queued keys have no effect until run_script is called, so a check must come
 * after it.
 */
#include "support/shell_session.h"

#include <cstdlib>
#include <stdexcept>

#include "desktop.h"
#include "event.h"
#include "fm.h"
#include "keyboard.h"
#include "wm.h"

shell_session::shell_session(int count) : drives(count) {
    // The drives are mapped by now, since members are initialised before this body; the start
    // directory read below therefore lies on them.
    if (!desktop_construct() || !fm_construct() || wm_init() != 0) {
        throw std::runtime_error("the shell cannot start");
    }
    fm_read_start_directory();
    desktop_start();
    fm_start();
    wm_redraw(desktop_window);
    wm_pick_active(); // the main loop's first turn: the desktop
}

// This body runs before the members are destroyed, so the shell closes down while its console and
// drives still exist.
shell_session::~shell_session() {
    wm_close_all();
    wm_shutdown();
    fm_free_buffers();
    fm_release();
    desktop_release();
}

void shell_session::run_script() {
    // A false return from wm_run_once also ends the loop, even with steps left.
    while (console.steps_left() > 0 && wm_run_once()) {
    }
}

void shell_session::keys(const std::vector<std::string> &names) {
    for (const std::string &name : names) {
        if (name.rfind("type:", 0) == 0) {
            console.type(name.c_str() + 5);
        } else {
            console.key(name.c_str());
        }
    }
}

void shell_session::open_file_manager() {
    fm_show_window();
    console.key("F6");
    run_script();
}

std::vector<std::string> shell_session::listing() const {
    std::vector<std::string> texts;
    for (int i = 0; fm_file_list->item_text(i) != nullptr; ++i) {
        texts.push_back(fm_file_list->item_text(i));
    }
    return texts;
}

int shell_session::index_of(const std::string &name) const {
    std::vector<std::string> texts = listing();
    for (size_t i = 0; i < texts.size(); ++i) {
        // The whole text must match, padding included: "A" does not find "A.TXT", and "<DIR>"
        // takes two blanks where "<FILE>" takes one.
        if (texts[i] == "<DIR>  " + name || texts[i] == "<FILE> " + name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void shell_session::mark(const std::string &name) {
    int index = index_of(name);
    if (index < 0) {
        throw std::runtime_error("not listed: " + name);
    }
    // Selection, shown attributes and fm_last_file are set directly, with no scripted step, and
    // must agree on one index.
    fm_file_list->select(index, true);
    fm_show_attributes(static_cast<int16_t>(index));
    fm_last_file = static_cast<int16_t>(index);
}

void shell_session::refresh() {
    fm_refresh();
}

bool shell_session::screen_shows(const std::string &text) const {
    for (const std::string &row : console.screen_text()) {
        if (row.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

namespace {

std::string trimmed(const std::string &text) {
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

} // namespace

// The box stands at column 20, row 5, 40 x 15; its text fills the ten rows
// below the title, 38 columns wide, and its Ok button sits under them.
std::string shell_session::message_box_text() const {
    // Two opposite corners and the button must all be in place: 20 + 40 - 1 = 59 and 5 + 15 - 1 =
    // 19.
    if (console.text_at(20, 5, 1) != "┌" || console.text_at(59, 19, 1) != "┘" ||
        console.text_at(40, 17, 2) != "Ok") {
        return "";
    }
    std::string frame = console.text_at(20, 5, 40);
    size_t open = frame.find("│");
    size_t close = frame.rfind("│");
    // Offsets are bytes, and a bar takes three in UTF-8. In "┌──│Copy│──┐" the bars are at 9 and
    // 16, so 4 bytes are taken from 12. With fewer than two bars the title is empty.
    std::string title =
        open != std::string::npos && close > open ? frame.substr(open + 3, close - open - 3) : "";
    std::string text;
    for (int row = 6; row < 16; ++row) {
        std::string line = trimmed(console.text_at(21, row, 38));
        if (!line.empty()) {
            text += (text.empty() ? "" : " ") + line;
        }
    }
    return title + ": " + text;
}

std::string without_blanks(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> without_blanks(const std::vector<std::string> &texts) {
    std::vector<std::string> out;
    for (const std::string &text : texts) {
        out.push_back(without_blanks(text));
    }
    return out;
}
