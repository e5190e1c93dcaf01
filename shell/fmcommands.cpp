#include "fmcommands.h"

#include <cstdlib>
#include <cstring>

#include "app.h"
#include "catalog.h"
#include "fm.h"
#include "inputdlg.h"
#include "platform/dos.h"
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

// directory + "\" + name, without doubling the backslash of a drive's
// root; false when it does not fit, as a cut path could name another file.
bool join(char *buffer, size_t size, const char *directory, const char *name) {
    size_t length = std::strlen(directory);
    bool separator = length == 0 || (directory[length - 1] != '\\' && directory[length - 1] != '/');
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

void take_into_clipboard(uint8_t mode) {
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
    unsigned attributes = 0;
    bool read = dos_getfileattr(name, &attributes) == 0;
    if (read) {
        dos_setfileattr(name, checked(item) ? attributes | bit : attributes & ~bit);
    }
    std::free(name);
    if (read) {
        fm_refresh();
    }
}

void set_filter(uint8_t &show, const menuitem *item) {
    show = checked(item) ? 1 : 0;
    fm_refresh();
}

// A text the user typed, or null when the dialog was cancelled.
char *ask(int16_t set, const char *title, const char *prompt) {
    return input_dialog(catalog_get(set, 0, title), catalog_get(set, 1, prompt), "");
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
        if (dos_run_file_command(name, line, sizeof line) != nullptr) {
            run_command(line);
        }
    }
    std::free(name);
}

void fm_new_directory(menuitem *, uint16_t) {
    if (char *text = ask(9, "New Directory", "Directory Name:")) {
        dos_mkdir(text);
        std::free(text);
    }
    fm_refresh();
}

void fm_exit(menuitem *, uint16_t) {
    fm_window->flags = static_cast<uint16_t>(fm_window->flags & ~widget::visible);
    // Hidden, the window must also leave the screen.
    wm_redraw_all(nullptr);
}

void fm_cut(menuitem *, uint16_t) {
    take_into_clipboard(CLIP_CUT);
}

void fm_copy(menuitem *, uint16_t) {
    take_into_clipboard(CLIP_COPY);
}

void fm_paste(menuitem *, uint16_t) {
    char destination[FM_PATH_SIZE];
    if (clip_mode != CLIP_NONE && !join(destination, sizeof destination, fm_path, clip_name)) {
        return;
    }
    if (clip_mode == CLIP_COPY) {
        dos_stat_t status;
        if (dos_stat(clip_path, &status) == 0 && status.is_directory) {
            copy_directory(clip_path, destination);
        } else {
            copy_file(clip_path, destination);
        }
    } else if (clip_mode == CLIP_CUT) {
        dos_rename(clip_path, destination); // within one drive only
    }
    empty_clipboard();
    fm_refresh();
}

void fm_rename(menuitem *, uint16_t) {
    char *name = chosen_object();
    if (name == nullptr) {
        return;
    }
    if (char *text = ask(10, "Rename", "New Name:")) {
        dos_rename(name, text);
        std::free(text);
    }
    std::free(name);
    fm_refresh();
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
    if (dos_unlink(name) != 0) {
        delete_directory(name);
    }
    std::free(name);
    fm_refresh();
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
