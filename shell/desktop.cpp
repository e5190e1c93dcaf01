#include "desktop.h"

#include <cstdlib>
#include <new>

#include "app.h"
#include "catalog.h"
#include "fm.h"
#include "inputdlg.h"
#include "platform/dos.h"
#include "screen.h"
#include "wm.h"

window *desktop_window = nullptr;
menubar *desktop_menubar = nullptr;

namespace {

constexpr int16_t DESKTOP_HEIGHT = 3;
// 01h is no frame element: the window is drawn as a filled strip.
constexpr uint8_t DESKTOP_WFLAGS = 0x01;

// Set once the window manager owns the window (and the bar, its child).
bool desktop_registered = false;

// The labels are filled in from the catalog when the desktop is built.
menuitem applications_items[] = {
    {nullptr, -1, nullptr, 0, 0, fm_show_window, 0},
    {nullptr, -1, nullptr, 0, 0, run_prompt, 0},
    {nullptr, 0, nullptr, 0, 0, nullptr, 0},
};

menuitem exit_items[] = {
    {nullptr, -1, nullptr, 0, 0, quit_shell, 0},
    {nullptr, 0, nullptr, 0, 0, nullptr, 0},
};

menubaritem desktop_titles[] = {
    {nullptr, 0, 0, applications_items},
    {nullptr, 0, 0, exit_items},
    {nullptr, 0, 0, nullptr},
};

void look_up_labels() {
    desktop_titles[0].label = catalog_get(2, 0, "Internal Applications");
    applications_items[0].label = catalog_get(2, 1, "File Manager");
    applications_items[1].label = catalog_get(2, 2, "Run");
    desktop_titles[1].label = catalog_get(3, 0, "Exit");
    exit_items[0].label = catalog_get(3, 1, "Quit");
}

bool is_registered(const widget *w) {
    for (uint16_t i = 0; i < wm_windows.count; ++i) {
        if (wm_windows.items[i] == w) {
            return true;
        }
    }
    return false;
}

} // namespace

bool desktop_construct() {
    desktop_registered = false;
    desktop_window = new (std::nothrow) window(0, 0, screen_cols, DESKTOP_HEIGHT);
    desktop_menubar = new (std::nothrow) menubar(0, 0, screen_cols, 1);
    if (desktop_window == nullptr || desktop_menubar == nullptr) {
        desktop_release();
        return false;
    }
    look_up_labels();
    return true;
}

void desktop_start() {
    wm_add(desktop_window);
    desktop_registered = is_registered(desktop_window);
    desktop_menubar->set_menus(desktop_titles);
    desktop_window->wflags = DESKTOP_WFLAGS;
    if (desktop_window->add(desktop_menubar) != 0) {
        delete desktop_menubar; // the window could not take it: no menu then
        desktop_menubar = nullptr;
    }
}

void desktop_release() {
    if (!desktop_registered) {
        // The bar is the window's child once added, and goes with it.
        if (desktop_menubar != nullptr && desktop_menubar->parent == nullptr) {
            delete desktop_menubar;
        }
        delete desktop_window;
    }
    desktop_window = nullptr;
    desktop_menubar = nullptr;
    desktop_registered = false;
}

void run_prompt(menuitem *, uint16_t) {
    char *command =
        input_dialog(catalog_get(12, 0, "Run"), catalog_get(12, 1, "Command to Run:"), "");
    if (command != nullptr) {
        run_command(command);
        std::free(command);
    }
}

void quit_shell(menuitem *, uint16_t) {
    app_cleanup();
    if (app_catalog != -1) {
        catalog_close();
    }
    dos_exit(0);
}
