#include "treeops.h"

#include <cstddef>
#include <cstring>

#include "platform/dos.h"

namespace {

constexpr size_t PATH_BUFFER = TREE_PATH_MAX + 1;
// The most a file copy does between two looks at its watch: large enough
// to cost nothing in calls, small enough that a stop is heard at once even
// on a slow disk.
constexpr uint32_t COPY_BLOCK = uint32_t{4} << 20;
// Fresh names tried for the copy that replaces a file, before giving up.
constexpr int TEMPORARY_TRIES = 64;

bool fits(const char *path) {
    return path != nullptr && *path != '\0' && std::strlen(path) <= TREE_PATH_MAX;
}

// Why a path that does not fit is refused.
int unfit_error(const char *path) {
    return path == nullptr || *path == '\0' ? DOS_ENOENT : DOS_ENAMETOOLONG;
}

bool is_dot_entry(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// A text for the report, cut at its buffer: it is shown, never used as a path.
void copy_text(char (&buffer)[PATH_BUFFER], const char *text) {
    size_t length = std::strlen(text);
    if (length > TREE_PATH_MAX) {
        length = TREE_PATH_MAX;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// One buffer for the whole walk: a level appends its entry's name and takes
// it off again, so the depth of a tree costs no path buffers.
struct tree_path {
    char text[PATH_BUFFER];
    size_t length = 0;
    size_t top = 0; // where the part below the top begins

    bool set(const char *path) {
        if (!fits(path)) {
            return false;
        }
        length = std::strlen(path);
        std::memcpy(text, path, length + 1);
        top = length + (is_separator(text[length - 1]) ? 0 : 1);
        return true;
    }

    // The path below the top: "" at the top itself.
    const char *below_top() const { return length > top ? text + top : ""; }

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

    // The entry name would have below the top, for the report of a name
    // that did not fit.
    void name_below_top(const char *name, char (&buffer)[PATH_BUFFER]) const {
        char whole[2 * PATH_BUFFER + DOS_NAME_MAX];
        const char *base = below_top();
        std::strcpy(whole, base);
        if (*base != '\0') {
            std::strcat(whole, "\\");
        }
        std::strncat(whole, name, DOS_NAME_MAX);
        copy_text(buffer, whole);
    }
};

bool is_directory(const char *path) {
    dos_stat_t status;
    return dos_stat(path, &status) == 0 && status.is_directory;
}

// One operation's account: the report it fills and the watch it answers to.
class tree_run {
  public:
    tree_run(tree_report *report, tree_watch *watch)
        : report_(report != nullptr ? *report : own_), watch_(watch) {
        report_ = tree_report{};
    }
    tree_run(const tree_run &) = delete;
    tree_run &operator=(const tree_run &) = delete;

    bool stopped() const { return report_.stopped; }
    void add_bytes(uint64_t bytes) { report_.bytes += bytes; }
    void done() { ++report_.done; }

    void failed(const char *entry, int error) {
        if (report_.failed++ == 0) {
            copy_text(report_.first, entry);
            report_.error = error;
        }
    }

    // An entry that was copied or deleted, or failed with error.
    void account(const char *entry, int error) {
        if (error != 0) {
            failed(entry, error);
        } else if (!stopped()) {
            done();
        }
    }

    // Before an entry: false when the operation stops before it.
    bool begin(const char *entry, uint64_t size) {
        if (stopped()) {
            return false;
        }
        if (watch_ != nullptr) {
            watch_->begin(entry, size);
        }
        return go_on(entry);
    }

    // Between two steps of an entry: false when the operation stops there.
    bool go_on(const char *entry) {
        if (stopped()) {
            return false;
        }
        if (watch_ != nullptr && !watch_->go_on(report_)) {
            report_.stopped = true;
            copy_text(report_.stopped_at, entry);
            return false;
        }
        return true;
    }

    int result() const { return report_.failed == 0 && !report_.stopped ? 0 : -1; }

  private:
    tree_report own_;
    tree_report &report_;
    tree_watch *watch_;
};

// ------------------------------------------------------------ one file

// Names for the copy that replaces a file: plain ASCII, eight and three.
unsigned temporary_serial = 0;

// The destination's directory as it was given ("D:\DIR\" of "D:\DIR\F",
// "D:" of "D:F", nothing of "F") and a fresh name; false when it does not fit.
bool temporary_beside(const char *destination, char (&buffer)[PATH_BUFFER]) {
    size_t directory = std::strlen(destination);
    while (directory > 0 && !is_separator(destination[directory - 1]) &&
           destination[directory - 1] != ':') {
        --directory;
    }
    static const char digits[] = "0123456789ABCDEF";
    char name[] = "~KS00000.TMP";
    unsigned serial = temporary_serial++;
    for (int i = 7; i >= 3; --i, serial >>= 4) {
        name[i] = digits[serial & 0xF];
    }
    if (directory + sizeof name - 1 > TREE_PATH_MAX) {
        return false;
    }
    std::memcpy(buffer, destination, directory);
    std::memcpy(buffer + directory, name, sizeof name);
    return true;
}

// Where a file copy writes: straight into a new destination, or into a
// fresh file beside an existing one, which it replaces once complete.
struct copy_target {
    int handle = -1;
    bool replacing = false;
    char temporary[PATH_BUFFER] = {};
};

// 0 with the target open, or the DOS error that refuses the copy. What
// stands at the destination is checked before anything is written: it must
// be a plain file that may be replaced, never a link, never the source.
int open_target(const char *source, const char *destination, copy_target &target) {
    target.handle = dos_open(destination, DOS_O_WRONLY | DOS_O_CREAT | DOS_O_EXCL);
    if (target.handle >= 0) {
        return 0;
    }
    if (dos_errno != DOS_EEXIST) {
        return dos_errno;
    }
    if (dos_is_link(destination)) {
        return DOS_ELOOP;
    }
    dos_stat_t status;
    if (dos_same_file(destination, source) || dos_stat(destination, &status) != 0 ||
        status.is_directory) {
        return DOS_EEXIST;
    }
    if (status.attrib & DOS_A_RDONLY) {
        return DOS_EACCES;
    }
    target.replacing = true;
    for (int tries = 0; tries < TEMPORARY_TRIES; ++tries) {
        if (!temporary_beside(destination, target.temporary)) {
            return DOS_ENAMETOOLONG;
        }
        target.handle = dos_open(target.temporary, DOS_O_WRONLY | DOS_O_CREAT | DOS_O_EXCL);
        if (target.handle >= 0) {
            return 0;
        }
        if (dos_errno != DOS_EEXIST) {
            return dos_errno;
        }
    }
    return DOS_EEXIST;
}

// 0 when the source was copied to its end or the watch stopped the copy,
// else the DOS error of the read or write that failed. The watch is asked
// between two blocks, not after the last.
int copy_blocks(int in, int out, const char *entry, tree_run &run) {
    for (bool ended = false; !ended;) {
        int32_t copied = dos_copyblock(in, out, COPY_BLOCK, &ended);
        if (copied < 0) {
            return dos_errno;
        }
        run.add_bytes(static_cast<uint64_t>(copied));
        if (!ended && !run.go_on(entry)) {
            return 0;
        }
    }
    return 0;
}

// Copies one file: 0 when it was copied (or stopped: the run tells), else
// the DOS error. Whatever was written is removed unless it is complete;
// only a complete copy takes the place of an existing file.
int copy_one(const char *source, const char *destination, const char *entry, uint64_t size,
             tree_run &run) {
    if (!run.begin(entry, size)) {
        return 0;
    }
    int in = dos_open(source, DOS_O_RDONLY);
    if (in < 0) {
        return dos_errno;
    }
    copy_target target;
    int error = open_target(source, destination, target);
    if (error != 0) {
        dos_close(in);
        return error;
    }
    error = copy_blocks(in, target.handle, entry, run);
    dos_close(in);
    if (dos_close(target.handle) != 0 && error == 0) {
        error = dos_errno;
    }
    const char *written = target.replacing ? target.temporary : destination;
    bool complete = error == 0 && !run.stopped();
    if (complete && target.replacing && dos_replacefile(written, destination) != 0) {
        error = dos_errno;
        complete = false;
    }
    if (!complete) {
        dos_unlink(written);
    }
    return error;
}

// ------------------------------------------------------------ trees

// 0 when path is a directory to copy into, made now or found (never a
// link, which would take the copy elsewhere), else the DOS error.
int make_directory(const char *path) {
    int made = dos_mkdir(path) == 0 ? 0 : dos_errno;
    if (dos_is_link(path)) {
        return DOS_ELOOP;
    }
    if (!is_directory(path)) {
        return made != 0 ? made : DOS_EEXIST;
    }
    return 0;
}

class tree_copy {
  public:
    tree_copy(const char *destination, tree_run &run) : top_(destination), run_(run) {}

    bool start(const char *source, const char *destination) {
        return from_.set(source) && to_.set(destination);
    }

    // Copies what the directory at from_ holds into the one at to_; false
    // when it cannot be read.
    bool walk() {
        dos_dir *dir = dos_opendir(from_.text);
        if (dir == nullptr) {
            run_.failed(from_.below_top(), dos_errno);
            return false;
        }
        while (dos_dirent *entry = dos_readdir(dir)) {
            if (run_.stopped()) {
                break;
            }
            if (!is_dot_entry(entry->name)) {
                copy_entry(*entry);
            }
        }
        dos_closedir(dir);
        return true;
    }

  private:
    void copy_entry(const dos_dirent &entry) {
        size_t from_mark, to_mark;
        if (!from_.push(entry.name, from_mark)) {
            char shown[PATH_BUFFER];
            from_.name_below_top(entry.name, shown);
            run_.failed(shown, DOS_ENAMETOOLONG);
            return;
        }
        if (!to_.push(entry.name, to_mark)) {
            run_.failed(from_.below_top(), DOS_ENAMETOOLONG);
        } else {
            if (entry.attrib & DOS_A_SUBDIR) {
                copy_subdirectory();
            } else {
                const char *below = from_.below_top();
                run_.account(below, copy_one(from_.text, to_.text, below, entry.size, run_));
            }
            to_.pop(to_mark);
        }
        from_.pop(from_mark);
    }

    void copy_subdirectory() {
        const char *below = from_.below_top();
        // A link would lead out of the tree or round in a loop: it is left
        // out. And the copy being made is never copied again, however the
        // walk comes upon it (the same directory can show in two places).
        if (!run_.begin(below, 0) || dos_is_link(from_.text)) {
            return;
        }
        if (dos_same_file(from_.text, top_)) {
            run_.failed(below, DOS_EEXIST);
            return;
        }
        int error = make_directory(to_.text);
        if (error != 0) {
            run_.failed(below, error);
        } else if (walk() && !run_.stopped()) {
            run_.done();
        }
    }

    const char *top_;
    tree_run &run_;
    tree_path from_;
    tree_path to_;
};

// Deletes a tree through its open directories: every entry is taken
// relative to the directory that holds it, never by a path and never
// through a link, so a directory the walk opens is the one it listed.
class tree_delete {
  public:
    explicit tree_delete(tree_run &run) : run_(run) {}

    bool start(const char *path) { return path_.set(path); }

    // Empties the directory at path_ and removes it.
    void remove_tree() {
        dos_dir *dir = dos_opendir(path_.text);
        empty_and_remove(dir, dir == nullptr ? dos_errno : 0,
                         [this] { return dos_rmdir(path_.text); });
    }

  private:
    // Empties a directory the walk opened (none where it could not be,
    // unreadable saying why) and removes it with remove; it stays where
    // that fails or the walk was stopped.
    template <typename Remove>
    void empty_and_remove(dos_dir *opened, int unreadable, Remove remove) {
        if (opened != nullptr) {
            empty(opened);
        }
        if (run_.stopped()) {
            return;
        }
        if (remove() != 0) {
            run_.failed(path_.below_top(), unreadable != 0 ? unreadable : dos_errno);
            return;
        }
        run_.done();
    }

    // Deletes what the open directory holds, and closes it.
    void empty(dos_dir *dir) {
        while (dos_dirent *entry = dos_readdir_attributes(dir, 0)) {
            if (run_.stopped()) {
                break;
            }
            if (!is_dot_entry(entry->name)) {
                delete_entry(dir, *entry);
            }
        }
        dos_closedir(dir);
    }

    void delete_entry(dos_dir *dir, const dos_dirent &entry) {
        size_t mark;
        if (!path_.push(entry.name, mark)) {
            char shown[PATH_BUFFER];
            path_.name_below_top(entry.name, shown);
            run_.failed(shown, DOS_ENAMETOOLONG);
            return;
        }
        if (run_.begin(path_.below_top(), 0)) {
            // A link goes as a link; only a real directory is emptied.
            if (dos_unlink_entry(dir) == 0) {
                run_.done();
            } else if (entry.attrib & DOS_A_SUBDIR) {
                remove_subtree(dir);
            } else {
                run_.failed(path_.below_top(), dos_errno);
            }
        }
        path_.pop(mark);
    }

    // The directory the stream gave last (at path_), emptied and removed.
    void remove_subtree(dos_dir *dir) {
        dos_dir *sub = dos_opendir_entry(dir);
        int unreadable = sub == nullptr ? dos_errno : 0;
        if (unreadable == DOS_ELOOP) {
            run_.failed(path_.below_top(), DOS_ELOOP); // a link put in its place meanwhile
            return;
        }
        empty_and_remove(sub, unreadable, [dir] { return dos_rmdir_entry(dir); });
    }

    tree_run &run_;
    tree_path path_;
};

} // namespace

int copy_file(const char *source, const char *destination, tree_report *report, tree_watch *watch) {
    tree_run run(report, watch);
    if (!fits(source) || !fits(destination)) {
        run.failed("", unfit_error(fits(source) ? destination : source));
        return run.result();
    }
    dos_stat_t status;
    uint64_t size = dos_stat(source, &status) == 0 ? status.size : 0;
    run.account("", copy_one(source, destination, "", size, run));
    return run.result();
}

int copy_directory(const char *source, const char *destination, tree_report *report,
                   tree_watch *watch) {
    tree_run run(report, watch);
    tree_copy copy(destination, run);
    int error = 0;
    dos_stat_t status;
    if (!copy.start(source, destination)) {
        error = unfit_error(fits(source) ? destination : source);
    } else if (dos_stat(source, &status) != 0) {
        error = dos_errno;
    } else if (!status.is_directory) {
        error = DOS_ENOTDIR;
    } else if (dos_is_inside(destination, source)) {
        error = DOS_EEXIST; // a copy inside its own source would be copied again without end
    }
    if (error == 0 && run.begin("", 0)) {
        error = make_directory(destination); // an existing one is simply used
        if (error == 0 && copy.walk() && !run.stopped()) {
            run.done();
        }
    }
    if (error != 0) {
        run.failed("", error);
    }
    return run.result();
}

int delete_directory(const char *path, tree_report *report, tree_watch *watch) {
    tree_run run(report, watch);
    tree_delete removal(run);
    if (!removal.start(path)) {
        run.failed("", unfit_error(path));
    } else if (dos_is_link(path)) {
        run.failed("", DOS_ELOOP); // deleting through it would empty a directory elsewhere
    } else if (run.begin("", 0)) {
        removal.remove_tree();
    }
    return run.result();
}
