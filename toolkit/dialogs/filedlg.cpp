#include "filedlg.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "platform/dos.h"
#include "wm.h"

namespace {

const char unable_text[] = "Unable to change directory";
const char unreadable_text[] = "Unable to read directory";
const char too_long_text[] = "Name too long";
const char any_file[] = "*.*";
const char ellipsis[] = "...";

template <class T> T *adopt(window &owner, T *child) {
    if (child != nullptr && owner.add(child) != 0) {
        delete child;
        return nullptr;
    }
    return child;
}

label *text_label(int16_t x, int16_t y, int16_t w, const char *text) {
    label *l = new (std::nothrow) label(x, y, w, 1);
    if (l != nullptr) {
        l->set_text(text);
    }
    return l;
}

template <class T>
T *labelled(int16_t x, int16_t y, int16_t w, int16_t h, const char *text, control_callback call,
            void *data) {
    T *b = new (std::nothrow) T(x, y, w, h);
    if (b != nullptr) {
        b->set_text(text);
        b->callback = call;
        b->user_data = data;
    }
    return b;
}

button *framed_button(int16_t y, const char *text, uint8_t result, control_callback call,
                      void *data) {
    button *b = labelled<button>(42, y, 13, 3, text, call, data);
    if (b != nullptr) {
        b->set_style(BUTTON_STYLE_FRAME);
        b->set_result_code(result);
    }
    return b;
}

listbox *titled_list(int16_t x, const char *title, control_callback call, void *data) {
    listbox *l = new (std::nothrow) listbox(x, 11, 15, 10);
    if (l != nullptr) {
        l->set_title(title);
        l->callback = call;
        l->user_data = data;
    }
    return l;
}

// The field's text as a heap copy ending in NUL ("" for an empty field);
// null when there is no memory.
char *text_of(const entry &e) {
    char *copy = static_cast<char *>(std::malloc(e.length + 1u));
    if (copy != nullptr) {
        if (e.length != 0) {
            std::memcpy(copy, e.buffer, e.length);
        }
        copy[e.length] = '\0';
    }
    return copy;
}

filedlg &dialog_of(void *data) {
    return *static_cast<filedlg *>(data);
}

void on_attribute(widget *, void *data) {
    dialog_of(data).attribute_toggled();
}
void on_refresh(widget *, void *data) {
    dialog_of(data).refresh();
}
void on_file(widget *, void *data) {
    dialog_of(data).file_chosen();
}
void on_directory(widget *, void *data) {
    dialog_of(data).directory_chosen();
}
void on_drive(widget *, void *data) {
    dialog_of(data).drive_chosen();
}

bool ends_in_separator(const char *path) {
    size_t length = std::strlen(path);
    return length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
}

bool is_directory(const char *path) {
    dos_stat_t status;
    return dos_stat(path, &status) == 0 && status.is_directory;
}

// A typed path names a directory to enter when it ends in a separator or
// when it resolves to one (".", "..", a subdirectory's bare name, "C:").
bool names_directory(const char *typed, const char *full) {
    return ends_in_separator(typed) || is_directory(full);
}

// A name with wildcards is a pattern, unless a file has that very name.
bool is_pattern(const char *name) {
    dos_stat_t status;
    return std::strpbrk(name, "*?") != nullptr && dos_stat(name, &status) != 0;
}

// The current directory of the current drive, however long, as a heap
// text; null when there is no memory for it.
char *current_directory() {
    return dos_getcwd(nullptr, 0);
}

bool is_root(const char *directory) {
    return directory[0] != '\0' && std::strcmp(directory + 1, ":\\") == 0;
}

// first followed by second, within size bytes with the NUL. The parts of
// a path that fitted always fit; the bound only keeps the buffer safe.
void join(char *out, size_t size, const char *first, const char *second) {
    size_t n = 0;
    for (const char *part : {first, second}) {
        for (; *part != '\0' && n + 1 < size; ++part) {
            out[n++] = *part;
        }
    }
    out[n] = '\0';
}

combobox *directory_combo(void *data) {
    combobox *c = new (std::nothrow) combobox(20, 11, 15, 1);
    if (c != nullptr) {
        c->editable = false;
        c->callback = on_directory;
        c->user_data = data;
    }
    return c;
}

} // namespace

