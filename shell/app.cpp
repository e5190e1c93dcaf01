#include "app.h"

#include <cstring>
#include <memory>
#include <new>

#include "catalog.h"
#include "desktop.h"
#include "fm.h"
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
    return desktop_construct() && fm_construct();
}

// Whatever the window manager did not take is freed; what it took, it
// destroyed when its main loop ended.
void release_program_objects() {
    fm_free_buffers();
    fm_release();
    desktop_release();
}

// The shell's windows, in the order that leaves the right one active: the
// file manager reads the current directory, the desktop registers its
// window and menu bar, then the file manager registers its window and
// hides it, so the main loop's first turn makes the desktop active.
void set_up_windows() {
    fm_read_start_directory();
    desktop_start();
    fm_start();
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
    release_program_objects();
    write_line(catalog_get(1, 0, startup_failure));
    catalog_close();
    return status;
}

} // namespace

int app_main(int argc, char **argv) {
    // A drive setting that cannot be used ends the program here, before
    // anything is read from the drives or shown.
    dos_read_drive_setting();
    bool built = construct_program_objects();
    if (is_help_option(argc, argv)) {
        print_help();
        release_program_objects();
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
    set_up_windows();
    // The rest of the screen shows the desktop fill wm_init drew.
    pointer_hide();
    wm_redraw(desktop_window);
    pointer_show();
    wm_run();
    app_cleanup();
    release_program_objects();
    if (app_catalog != -1) {
        catalog_close();
    }
    return 0;
}

void app_cleanup() {
    wm_shutdown();
    fm_free_buffers();
}

int run_command(const char *command_line) {
    mouse_uninstall();
    dos_clrscr();
    int status = dos_system(command_line); // a command that cannot run still gets the key wait
    int error = dos_errno;
    write_text(catalog_get(1, 1, "\r\nPress any key to return to the RARIRODA."));
    dos_getch();
    mouse_install();
    if (mouse_present) {
        pointer_show();
    }
    cursor_hide();
    wm_redraw_all(nullptr);
    dos_errno = error;
    return status;
}
