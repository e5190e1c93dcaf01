// The file manager window: its program-wide state, its widgets and menus,
// the listing of the current directory and the drives, and the history of
// the directories visited (Back, Forward, Up). The commands behind its
// menus are in fmcommands.h.
#pragma once

#include <cstdint>

#include "label.h"
#include "listbox.h"
#include "menu.h"
#include "window.h"

enum : int16_t {
    FM_PATH_SIZE = 261,    // bytes of fm_path and of every history slot
    FM_HISTORY_SLOTS = 10, // directories the history keeps
    FM_PREFIX_LENGTH = 7,  // "<DIR>  " and "<FILE> " before an entry's name
};

enum : uint8_t {
    NAV_GO = 0,      // to a path (or, without one, where the process is)
    NAV_BACK = 1,    // to the history's previous slot
    NAV_FORWARD = 2, // to its next slot
};

// ------------------------------------------------------------------ state

extern char *fm_path; // the current directory, with its drive ("C:\UTILS"); "" when too deep
extern char fm_history[FM_HISTORY_SLOTS][FM_PATH_SIZE]; // oldest first; "" is empty
extern int16_t fm_history_pos;                          // slot of the current directory
extern int16_t fm_last_file;  // file list entry chosen last; -1 (none) after a refresh
extern int16_t fm_last_drive; // drive list entry chosen last
extern uint8_t show_archive, show_hidden, show_read_only, show_system;
extern char fm_attr_text[5]; // four characters, "A-R-"

extern window *fm_window;
extern menubar *fm_menubar;
extern label *fm_path_label;
extern listbox *fm_drive_list;
extern listbox *fm_file_list;
extern label *fm_attr_caption;
extern label *fm_attr_label;

// ------------------------------------------------------------------ menus

// The menu bar's titles and their items. The toolkit flips the check marks
// of toggle items; the file manager sets the Change Attribute marks and
// the Go items' disabled flags.
extern menubaritem fm_titles[];
extern menuitem fm_file_items[];
extern menuitem fm_edit_items[];
extern menuitem fm_view_items[];
extern menuitem fm_go_items[];

// Places in the item tables.
enum : uint8_t {
    FM_FILE_OPEN = 0,
    FM_FILE_NEW_DIRECTORY = 1,
    FM_EDIT_CUT = 0,
    FM_EDIT_COPY = 1,
    FM_EDIT_PASTE = 2,
    FM_EDIT_RENAME = 3,
    FM_EDIT_ATTRIBUTES = 4, // "Change Attribute", the submenu's header
    FM_EDIT_ARCHIVE = 5,    // the submenu: Archive, Hidden, Read Only, System
    FM_EDIT_HIDDEN = 6,
    FM_EDIT_READ_ONLY = 7,
    FM_EDIT_SYSTEM = 8,
    FM_EDIT_DELETE = 10, // after the submenu's end
    FM_VIEW_ARCHIVE = 1, // after Refresh: the four Show ... Items toggles
    FM_VIEW_HIDDEN = 2,
    FM_VIEW_READ_ONLY = 3,
    FM_VIEW_SYSTEM = 4,
    FM_GO_BACK = 0,
    FM_GO_FORWARD = 1,
    FM_GO_UP = 2,
};

// --------------------------------------------------------------- start-up

// Allocates the buffers (fm_path and the clipboard's), creates the seven
// widgets and looks up the menu labels; the catalog must be open. False
// when something could not be allocated, and then nothing is kept.
bool fm_construct();
// The entry point's steps: first the current directory is read and made
// the history's first slot, then (after the desktop) the window is
// registered, finished and hidden. No listing is built until it is shown.
void fm_read_start_directory();
void fm_start();
// Frees the buffers (the shell's clean-up at exit).
void fm_free_buffers();
// Frees the window unless the window manager took it, and forgets the
// widgets either way.
void fm_release();

// ------------------------------------------------------ listing and moving

// Rebuilds the listing of the current directory and the drive list, then
// repaints the whole screen. Also the View menu's Refresh.
void fm_refresh(menuitem *item = nullptr, uint16_t user_data = 0);
// Shows the attributes of a file list entry and sets the Change Attribute
// marks from them; "----" and no marks when there is no such entry.
void fm_show_attributes(int16_t index);
// The name of a file list entry (its text after the prefix) as a heap text
// the caller frees; null when there is no such entry.
char *fm_entry_name(int16_t index);
// Up is disabled at a drive's root.
void fm_update_up();
void fm_navigate(const char *path, uint8_t mode);

// Go menu commands.
void fm_back(menuitem *item, uint16_t user_data);
void fm_forward(menuitem *item, uint16_t user_data);
void fm_up(menuitem *item, uint16_t user_data);

// The lists' callbacks: the first choice of an entry marks it, a second
// choice of the same entry opens it (a drive: enters its root).
void fm_file_chosen(widget *list, void *user_data);
void fm_drive_chosen(widget *list, void *user_data);

// The desktop's File Manager command: shows the window when it is hidden.
void fm_show_window(menuitem *item = nullptr, uint16_t user_data = 0);
