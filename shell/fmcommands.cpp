#include "fmcommands.h"

#include <cstdlib>
#include <cstring>

#include "app.h"
#include "catalog.h"
#include "fm.h"
#include "fmerror.h"
#include "inputdlg.h"
#include "platform/dos.h"
#include "progress.h"
#include "treeops.h"
#include "wm.h"

char *clip_name = nullptr;
char *clip_path = nullptr;
uint8_t clip_mode = CLIP_NONE;

namespace {

// Room for the command line that runs a file by its name: the name with
// each character quoted at worst, and what surrounds it.
constexpr size_t RUN_LINE_SIZE = 4 * DOS_NAME_MAX + 8;

// The chosen entry's name as a heap text; null when none is chosen.
char *chosen_name() {
    int index = fm_file_list->selected();
    return index < 0 ? nullptr : fm_entry_name(static_cast<int16_t>(index));
}

// The same for the commands that change or take the entry itself: ".." is
// the parent directory, never an entry of this one to delete, rename,
// change or take.
char *chosen_object() {
    char *name = chosen_name();
    if (name != nullptr && std::strcmp(name, "..") == 0) {
        std::free(name);
        return nullptr;
    }
    return name;
}

const fm_text COPYING = {15, 0, "Copying:"};
const fm_text DELETING = {15, 1, "Deleting:"};

// The commands' labels title what they tell.
const char *open_label() {
    return fm_file_items[FM_FILE_OPEN].label;
}
const char *paste_label() {
    return fm_edit_items[FM_EDIT_PASTE].label;
}
const char *delete_label() {
    return fm_edit_items[FM_EDIT_DELETE].label;
}

// directory + "\" + name, without doubling the backslash of a drive's
// root; false when it does not fit, as a cut path could name another file,
// and when there is no directory (one too deep to hold): a path built on
// nothing would name the drive's root.
bool join(char *buffer, size_t size, const char *directory, const char *name) {
    size_t length = std::strlen(directory);
    if (length == 0) {
        return false;
    }
    bool separator = directory[length - 1] != '\\' && directory[length - 1] != '/';
    size_t total = length + (separator ? 1 : 0) + std::strlen(name);
    if (total >= size) {
        return false;
    }
    std::memcpy(buffer, directory, length);
    if (separator) {
        buffer[length++] = '\\';
    }
    std::strcpy(buffer + length, name);
    return true;
}

void take_into_clipboard(uint8_t mode, const char *command) {
    char *name = chosen_object();
    if (name == nullptr) {
        return;
    }
    char path[CLIP_PATH_SIZE];
    size_t length = std::strlen(name);
    if (length < CLIP_NAME_SIZE && join(path, sizeof path, fm_path, name)) {
        std::memcpy(clip_name, name, length + 1);
        std::strcpy(clip_path, path);
        clip_mode = mode;
    } else {
        fm_tell(command, FM_PATH_TOO_LONG, command);
    }
    std::free(name);
}

void empty_clipboard() {
    clip_mode = CLIP_NONE;
    clip_name[0] = '\0';
    clip_path[0] = '\0';
}

bool checked(const menuitem *item) {
    return item != nullptr && (item->flags & MENUITEM_CHECKED) != 0;
}

// The menu has flipped the mark shown for the entry chosen last: the bit
// follows it, and every other bit is written back as it was read.
void change_attribute(const menuitem *item, unsigned bit) {
    char *name = chosen_object();
    if (name == nullptr) {
        return;
    }
    fm_notice notice;
    const char *command = fm_edit_items[FM_EDIT_ATTRIBUTES].label;
    unsigned attributes = 0;
    bool read = dos_getfileattr(name, &attributes) == 0;
    if (!read || dos_setfileattr(name, checked(item) ? attributes | bit : attributes & ~bit) != 0) {
        notice.set(command, FM_CANNOT_CHANGE, name, fm_error_text(dos_errno));
    }
    std::free(name);
    if (read) {
        fm_refresh();
    }
    notice.tell();
}

void set_filter(uint8_t &show, const menuitem *item) {
    show = checked(item) ? 1 : 0;
    fm_refresh();
}

// A text the user typed, or null when the dialog was cancelled.
char *ask(int16_t set, const char *title, const char *prompt) {
    return input_dialog(catalog_get(set, 0, title), catalog_get(set, 1, prompt), "");
}

bool is_directory(const char *path) {
    dos_stat_t status;
    return dos_stat(path, &status) == 0 && status.is_directory;
}

// What a copy or delete of name reports to the user: where it was stopped,
// or what was not done and the first entry that failed, and why.
void report_tree(const tree_report &report, const char *command, const char *name, bool copy,
                 fm_notice &notice) {
    char entry[2 * FM_PATH_SIZE], count[FM_NUMBER_SIZE];
    if (report.stopped) {
        notice.set(command, copy ? FM_COPY_STOPPED : FM_DELETE_STOPPED,
                   fm_entry_below(entry, sizeof entry, name, report.stopped_at),
                   fm_number(report.done, count));
    } else if (report.failed == 1 && report.first[0] == '\0') {
        notice.set(command, copy ? FM_CANNOT_COPY : FM_CANNOT_DELETE, name,
                   fm_error_text(report.error));
    } else if (report.failed > 0) {
        notice.set(command, copy ? FM_COPIED_IN_PART : FM_DELETED_IN_PART, name,
                   fm_number(report.failed, count),
                   fm_entry_below(entry, sizeof entry, name, report.first),
                   fm_error_text(report.error));
    }
}

void paste_copy(bool directory, const char *destination, fm_notice &notice) {
    tree_report report;
    {
        dos_stat_t status;
        // A size the DOS field cannot hold is no total.
        uint64_t total =
            !directory && dos_stat(clip_path, &status) == 0 && status.size != UINT32_MAX
                ? status.size
                : 0;
        progress watch(paste_label(), fm_get(COPYING), clip_name,
                       directory ? PROGRESS_TREE : PROGRESS_FILE, total);
        if (directory) {
            copy_directory(clip_path, destination, &report, &watch);
        } else {
            copy_file(clip_path, destination, &report, &watch);
        }
    }
    report_tree(report, paste_label(), clip_name, true, notice);
}

// A file pasted onto itself would be emptied before it is read, and a
// directory pasted into itself copied without end.
bool onto_itself(bool directory, const char *destination) {
    return dos_same_file(clip_path, destination) ||
           (directory && dos_is_inside(destination, clip_path));
}

} // namespace

