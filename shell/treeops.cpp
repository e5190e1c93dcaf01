#include "treeops.h"

#include <cstddef>
#include <cstring>

#include "platform/dos.h"

namespace {

constexpr size_t PATH_BUFFER = TREE_PATH_MAX + 1;

bool fits(const char *path) {
    return path != nullptr && *path != '\0' && std::strlen(path) <= TREE_PATH_MAX;
}

bool is_dot_entry(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// One buffer for the whole walk: a level appends its entry's name and takes
// it off again, so the depth of a tree costs no path buffers.
struct tree_path {
    char text[PATH_BUFFER];
    size_t length = 0;

    bool set(const char *path) {
        if (!fits(path)) {
            return false;
        }
        length = std::strlen(path);
        std::memcpy(text, path, length + 1);
        return true;
    }

    // Appends a separator (unless the path ends in one, as a drive's root
    // does) and name; false, the path unchanged, when that would not fit.
    bool push(const char *name, size_t &mark) {
        mark = length;
        bool separator = length > 0 && !is_separator(text[length - 1]);
        size_t name_length = std::strlen(name);
        if (length + (separator ? 1 : 0) + name_length > TREE_PATH_MAX) {
            return false;
        }
        if (separator) {
            text[length++] = '\\';
        }
        std::memcpy(text + length, name, name_length + 1);
        length += name_length;
        return true;
    }

    void pop(size_t mark) {
        length = mark;
        text[length] = '\0';
    }
};

bool is_directory(const char *path) {
    dos_stat_t status;
    return dos_stat(path, &status) == 0 && status.is_directory;
}

class tree_copy {
  public:
    explicit tree_copy(const char *destination) : top_(destination) {}

    bool start(const char *source, const char *destination) {
        return from_.set(source) && to_.set(destination);
    }

    int walk() {
        dos_dir *dir = dos_opendir(from_.text);
        if (dir == nullptr) {
            return -1;
        }
        int result = 0;
        while (dos_dirent *entry = dos_readdir(dir)) {
            if (!is_dot_entry(entry->name) && copy_entry(*entry) != 0) {
                result = -1;
            }
        }
        dos_closedir(dir);
        return result;
    }

  private:
    int copy_entry(const dos_dirent &entry) {
        size_t from_mark, to_mark;
        if (!from_.push(entry.name, from_mark)) {
            return -1;
        }
        int result = -1;
        if (to_.push(entry.name, to_mark)) {
            result = (entry.attrib & DOS_A_SUBDIR) ? copy_subdirectory()
                                                   : copy_file(from_.text, to_.text);
            to_.pop(to_mark);
        }
        from_.pop(from_mark);
        return result;
    }

    int copy_subdirectory() {
        // A link would lead out of the tree or round in a loop; and the copy
        // being made is never copied again, however the walk comes upon it
        // (the same directory can show in two places of the host).
        if (dos_is_link(from_.text)) {
            return 0;
        }
        if (dos_same_file(from_.text, top_)) {
            return -1;
        }
        // A link standing where the copy goes would take it elsewhere.
        dos_mkdir(to_.text);
        if (dos_is_link(to_.text) || !is_directory(to_.text)) {
            return -1;
        }
        return walk();
    }

    const char *top_;
    tree_path from_;
    tree_path to_;
};

// Deletes a tree through its open directories: every entry is taken
// relative to the directory that holds it, never by a path and never
// through a link, so a directory the walk opens is the one it listed.
class tree_delete {
  public:
    bool start(const char *path) { return path_.set(path); }

    // Empties the directory at path_ and removes it; -1 when it stays.
    int remove_tree() {
        int result = 0;
        if (dos_dir *dir = dos_opendir(path_.text)) {
            result = empty(dir);
        }
        return dos_rmdir(path_.text) == 0 ? result : -1;
    }

  private:
    // Deletes everything in the open directory and closes it; -1 when
    // anything stays.
    int empty(dos_dir *dir) {
        int result = 0;
        while (dos_dirent *entry = dos_readdir_attributes(dir, 0)) {
            if (!is_dot_entry(entry->name) && delete_entry(dir, *entry) != 0) {
                result = -1;
            }
        }
        dos_closedir(dir);
        return result;
    }

    int delete_entry(dos_dir *dir, const dos_dirent &entry) {
        size_t mark;
        if (!path_.push(entry.name, mark)) {
            return -1;
        }
        // A link goes as a link; only a real directory is emptied.
        int result = 0;
        if (dos_unlink_entry(dir) != 0) {
            result = (entry.attrib & DOS_A_SUBDIR) ? remove_subtree(dir) : -1;
        }
        path_.pop(mark);
        return result;
    }

    // The directory the stream gave last, emptied and removed.
    int remove_subtree(dos_dir *dir) {
        int result = 0;
        if (dos_dir *sub = dos_opendir_entry(dir)) {
            result = empty(sub);
        } else if (dos_errno == DOS_ELOOP) {
            return -1; // a link put in its place meanwhile: nothing is followed
        }
        return dos_rmdir_entry(dir) == 0 ? result : -1;
    }

    tree_path path_;
};

// The destination opened for writing, never the source itself: a new file
// cannot be the source, and an existing one is compared with it before it
// is opened (opening it would empty the source unread). An existing link is
// never written through: what it leads to may lie anywhere.
int open_destination(const char *source, const char *destination) {
    int out = dos_open(destination, DOS_O_WRONLY | DOS_O_CREAT | DOS_O_EXCL);
    if (out >= 0 || dos_errno != DOS_EEXIST || dos_is_link(destination) ||
        dos_same_file(destination, source)) {
        return out;
    }
    return dos_open(destination, DOS_O_WRONLY | DOS_O_CREAT | DOS_O_TRUNC);
}

} // namespace

int copy_file(const char *source, const char *destination) {
    if (!fits(source) || !fits(destination)) {
        return -1;
    }
    int in = dos_open(source, DOS_O_RDONLY);
    if (in < 0) {
        return -1;
    }
    int out = open_destination(source, destination);
    if (out < 0) {
        dos_close(in);
        return -1;
    }
    bool copied = dos_copyfile(in, out) == 0;
    dos_close(in);
    copied = dos_close(out) == 0 && copied;
    if (!copied) {
        dos_unlink(destination);
        return -1;
    }
    return 0;
}

int copy_directory(const char *source, const char *destination) {
    tree_copy copy(destination);
    // A copy inside its own source would be copied again without end.
    if (!copy.start(source, destination) || !is_directory(source) ||
        dos_is_inside(destination, source)) {
        return -1;
    }
    dos_mkdir(destination); // an existing directory is simply used, a link never
    if (dos_is_link(destination) || !is_directory(destination)) {
        return -1;
    }
    return copy.walk();
}

int delete_directory(const char *path) {
    tree_delete removal;
    // Deleting through a link would empty a directory outside the tree.
    if (!removal.start(path) || dos_is_link(path)) {
        return -1;
    }
    return removal.remove_tree();
}
