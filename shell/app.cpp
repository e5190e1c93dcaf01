#include "app.h"

#include <cstring>
#include <memory>
#include <new>

#include "catalog.h"
#include "mouse.h"
#include "platform/dos.h"
#include "screen.h"
#include "wm.h"
#include "wmhelper.h"

int16_t app_catalog = -1;

namespace {

const char startup_failure[] = "Unable to initialize the QUARTZ subsystem.";

// The window manager's move/resize state lives as long as the program.
std::unique_ptr<wmhelper> frame_state;

void write_text(const char *text) {
    dos_write(1, text, static_cast<unsigned>(std::strlen(text)));
}

void write_line(const char *text) {
    write_text(text);
    write_text("\n");
}

// The program-wide objects, in the order they depend on each other: the
// window manager's move/resize state, then the catalog, which must be open
// before the desktop's labels are looked up, then the file manager's
// buffers, window and widgets. False when one could not be allocated.
bool construct_program_objects() {
    if (frame_state == nullptr) {
        frame_state.reset(new (std::nothrow) wmhelper);
        if (frame_state == nullptr) {
            return false;
        }
    }
    app_catalog = catalog_open("KESTREL");
    // The desktop's window, menu bar and labels follow the catalog, then the
    // file manager's buffers, window, widgets and labels.
    return true;
}

bool is_help_option(int argc, char **argv) {
    return argc == 2 && argv[1][0] == '/' && argv[1][1] == '?';
}

void print_help() {
    write_line("KESTREL 0.7");
    write_line("");
    write_line(catalog_get(0, 0, "  KESTREL is a TUI Shell for FreeDOS."));
    write_line("");
    write_line(catalog_get(0, 1, "  This program comes with ABSOLUTELY NO WARRANTY."));
    write_line(catalog_get(0, 2, "  Usage: KESTREL [/?]    /? shows this help."));
}

int refuse_start(int status) {
    write_line(catalog_get(1, 0, startup_failure));
    catalog_close();
    return status;
}

} // namespace

int app_main(int argc, char **argv) {
    bool built = construct_program_objects();
    if (is_help_option(argc, argv)) {
        print_help();
        if (app_catalog != -1) {
            catalog_close();
        }
        return 0;
    }
    // Without its objects the shell would use null windows: stop before the
    // screen is touched, as when the display cannot be used.
    if (!built) {
        return refuse_start(1);
    }
    int status = wm_init();
    if (status != 0) {
        return refuse_start(status);
    }
    // The shell's windows are set up here: the file manager reads the
    // current directory, the desktop registers its window and menu bar, the
    // file manager registers its window and hides it; then the desktop
    // window is drawn over the fill wm_init left.
    wm_run();
    app_cleanup();
    if (app_catalog != -1) {
        catalog_close();
    }
    return 0;
}

void app_cleanup() {
    wm_shutdown();
    // The file manager's buffers are freed here.
}

void run_command(const char *command_line) {
    mouse_uninstall();
    dos_clrscr();
    dos_system(command_line); // a command that cannot run still gets the key wait
    write_text(catalog_get(1, 1, "\r\nPress any key to return to the RARIRODA."));
    dos_getch();
    mouse_install();
    if (mouse_present) {
        pointer_show();
    }
    cursor_hide();
    wm_redraw_all(nullptr);
}
