// The file manager's commands: open, new directory, hide the window, the
// one-entry clipboard (cut, copy, paste), rename, the four attributes,
// delete and the four View filters. Each works on the entry chosen in the
// file list, relative to the current directory, and does nothing when
// none is chosen; none asks for confirmation, and those that may have
// changed something end with a refresh. One that fails tells the user in a
// message box what failed and why (fmerror.h); a long Paste or Delete shows
// its progress and can be stopped (progress.h). The entry ".." is never the
// object of Cut, Copy, Rename, Delete or an attribute change.
#pragma once

#include <cstdint>

#include "menu.h"

enum : uint8_t {
    CLIP_NONE = 0, // empty
    CLIP_COPY = 1, // Paste copies
    CLIP_CUT = 2,  // Paste moves
};

enum : int16_t {
    CLIP_NAME_SIZE = 256, // the longest name the host can give, and its NUL
    CLIP_PATH_SIZE = 260,
};

extern char *clip_name; // the entry cut or copied
extern char *clip_path; // its full path: the directory then, a backslash, the name
extern uint8_t clip_mode;

// The clipboard's buffers, zeroed; false when they cannot be allocated.
bool clip_allocate();
void clip_free();

// Menu callbacks; only the attribute and View commands read the item (its
// check mark, which the menu has already flipped).
void fm_open(menuitem *item, uint16_t user_data);
void fm_new_directory(menuitem *item, uint16_t user_data);
void fm_exit(menuitem *item, uint16_t user_data);
void fm_cut(menuitem *item, uint16_t user_data);
void fm_copy(menuitem *item, uint16_t user_data);
void fm_paste(menuitem *item, uint16_t user_data);
void fm_rename(menuitem *item, uint16_t user_data);
void fm_attr_archive(menuitem *item, uint16_t user_data);
void fm_attr_hidden(menuitem *item, uint16_t user_data);
void fm_attr_read_only(menuitem *item, uint16_t user_data);
void fm_attr_system(menuitem *item, uint16_t user_data);
void fm_delete(menuitem *item, uint16_t user_data);
void fm_view_archive(menuitem *item, uint16_t user_data);
void fm_view_hidden(menuitem *item, uint16_t user_data);
void fm_view_read_only(menuitem *item, uint16_t user_data);
void fm_view_system(menuitem *item, uint16_t user_data);