bool clip_allocate() {
    clip_name = static_cast<char *>(std::calloc(CLIP_NAME_SIZE, 1));
    clip_path = static_cast<char *>(std::calloc(CLIP_PATH_SIZE, 1));
    clip_mode = CLIP_NONE;
    if (clip_name == nullptr || clip_path == nullptr) {
        clip_free();
        return false;
    }
    return true;
}

void clip_free() {
    std::free(clip_name);
    std::free(clip_path);
    clip_name = nullptr;
    clip_path = nullptr;
    clip_mode = CLIP_NONE;
}

void fm_open(menuitem *, uint16_t) {
    char *name = chosen_name();
    if (name == nullptr) {
        return;
    }
    dos_stat_t status;
    if (dos_stat(name, &status) == 0 && status.is_directory) {
        fm_navigate(name, NAV_GO);
    } else {
        // Exactly this file of the current directory runs, whatever its
        // name holds; a name the interpreter would misread runs nothing.
        char line[RUN_LINE_SIZE];
        if (dos_run_file_command(name, line, sizeof line) == nullptr) {
            fm_tell(open_label(), FM_CANNOT_OPEN, name, fm_error_text(dos_errno));
        } else if (run_command(line) < 0) {
            fm_tell(open_label(), FM_CANNOT_START, name, fm_error_text(dos_errno));
        }
    }
    std::free(name);
}

