#include "fm.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "catalog.h"
#include "fmcommands.h"
#include "fmerror.h"
#include "mouse.h"
#include "platform/dos.h"
#include "screen.h"
#include "wm.h"

char *fm_path = nullptr;
char fm_history[FM_HISTORY_SLOTS][FM_PATH_SIZE];
int16_t fm_history_pos = 0;
int16_t fm_last_file = -1;
int16_t fm_last_drive = 0;
uint8_t show_archive = 1;
uint8_t show_hidden = 0;
uint8_t show_read_only = 1;
uint8_t show_system = 0;
char fm_attr_text[5] = "----";

window *fm_window = nullptr;
menubar *fm_menubar = nullptr;
label *fm_path_label = nullptr;
listbox *fm_drive_list = nullptr;
listbox *fm_file_list = nullptr;
label *fm_attr_caption = nullptr;
label *fm_attr_label = nullptr;

// The labels are looked up when the window is built; until then the
// tables end at their first entry.
menuitem fm_file_items[] = {
    {nullptr, -1, nullptr, 0, MENUITEM_DIVIDER, fm_open, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_DIVIDER, fm_new_directory, 0},
    {nullptr, -1, nullptr, 0, 0, fm_exit, 0},
    {nullptr, 0, nullptr, 0, 0, nullptr, 0},
};

menuitem fm_edit_items[] = {
    {nullptr, -1, nullptr, 0, 0, fm_cut, 0},
    {nullptr, -1, nullptr, 0, 0, fm_copy, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_DIVIDER, fm_paste, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_DIVIDER, fm_rename, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_SUBMENU | MENUITEM_DIVIDER, nullptr, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE, fm_attr_archive, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE, fm_attr_hidden, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE, fm_attr_read_only, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE, fm_attr_system, 0},
    {nullptr, 0, nullptr, 0, 0, nullptr, 0},
    {nullptr, -1, nullptr, 0, 0, fm_delete, 0},
    {nullptr, 0, nullptr, 0, 0, nullptr, 0},
};

menuitem fm_view_items[] = {
    {nullptr, -1, nullptr, 0, MENUITEM_DIVIDER, fm_refresh, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE | MENUITEM_CHECKED, fm_view_archive, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE, fm_view_hidden, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE | MENUITEM_CHECKED, fm_view_read_only, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_TOGGLE, fm_view_system, 0},
    {nullptr, 0, nullptr, 0, 0, nullptr, 0},
};

menuitem fm_go_items[] = {
    {nullptr, -1, nullptr, 0, MENUITEM_DISABLED, fm_back, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_DISABLED, fm_forward, 0},
    {nullptr, -1, nullptr, 0, MENUITEM_DISABLED, fm_up, 0},
    {nullptr, 0, nullptr, 0, 0, nullptr, 0},
};

menubaritem fm_titles[] = {
    {nullptr, 0, 0, fm_file_items}, {nullptr, 0, 0, fm_edit_items}, {nullptr, 0, 0, fm_view_items},
    {nullptr, 0, 0, fm_go_items},   {nullptr, 0, 0, nullptr},
};