// The children are added in focus order; one the window cannot take is destroyed.
filedlg::filedlg(int16_t x_, int16_t y_, int16_t w_, int16_t h_) : window(x_, y_, w_, h_) {
    wflags = border | titled;
    name_label = adopt(*this, text_label(1, 1, 5, "Name"));
    name_entry = adopt(*this, new (std::nothrow) entry(7, 1, 33, 1));
    filter_label = adopt(*this, text_label(1, 3, 7, "Filter"));
    filter_entry = adopt(*this, new (std::nothrow) entry(9, 3, 13, 1));
    read_only_box =
        adopt(*this, labelled<checkbutton>(1, 5, 14, 1, "Read Only", on_attribute, this));
    hidden_box = adopt(*this, labelled<checkbutton>(16, 5, 13, 1, "Hidden", on_attribute, this));
    system_box = adopt(*this, labelled<checkbutton>(28, 5, 13, 1, "System", on_attribute, this));
    path_label = adopt(*this, text_label(1, 7, 48, nullptr));
    message_label = adopt(*this, text_label(1, 8, 48, nullptr));
    file_list = adopt(*this, titled_list(1, "Files", on_file, this));
    directory_box = adopt(*this, directory_combo(this));
    drive_list = adopt(*this, titled_list(40, "Drives", on_drive, this));
    refresh_button = adopt(*this, framed_button(1, "Refresh", RESULT_HANDLED, on_refresh, this));
    cancel_button = adopt(*this, framed_button(4, "Cancel", RESULT_CANCEL, nullptr, nullptr));
    ok_button = adopt(*this, framed_button(7, "Ok", RESULT_OK, nullptr, nullptr));
    complete_ = name_label && name_entry && filter_label && filter_entry && read_only_box &&
                hidden_box && system_box && path_label && message_label && file_list &&
                directory_box && drive_list && refresh_button && cancel_button && ok_button;
    fill_all();
}

void filedlg::show_message(const char *text) {
    message_label->set_text(text);
}

// The Ok button lies over the message's last columns: it is drawn again
// after the message.
void filedlg::redraw_message() {
    wm_redraw(message_label);
    wm_redraw(ok_button);
}

// A directory longer than the label shows its end, where the names that
// tell directories apart are, after an ellipsis. The buttons cover the
// label's last columns: only those left of them count.
void filedlg::show_path(const char *directory) {
    size_t width = static_cast<size_t>(ok_button->x - path_label->x);
    size_t length = directory != nullptr ? std::strlen(directory) : 0;
    if (length <= width) {
        path_label->set_text(directory);
        return;
    }
    char shown[FILEDLG_PATH_SIZE];
    size_t kept = width - (sizeof ellipsis - 1);
    join(shown, sizeof shown, ellipsis, directory + length - kept);
    path_label->set_text(shown);
}

void filedlg::clear_directories() {
    directory_box->list.clear();
    directory_box->set_text(nullptr);
}

void filedlg::fill_all() {
    if (!complete_) {
        return;
    }
    char *directory = current_directory();
    show_path(directory);
    std::free(directory);
    fill_files();
    fill_directories();
    fill_drives();
}

void filedlg::fill_files() {
    if (!complete_) {
        return;
    }
    file_list->clear();
    if (filter_entry->length == 0) {
        filter_entry->set_text(any_file);
    }
    char *pattern = text_of(*filter_entry);
    if (pattern == nullptr) {
        return;
    }
    unsigned mask = 0;
    if (hidden_box->is_set()) {
        mask |= DOS_A_HIDDEN;
    }
    if (system_box->is_set()) {
        mask |= DOS_A_SYSTEM;
    }
    // Read-only files are always found: that box does not enter the mask.
    dos_find_t found{};
    unsigned status = dos_findfirst(pattern, mask, &found);
    // 2 and 18 are no match; anything else is a directory that cannot be read.
    if (status != 0 && status != 2 && status != 18) {
        show_message(unreadable_text);
    }
    for (; status == 0; status = dos_findnext(&found)) {
        file_list->add(found.name);
    }
    dos_findclose(&found);
    std::free(pattern);
}

