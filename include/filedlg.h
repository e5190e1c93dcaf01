// The "Open File" dialog: a name field, a search pattern, attribute boxes,
// the files, subdirectories and drives of the current directory, and
// Refresh, Cancel and Ok. It works on the process's current drive and
// directory: browsing changes them, and they stay changed afterwards.
#pragma once

#include <cstdint>

#include "button.h"
#include "combobox.h"
#include "entry.h"
#include "label.h"
#include "listbox.h"
#include "window.h"

enum : uint16_t {
    FILEDLG_PATH_SIZE = 144, // every path the dialog reads or returns, NUL included
};

class filedlg : public window {
  public:
    // The children, in this order; the window owns them. When one cannot be
    // allocated the dialog is incomplete and does nothing.
    label *name_label = nullptr;
    entry *name_entry = nullptr;
    label *filter_label = nullptr;
    entry *filter_entry = nullptr;
    checkbutton *read_only_box = nullptr;
    checkbutton *hidden_box = nullptr;
    checkbutton *system_box = nullptr;
    button *refresh_button = nullptr;
    button *cancel_button = nullptr;
    button *ok_button = nullptr;
    label *path_label = nullptr;
    label *message_label = nullptr;
    listbox *file_list = nullptr;
    combobox *directory_box = nullptr;
    listbox *drive_list = nullptr;

    filedlg(int16_t x, int16_t y, int16_t w, int16_t h);

    bool complete() const { return complete_; }

    void fill_all();         // the current directory, its files, subdirectories, the drives
    void fill_files();       // by the pattern and the hidden and system boxes, in DOS order
    void fill_directories(); // the subdirectories of the shown directory, ".." included
    void fill_drives();      // every existing drive letter, the current one selected
    void drive_chosen();
    void directory_chosen();
    void file_chosen();
    void attribute_toggled();
    // A typed path: its drive and directory are entered, its name and
    // extension (a pattern such as *.TXT too) stay in the name field; a
    // path that names a directory (".", "..", a bare subdirectory name) is
    // entered whole and leaves the name field empty. On failure the dialog
    // stays on the drive and in the directory it was in.
    void apply_name(const char *text);
    void refresh();
    // The full path of the name field as a zeroed heap buffer of
    // FILEDLG_PATH_SIZE bytes, which the caller frees; null without a text
    // buffer, out of memory, or when the path does not fit (the message then
    // says so).
    char *full_name();
    // What Ok does: the full path of a name that names a file, as
    // full_name gives it. Null when the dialog goes on: no name, a name
    // too long (with the message), or a directory or a pattern, which is
    // gone to as Refresh goes to it.
    char *confirm();

  private:
    void show_message(const char *text);
    void redraw_message();
    void show_path(const char *directory);
    void refill_files();
    void clear_directories();
    bool complete_ = false;
};

// Runs the dialog; the full path of the confirmed name as a heap text of
// FILEDLG_PATH_SIZE bytes, or null when the user cancelled. The caller frees it.
char *file_open_dialog();