namespace {

constexpr int16_t WINDOW_X = 5, WINDOW_Y = 4, WINDOW_W = 68, WINDOW_H = 19;
constexpr int16_t ROOT_LENGTH = 3; // "C:\"
constexpr int CHILDREN = 6;

const char dir_prefix[] = "<DIR>  ";
const char file_prefix[] = "<FILE> ";

// Set once the window manager owns the window (and its children).
bool fm_registered = false;
// Listings built so far: a command that entered a directory has listed it
// already, and nothing between then and now can change what it showed.
unsigned listings = 0;
// Which children the window took; one it could not take stays ours.
bool child_attached[CHILDREN];

widget *child_at(int index) {
    widget *children[CHILDREN] = {fm_menubar,   fm_path_label,   fm_drive_list,
                                  fm_file_list, fm_attr_caption, fm_attr_label};
    return children[index];
}

struct menu_label {
    const char **field;
    int16_t set, number;
    const char *text;
};

void look_up_labels() {
    const menu_label labels[] = {
        {&fm_titles[0].label, 5, 0, "File"},
        {&fm_file_items[0].label, 5, 1, "Open"},
        {&fm_file_items[1].label, 5, 2, "New Directory"},
        {&fm_file_items[2].label, 5, 3, "Exit"},
        {&fm_titles[1].label, 6, 0, "Edit"},
        {&fm_edit_items[0].label, 6, 1, "Cut"},
        {&fm_edit_items[1].label, 6, 2, "Copy"},
        {&fm_edit_items[2].label, 6, 3, "Paste"},
        {&fm_edit_items[3].label, 6, 4, "Rename"},
        {&fm_edit_items[FM_EDIT_ATTRIBUTES].label, 6, 5, "Change Attribute"},
        {&fm_edit_items[FM_EDIT_ARCHIVE].label, 6, 6, "Archive"},
        {&fm_edit_items[FM_EDIT_HIDDEN].label, 6, 7, "Hidden"},
        {&fm_edit_items[FM_EDIT_READ_ONLY].label, 6, 8, "Read Only"},
        {&fm_edit_items[FM_EDIT_SYSTEM].label, 6, 9, "System"},
        {&fm_edit_items[10].label, 6, 10, "Delete"},
        {&fm_titles[2].label, 7, 0, "View"},
        {&fm_view_items[0].label, 7, 1, "Refresh"},
        {&fm_view_items[FM_VIEW_ARCHIVE].label, 7, 2, "Show Archive Items"},
        {&fm_view_items[FM_VIEW_HIDDEN].label, 7, 3, "Show Hidden Items"},
        {&fm_view_items[FM_VIEW_READ_ONLY].label, 7, 4, "Show Read Only Items"},
        {&fm_view_items[FM_VIEW_SYSTEM].label, 7, 5, "Show System Items"},
        {&fm_titles[3].label, 8, 0, "Go"},
        {&fm_go_items[FM_GO_BACK].label, 8, 1, "Back"},
        {&fm_go_items[FM_GO_FORWARD].label, 8, 2, "Forward"},
        {&fm_go_items[FM_GO_UP].label, 8, 3, "Up"},
    };
    for (const menu_label &l : labels) {
        *l.field = catalog_get(l.set, l.number, l.text);
    }
}

void set_flag(menuitem &item, uint16_t flag, bool on) {
    item.flags = static_cast<uint16_t>(on ? item.flags | flag : item.flags & ~flag);
}

// The state a program start gives, also when the shell starts again in
// one process (as the tests do).
void reset_state() {
    std::memset(fm_history, 0, sizeof fm_history);
    fm_history_pos = 0;
    fm_last_file = -1;
    fm_last_drive = 0;
    show_archive = 1;
    show_hidden = 0;
    show_read_only = 1;
    show_system = 0;
    std::memcpy(fm_attr_text, "----", sizeof fm_attr_text);
    set_flag(fm_view_items[FM_VIEW_ARCHIVE], MENUITEM_CHECKED, true);
    set_flag(fm_view_items[FM_VIEW_HIDDEN], MENUITEM_CHECKED, false);
    set_flag(fm_view_items[FM_VIEW_READ_ONLY], MENUITEM_CHECKED, true);
    set_flag(fm_view_items[FM_VIEW_SYSTEM], MENUITEM_CHECKED, false);
    for (int i = FM_EDIT_ARCHIVE; i <= FM_EDIT_SYSTEM; ++i) {
        set_flag(fm_edit_items[i], MENUITEM_CHECKED, false);
    }
    for (int i = FM_GO_BACK; i <= FM_GO_UP; ++i) {
        set_flag(fm_go_items[i], MENUITEM_DISABLED, true);
    }
}

bool is_registered(const widget *w) {
    for (uint16_t i = 0; i < wm_windows.count; ++i) {
        if (wm_windows.items[i] == w) {
            return true;
        }
    }
    return false;
}

// Where the process is now. A directory whose path does not fit leaves
// the path empty rather than naming another: nothing builds a path from it
// then, and the listing is of the current directory itself.
void read_current_directory() {
    if (dos_getcwd(fm_path, FM_PATH_SIZE) == nullptr) {
        fm_path[0] = '\0';
    }
}

// The path line: the directory, or why it cannot be shown.
const char *path_line() {
    return fm_path[0] != '\0' ? fm_path : fm_get(FM_TOO_DEEP_TO_SHOW);
}

bool at_drive_root() {
    return std::strlen(fm_path) == ROOT_LENGTH;
}

bool is_dot(const char *name) {
    return std::strcmp(name, ".") == 0;
}

bool is_parent(const char *name) {
    return std::strcmp(name, "..") == 0;
}

// An entry is listed only when every one of the four attributes it has is
// being shown.
bool shown(uint8_t attributes) {
    return !((attributes & DOS_A_ARCH) && !show_archive) &&
           !((attributes & DOS_A_HIDDEN) && !show_hidden) &&
           !((attributes & DOS_A_RDONLY) && !show_read_only) &&
           !((attributes & DOS_A_SYSTEM) && !show_system);
}

// The attributes the filters look at: those whose entries are not all shown.
unsigned filtered_attributes() {
    return (show_archive ? 0u : unsigned{DOS_A_ARCH}) |
           (show_hidden ? 0u : unsigned{DOS_A_HIDDEN}) |
           (show_read_only ? 0u : unsigned{DOS_A_RDONLY}) |
           (show_system ? 0u : unsigned{DOS_A_SYSTEM});
}

void list_directory() {
    fm_file_list->clear();
    fm_path_label->set_text(path_line());
    dos_dir *dir = dos_opendir(fm_path[0] != '\0' ? fm_path : ".");
    if (dir == nullptr) {
        return; // a directory that cannot be searched lists nothing
    }
    bool root = at_drive_root();
    unsigned needed = filtered_attributes();
    char text[int{FM_PREFIX_LENGTH} + DOS_NAME_MAX + 1];
    while (const dos_dirent *entry = dos_readdir_attributes(dir, needed)) {
        if (is_dot(entry->name) || (root && is_parent(entry->name)) || !shown(entry->attrib)) {
            continue;
        }
        // The search tells directories from files (through a link too):
        // its directory bit sets the prefix.
        std::memcpy(text, (entry->attrib & DOS_A_SUBDIR) ? dir_prefix : file_prefix,
                    FM_PREFIX_LENGTH);
        std::strcpy(text + FM_PREFIX_LENGTH, entry->name);
        fm_file_list->add(text);
    }
    dos_closedir(dir);
}

unsigned drive_of(const char *path) {
    return static_cast<unsigned>((path[0] & ~0x20) - 'A' + 1);
}

// A drive is listed only when selecting it makes it the current drive: a
// letter DOS refuses leaves the current drive where it was.
void list_drives() {
    fm_drive_list->clear();
    unsigned noted = fm_path[0] != '\0' ? drive_of(fm_path) : dos_getdrive();
    unsigned count = dos_setdrive(noted);
    for (unsigned d = 1; d <= count; ++d) {
        dos_setdrive(d);
        if (dos_getdrive() == d) {
            char text[3] = {static_cast<char>('A' + d - 1), ':', '\0'};
            fm_drive_list->add(text);
        }
    }
    dos_setdrive(noted);
}

// Back or Forward to a slot: its drive first when that differs from the
// drive of the slot left, then its directory.
void return_to(int16_t slot, int16_t left) {
    const char *path = fm_history[slot];
    if (path[0] != '\0' && (path[0] & ~0x20) != (fm_history[left][0] & ~0x20)) {
        dos_setdrive(drive_of(path));
    }
    dos_chdir(path);
    read_current_directory();
}

void record_in_history() {
    if (fm_history_pos < FM_HISTORY_SLOTS - 1) {
        ++fm_history_pos;
        for (int slot = fm_history_pos + 1; slot < FM_HISTORY_SLOTS; ++slot) {
            fm_history[slot][0] = '\0';
        }
    } else {
        std::memmove(fm_history[0], fm_history[1], sizeof fm_history[0] * (FM_HISTORY_SLOTS - 1));
    }
    std::memcpy(fm_history[fm_history_pos], fm_path, FM_PATH_SIZE);
}

void free_widgets() {
    for (int i = 0; i < CHILDREN; ++i) {
        if (!child_attached[i]) {
            delete child_at(i);
        }
    }
    if (!fm_registered) {
        delete fm_window;
    }
    fm_window = nullptr;
    fm_menubar = nullptr;
    fm_path_label = nullptr;
    fm_drive_list = nullptr;
    fm_file_list = nullptr;
    fm_attr_caption = nullptr;
    fm_attr_label = nullptr;
    fm_registered = false;
    std::memset(child_attached, 0, sizeof child_attached);
}

} // namespace