void filedlg::fill_directories() {
    if (!complete_) {
        return;
    }
    clear_directories();
    // The directory shown is always the current one, of which the label
    // may show only the end.
    dos_dir *dir = dos_opendir(".");
    if (dir == nullptr) {
        // Entered but not readable: the way up stays.
        show_message(unreadable_text);
        char *directory = current_directory();
        if (directory != nullptr && !is_root(directory)) {
            directory_box->list.add("..");
        }
        std::free(directory);
        return;
    }
    while (dos_dirent *e = dos_readdir(dir)) {
        if ((e->attrib & DOS_A_SUBDIR) && std::strcmp(e->name, ".") != 0) {
            directory_box->list.add(e->name);
        }
    }
    dos_closedir(dir);
}

void filedlg::fill_drives() {
    if (!complete_) {
        return;
    }
    drive_list->clear();
    unsigned current = dos_getdrive();
    for (int i = 0; i < DOS_DRIVES; ++i) {
        if (!drive_valid[i]) {
            continue;
        }
        char letter[2] = {static_cast<char>('A' + i), '\0'};
        if (drive_list->add(letter) == 0 && static_cast<unsigned>(i + 1) == current) {
            drive_list->select(drive_list->count() - 1, true);
        }
    }
}

void filedlg::file_chosen() {
    if (!complete_) {
        return;
    }
    int chosen = file_list->selected();
    const char *text = file_list->item_text(chosen);
    if (text == nullptr) {
        return;
    }
    name_entry->set_text(text);
    wm_redraw(name_entry);
}

void filedlg::attribute_toggled() {
    if (!complete_) {
        return;
    }
    refill_files();
}

// The file list read again, and the message of that reading.
void filedlg::refill_files() {
    message_label->set_text(nullptr);
    fill_files();
    file_list->set_damage(DAMAGE_CONTENT);
    wm_redraw(file_list);
    redraw_message();
}

void filedlg::drive_chosen() {
    if (!complete_) {
        return;
    }
    message_label->set_text(nullptr);
    name_entry->set_text(nullptr);
    path_label->set_text(nullptr);
    clear_directories();
    file_list->clear();
    const char *letter = drive_list->item_text(drive_list->selected());
    if (letter != nullptr) {
        unsigned previous = dos_getdrive();
        int drive = std::toupper(static_cast<unsigned char>(letter[0])) - 64;
        dos_setdrive(static_cast<unsigned>(drive));
        // The drive must really be current: an unmapped letter leaves the old one.
        bool entered = dos_getdrive() == static_cast<unsigned>(drive);
        char *directory = entered ? dos_getdcwd(drive, nullptr, 0) : nullptr;
        if (directory != nullptr && dos_chdir(directory) == 0) {
            show_path(directory);
            std::free(directory);
            fill_directories();
            fill_files();
            wm_redraw(this);
            return;
        }
        std::free(directory);
        // Never left on a drive the dialog says it could not enter.
        dos_setdrive(previous);
        show_message(unable_text);
    }
    wm_redraw(this);
}

void filedlg::directory_chosen() {
    if (!complete_) {
        return;
    }
    message_label->set_text(nullptr);
    name_entry->set_text(nullptr);
    path_label->set_text(nullptr);
    if (directory_box->length != 0) {
        char *name = text_of(*directory_box);
        char *previous = current_directory();
        char *directory = nullptr;
        if (name != nullptr && previous != nullptr && dos_chdir(name) == 0) {
            directory = current_directory();
            if (directory == nullptr) {
                dos_chdir(previous); // the dialog is where it says it is
            }
        }
        if (directory != nullptr) {
            show_path(directory);
            fill_directories();
            fill_files();
        } else {
            show_message(unable_text);
        }
        std::free(directory);
        std::free(previous);
        std::free(name);
    }
    wm_redraw(this);
}

void filedlg::refresh() {
    if (!complete_) {
        return;
    }
    if (name_entry->length != 0) {
        char *text = text_of(*name_entry);
        if (text != nullptr) {
            apply_name(text);
            std::free(text);
        }
        set_damage(DAMAGE_ALL);
        wm_redraw(this);
        return;
    }
    refill_files();
}

