#include "support/shell_session.h"

#include <cstdlib>
#include <stdexcept>

#include "desktop.h"
#include "event.h"
#include "fm.h"
#include "keyboard.h"
#include "wm.h"

shell_session::shell_session(int count) : drives(count) {
    if (!desktop_construct() || !fm_construct() || wm_init() != 0) {
        throw std::runtime_error("the shell cannot start");
    }
    fm_read_start_directory();
    desktop_start();
    fm_start();
    wm_redraw(desktop_window);
    wm_pick_active(); // the main loop's first turn: the desktop
}

shell_session::~shell_session() {
    wm_close_all();
    wm_shutdown();
    fm_free_buffers();
    fm_release();
    desktop_release();
}

void shell_session::run_script() {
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