bool fm_construct() {
    reset_state();
    fm_registered = false;
    std::memset(child_attached, 0, sizeof child_attached);
    fm_path = static_cast<char *>(std::malloc(FM_PATH_SIZE));
    bool buffers = fm_path != nullptr && clip_allocate();
    fm_window = new (std::nothrow) window(WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H);
    fm_menubar = new (std::nothrow) menubar(0, 0, screen_cols, 1);
    fm_path_label = new (std::nothrow) label(1, 2, 65, 1);
    fm_drive_list = new (std::nothrow) listbox(0, 3, 66, 5);
    fm_file_list = new (std::nothrow) listbox(0, 8, 66, 8);
    fm_attr_caption = new (std::nothrow) label(1, 16, 24, 1);
    fm_attr_label = new (std::nothrow) label(26, 16, 4, 1);
    bool widgets = fm_window != nullptr;
    for (int i = 0; i < CHILDREN; ++i) {
        widgets = widgets && child_at(i) != nullptr;
    }
    if (!buffers || !widgets) {
        fm_free_buffers();
        fm_release();
        return false;
    }
    fm_path[0] = '\0';
    look_up_labels();
    return true;
}

void fm_read_start_directory() {
    read_current_directory();
    fm_update_up();
    std::memcpy(fm_history[0], fm_path, FM_PATH_SIZE);
    fm_history_pos = 0;
}

