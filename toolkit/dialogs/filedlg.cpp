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
const char any_file[] = "*.*";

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

// A typed path ending in a separator names a directory to enter, with no
// name in it; the full path drops that separator, so it is put back (a
// path that would then not fit is left as it is).
void keep_trailing_separator(const char *typed, char *full) {
    size_t typed_length = std::strlen(typed);
    size_t length = std::strlen(full);
    bool wanted =
        typed_length > 0 && (typed[typed_length - 1] == '\\' || typed[typed_length - 1] == '/');
    if (wanted && length > 0 && full[length - 1] != '\\' && length + 1 < FILEDLG_PATH_SIZE) {
        full[length] = '\\';
        full[length + 1] = '\0';
    }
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

void filedlg::show_message() {
    message_label->set_text(unable_text);
}

void filedlg::clear_directories() {
    directory_box->list.clear();
    directory_box->set_text(nullptr);
}

void filedlg::fill_all() {
    if (!complete_) {
        return;
    }
    char directory[FILEDLG_PATH_SIZE];
    if (dos_getdcwd(static_cast<int>(dos_getdrive()), directory, sizeof directory) == nullptr) {
        directory[0] = '\0';
    }
    path_label->set_text(directory);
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
    for (unsigned status = dos_findfirst(pattern, mask, &found); status == 0;
         status = dos_findnext(&found)) {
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
    const char *where = path_label->text != nullptr ? path_label->text : ".";
    dos_dir *dir = dos_opendir(where);
    if (dir == nullptr) {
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
    fill_files();
    file_list->set_damage(DAMAGE_CONTENT);
    wm_redraw(file_list);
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
        int drive = std::toupper(static_cast<unsigned char>(letter[0])) - 64;
        dos_setdrive(static_cast<unsigned>(drive));
        char directory[FILEDLG_PATH_SIZE];
        // The drive must really be current: an unmapped letter leaves the old one.
        if (dos_getdrive() == static_cast<unsigned>(drive) &&
            dos_getdcwd(drive, directory, sizeof directory) != nullptr &&
            dos_chdir(directory) == 0) {
            path_label->set_text(directory);
            fill_directories();
            fill_files();
            wm_redraw(this);
            return;
        }
        show_message();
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
        char directory[FILEDLG_PATH_SIZE];
        if (name != nullptr && dos_chdir(name) == 0 &&
            dos_getcwd(directory, sizeof directory) != nullptr) {
            path_label->set_text(directory);
            fill_directories();
            fill_files();
        } else {
            show_message();
        }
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
    fill_files();
    file_list->set_damage(DAMAGE_CONTENT);
    wm_redraw(file_list);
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
        name_entry->set_text(text);
        show_message();
        std::free(buffer);
        return;
    }
    keep_trailing_separator(text, buffer);
    char drive[DOS_MAX_PATH], dir[DOS_MAX_PATH], name[DOS_MAX_PATH], ext[DOS_MAX_PATH];
    dos_splitpath(buffer, drive, dir, name, ext);
    bool failed = false;
    if (drive[0] != '\0') {
        unsigned number =
            static_cast<unsigned>(std::toupper(static_cast<unsigned char>(drive[0])) - 64);
        dos_setdrive(number);
        failed = dos_getdrive() != number;
    }
    join(buffer, FILEDLG_PATH_SIZE, drive, dir);
    if (!failed && buffer[0] != '\0' && dos_chdir(buffer) != 0) {
        failed = true;
    }
    if (failed) {
        show_message();
    }
    path_label->set_text(buffer);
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
            show_message();
        } else {
            std::strcpy(path, text);
        }
    }
    std::free(text);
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
        // Ok with a name whose full path does not fit is refused with the
        // message, and the dialog goes on.
        while (wm_run_modal(dialog) == RESULT_OK) {
            result = dialog->full_name();
            if (result != nullptr || dialog->name_entry->length == 0) {
                break;
            }
            wm_redraw(dialog->message_label);
        }
    }
    delete dialog;
    wm_redraw_all(nullptr);
    return result;
}