void filedlg::apply_name(const char *text) {
    if (!complete_ || text == nullptr) {
        return;
    }
    path_label->set_text(nullptr);
    message_label->set_text(nullptr);
    file_list->clear();
    drive_list->clear_selection();
    clear_directories();
    char *buffer = static_cast<char *>(std::malloc(FILEDLG_PATH_SIZE));
    // A path that cannot be resolved, or is longer than the dialog's
    // paths, is refused whole rather than cut.
    if (buffer == nullptr || dos_fullpath(buffer, text, FILEDLG_PATH_SIZE) == nullptr) {
        bool too_long = buffer != nullptr && dos_errno == DOS_ERANGE;
        name_entry->set_text(text);
        show_message(too_long ? too_long_text : unable_text);
        std::free(buffer);
        return;
    }
    char drive[DOS_MAX_PATH], dir[DOS_MAX_PATH], name[DOS_MAX_PATH], ext[DOS_MAX_PATH];
    // A directory is entered whole and leaves no name; anything else is
    // entered up to its name, which stays in the name field.
    if (names_directory(text, buffer)) {
        dos_splitpath(buffer, drive, nullptr, nullptr, nullptr);
        name[0] = ext[0] = '\0';
    } else {
        dos_splitpath(buffer, drive, dir, name, ext);
        join(buffer, FILEDLG_PATH_SIZE, drive, dir);
    }
    // Shown as the directory part of a path, with its trailing separator.
    char shown[DOS_MAX_PATH];
    join(shown, sizeof shown, buffer, buffer[0] == '\0' || ends_in_separator(buffer) ? "" : "\\");
    unsigned previous = dos_getdrive();
    bool failed = false;
    if (drive[0] != '\0') {
        unsigned number =
            static_cast<unsigned>(std::toupper(static_cast<unsigned char>(drive[0])) - 64);
        dos_setdrive(number);
        failed = dos_getdrive() != number;
    }
    if (!failed && buffer[0] != '\0' && dos_chdir(buffer) != 0) {
        failed = true;
    }
    if (failed) {
        dos_setdrive(previous); // never left on a drive it could not enter
        show_message(unable_text);
    }
    show_path(shown);
    join(buffer, FILEDLG_PATH_SIZE, name, ext);
    name_entry->set_text(buffer);
    if (!failed) {
        fill_drives();
        fill_directories();
        fill_files();
    }
    std::free(buffer);
}

// An empty field names nothing, as a field without a text buffer.
char *filedlg::full_name() {
    if (!complete_ || name_entry->buffer == nullptr || name_entry->length == 0) {
        return nullptr;
    }
    char *text = text_of(*name_entry);
    char *path = static_cast<char *>(std::calloc(FILEDLG_PATH_SIZE, 1));
    if (text == nullptr || path == nullptr) {
        std::free(text);
        std::free(path);
        return nullptr;
    }
    if (dos_fullpath(path, text, FILEDLG_PATH_SIZE) == nullptr) {
        // The typed text itself, when it fits whole: a cut name would
        // name another file.
        bool too_long = dos_errno == DOS_ERANGE || std::strlen(text) >= FILEDLG_PATH_SIZE;
        if (too_long) {
            std::free(path);
            path = nullptr;
            show_message(too_long_text);
        } else {
            std::strcpy(path, text);
        }
    }
    std::free(text);
    return path;
}

// Ok opens only a file: with no name it does nothing, a directory or a
// pattern is gone to as Refresh goes to it, and a name whose full path
// does not fit is refused with the message; the dialog goes on after each.
char *filedlg::confirm() {
    if (!complete_ || name_entry->length == 0) {
        return nullptr;
    }
    char *text = text_of(*name_entry);
    if (text == nullptr) {
        return nullptr;
    }
    char full[FILEDLG_PATH_SIZE];
    bool resolved = dos_fullpath(full, text, sizeof full) != nullptr;
    if (resolved && (names_directory(text, full) || is_pattern(full))) {
        apply_name(text);
        std::free(text);
        set_damage(DAMAGE_ALL);
        wm_redraw(this);
        return nullptr;
    }
    std::free(text);
    char *path = full_name();
    if (path == nullptr) {
        redraw_message();
    }
    return path;
}

char *file_open_dialog() {
    filedlg *dialog = new (std::nothrow) filedlg(11, 1, 58, 23);
    if (dialog == nullptr) {
        return nullptr;
    }
    char *result = nullptr;
    if (dialog->complete()) {
        dialog->set_title("Open File");
        wm_redraw(dialog);
        while (wm_run_modal(dialog) == RESULT_OK) {
            result = dialog->confirm();
            if (result != nullptr) {
                break;
            }
        }
    }
    delete dialog;
    wm_redraw_all(nullptr);
    return result;
}