void fm_start() {
    wm_add(fm_window);
    fm_registered = is_registered(fm_window);
    fm_menubar->set_menus(fm_titles);
    fm_path_label->set_text(fm_path);
    fm_drive_list->callback = fm_drive_chosen;
    fm_file_list->callback = fm_file_chosen;
    fm_drive_list->report_all = true;
    fm_file_list->report_all = true;
    fm_attr_caption->set_text(catalog_get(11, 0, "Item Attributes:"));
    fm_attr_label->set_text(fm_attr_text);
    fm_window->wflags = window::border | window::titled;
    fm_window->set_title(catalog_get(4, 0, "File Manager"));
    for (int i = 0; i < CHILDREN; ++i) {
        child_attached[i] = fm_window->add(child_at(i)) == 0;
    }
    fm_window->flags = static_cast<uint16_t>(fm_window->flags & ~widget::visible);
}

void fm_free_buffers() {
    std::free(fm_path);
    fm_path = nullptr;
    clip_free();
}

void fm_release() {
    free_widgets();
}

void fm_refresh(menuitem *, uint16_t) {
    ++listings;
    read_current_directory();
    list_directory();
    fm_last_file = -1; // no entry counts as chosen: a first choice only marks
    list_drives();
    wm_redraw_all(nullptr);
}

char *fm_entry_name(int16_t index) {
    const char *text = fm_file_list->item_text(index);
    if (text == nullptr || std::strlen(text) <= FM_PREFIX_LENGTH) {
        return nullptr;
    }
    size_t length = std::strlen(text + FM_PREFIX_LENGTH);
    char *name = static_cast<char *>(std::malloc(length + 1));
    if (name != nullptr) {
        std::memcpy(name, text + FM_PREFIX_LENGTH, length + 1);
    }
    return name;
}