void fm_new_directory(menuitem *, uint16_t) {
    fm_notice notice;
    if (char *text = ask(9, "New Directory", "Directory Name:")) {
        if (dos_mkdir(text) != 0) {
            notice.set(fm_file_items[FM_FILE_NEW_DIRECTORY].label, FM_CANNOT_MAKE, text,
                       fm_error_text(dos_errno));
        }
        std::free(text);
    }
    fm_refresh();
    notice.tell();
}

void fm_exit(menuitem *, uint16_t) {
    fm_window->flags = static_cast<uint16_t>(fm_window->flags & ~widget::visible);
    // Hidden, the window must also leave the screen.
    wm_redraw_all(nullptr);
}

void fm_cut(menuitem *, uint16_t) {
    take_into_clipboard(CLIP_CUT, fm_edit_items[FM_EDIT_CUT].label);
}

void fm_copy(menuitem *, uint16_t) {
    take_into_clipboard(CLIP_COPY, fm_edit_items[FM_EDIT_COPY].label);
}

void fm_paste(menuitem *, uint16_t) {
    char destination[FM_PATH_SIZE];
    if (clip_mode != CLIP_NONE && !join(destination, sizeof destination, fm_path, clip_name)) {
        fm_tell(paste_label(), FM_PATH_TOO_LONG, paste_label());
        return; // the clipboard stays, to be pasted elsewhere
    }
    fm_notice notice;
    if (clip_mode != CLIP_NONE) {
        bool directory = is_directory(clip_path);
        if (onto_itself(directory, destination)) {
            notice.set(paste_label(), FM_ONTO_ITSELF, clip_name);
        } else if (clip_mode == CLIP_COPY) {
            paste_copy(directory, destination, notice);
        } else if (dos_rename(clip_path, destination) != 0) { // within one drive only
            notice.set(paste_label(), FM_CANNOT_MOVE, clip_name, fm_error_text(dos_errno));
        }
    }
    empty_clipboard();
    fm_refresh();
    notice.tell();
}

void fm_rename(menuitem *, uint16_t) {
    char *name = chosen_object();
    if (name == nullptr) {
        return;
    }
    fm_notice notice;
    if (char *text = ask(10, "Rename", "New Name:")) {
        if (dos_rename(name, text) != 0) {
            notice.set(fm_edit_items[FM_EDIT_RENAME].label, FM_CANNOT_RENAME, name, text,
                       fm_error_text(dos_errno));
        }
        std::free(text);
    }
    std::free(name);
    fm_refresh();
    notice.tell();
}

void fm_attr_archive(menuitem *item, uint16_t) {
    change_attribute(item, DOS_A_ARCH);
}

void fm_attr_hidden(menuitem *item, uint16_t) {
    change_attribute(item, DOS_A_HIDDEN);
}

void fm_attr_read_only(menuitem *item, uint16_t) {
    change_attribute(item, DOS_A_RDONLY);
}

void fm_attr_system(menuitem *item, uint16_t) {
    change_attribute(item, DOS_A_SYSTEM);
}

void fm_delete(menuitem *, uint16_t) {
    char *name = chosen_object();
    if (name == nullptr) {
        return;
    }
    // A file, or a link of any kind, goes as such; a directory with
    // everything in it. No confirmation.
    fm_notice notice;
    if (dos_unlink(name) != 0) {
        int error = dos_errno;
        if (is_directory(name) && !dos_is_link(name)) {
            tree_report report;
            {
                progress watch(delete_label(), fm_get(DELETING), name, PROGRESS_DELETE);
                delete_directory(name, &report, &watch);
            }
            report_tree(report, delete_label(), name, false, notice);
        } else {
            notice.set(delete_label(), FM_CANNOT_DELETE, name, fm_error_text(error));
        }
    }
    std::free(name);
    fm_refresh();
    notice.tell();
}

void fm_view_archive(menuitem *item, uint16_t) {
    set_filter(show_archive, item);
}

void fm_view_hidden(menuitem *item, uint16_t) {
    set_filter(show_hidden, item);
}

void fm_view_read_only(menuitem *item, uint16_t) {
    set_filter(show_read_only, item);
}

void fm_view_system(menuitem *item, uint16_t) {
    set_filter(show_system, item);
}