void fm_show_attributes(int16_t index) {
    char *name = fm_entry_name(index);
    unsigned attributes = 0;
    // ".." is no entry of this directory: it has nothing to show.
    if (name == nullptr || is_parent(name) || dos_getfileattr(name, &attributes) != 0) {
        attributes = 0;
    }
    std::free(name);
    fm_attr_text[0] = (attributes & DOS_A_ARCH) ? 'A' : '-';
    fm_attr_text[1] = (attributes & DOS_A_HIDDEN) ? 'H' : '-';
    fm_attr_text[2] = (attributes & DOS_A_RDONLY) ? 'R' : '-';
    fm_attr_text[3] = (attributes & DOS_A_SYSTEM) ? 'S' : '-';
    fm_attr_text[4] = '\0';
    set_flag(fm_edit_items[FM_EDIT_ARCHIVE], MENUITEM_CHECKED, attributes & DOS_A_ARCH);
    set_flag(fm_edit_items[FM_EDIT_HIDDEN], MENUITEM_CHECKED, attributes & DOS_A_HIDDEN);
    set_flag(fm_edit_items[FM_EDIT_READ_ONLY], MENUITEM_CHECKED, attributes & DOS_A_RDONLY);
    set_flag(fm_edit_items[FM_EDIT_SYSTEM], MENUITEM_CHECKED, attributes & DOS_A_SYSTEM);
    if (fm_attr_label->text == nullptr || std::strcmp(fm_attr_label->text, fm_attr_text) != 0) {
        fm_attr_label->set_text(fm_attr_text);
    }
}

void fm_update_up() {
    set_flag(fm_go_items[FM_GO_UP], MENUITEM_DISABLED, at_drive_root());
}

void fm_navigate(const char *path, uint8_t mode) {
    if (mode == NAV_GO) {
        if (path != nullptr) {
            dos_chdir(path); // a failure records the unchanged directory again
        }
        read_current_directory();
        record_in_history();
    } else if (mode == NAV_BACK && fm_history_pos > 0) {
        --fm_history_pos;
        return_to(fm_history_pos, static_cast<int16_t>(fm_history_pos + 1));
    } else if (mode == NAV_FORWARD && fm_history_pos < FM_HISTORY_SLOTS - 1 &&
               fm_history[fm_history_pos + 1][0] != '\0') {
        ++fm_history_pos;
        return_to(fm_history_pos, static_cast<int16_t>(fm_history_pos - 1));
    }
    fm_update_up();
    set_flag(fm_go_items[FM_GO_BACK], MENUITEM_DISABLED, fm_history_pos == 0);
    bool last = fm_history_pos == FM_HISTORY_SLOTS - 1;
    set_flag(fm_go_items[FM_GO_FORWARD], MENUITEM_DISABLED,
             last || fm_history[fm_history_pos + 1][0] == '\0');
    fm_refresh();
}

void fm_back(menuitem *, uint16_t) {
    fm_navigate(nullptr, NAV_BACK);
}

void fm_forward(menuitem *, uint16_t) {
    fm_navigate(nullptr, NAV_FORWARD);
}

void fm_up(menuitem *, uint16_t) {
    fm_navigate("..", NAV_GO);
}

// A choice in a list has repainted the rows it changed; of the rest only
// the attribute line can have changed, and it is repainted when it did.
void fm_file_chosen(widget *, void *) {
    int16_t index = static_cast<int16_t>(fm_file_list->selected());
    if (index == fm_last_file) {
        unsigned before = listings;
        fm_open(nullptr, 0);
        if (listings == before) {
            fm_refresh(); // a command was run: it may have changed anything
        }
        return;
    }
    char shown[sizeof fm_attr_text];
    std::memcpy(shown, fm_attr_text, sizeof shown);
    fm_show_attributes(index);
    fm_last_file = index;
    if (std::memcmp(shown, fm_attr_text, sizeof shown) != 0) {
        pointer_hide();
        wm_redraw(fm_attr_label);
        pointer_show();
    }
}

void fm_drive_chosen(widget *, void *) {
    int16_t index = static_cast<int16_t>(fm_drive_list->selected());
    if (index != fm_last_drive) {
        fm_last_drive = index; // the list has repainted its rows: nothing else changed
        return;
    }
    const char *text = fm_drive_list->item_text(index);
    if (text == nullptr) {
        return;
    }
    // Copied first: the listing is rebuilt on the way.
    char root[4] = {text[0], ':', '\\', '\0'};
    dos_setdrive(drive_of(root));
    fm_navigate(root, NAV_GO);
    fm_show_attributes(0);
    fm_last_drive = static_cast<int16_t>(fm_drive_list->selected());
    wm_redraw_all(nullptr);
}

void fm_show_window(menuitem *, uint16_t) {
    if (fm_window == nullptr || (fm_window->flags & widget::visible)) {
        return;
    }
    fm_window->flags |= widget::visible;
    fm_refresh();
    fm_show_attributes(0);
    wm_redraw_all(fm_window);
}
