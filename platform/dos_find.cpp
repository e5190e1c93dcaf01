// Directory search: find first/next by DOS wildcard and attribute mask, and
// directory streams. Both give entries in the host's order, "." and ".."
// included, every one under its DOS name (a stand-in where the host name
// has none).
//
// Wildcards match case-insensitively (ASCII letters), as DOS patterns do,
// while the names themselves are used exactly as the host spells them.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/dos_names.h"

namespace {

bool same_letter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// "*" any run of characters, "?" exactly one.
bool glob(const char *pattern, const char *name) {
    const char *star = nullptr;
    const char *resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && same_letter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

// DOS rules on top of the glob: a trailing ".*" also matches a name without
// an extension ("*.*" matches every name, "README.*" matches README), and a
// trailing "." matches a name without a dot.
bool matches(const std::string &pattern, const char *name) {
    if (glob(pattern.c_str(), name)) {
        return true;
    }
    size_t length = pattern.size();
    if (length >= 2 && pattern.compare(length - 2, 2, ".*") == 0) {
        return matches(pattern.substr(0, length - 2), name);
    }
    if (length >= 2 && pattern[length - 1] == '.' && pattern != ".." &&
        std::strchr(name, '.') == nullptr) {
        return glob(pattern.substr(0, length - 1).c_str(), name);
    }
    return false;
}

struct entry_info {
    uint8_t attrib;
    uint16_t wr_time, wr_date;
    uint32_t size;
};

constexpr unsigned EVERYTHING = 0xFFFF; // every attribute bit, size and time

// A DOS path and a host path with a name below them, the root's own
// separator not doubled.
std::string dos_path_below(const std::string &path, const char *name) {
    return path + (path == "\\" ? "" : "\\") + name;
}

std::string host_path_below(const std::string &host, const char *name) {
    return host + (host.back() == '/' ? "" : "/") + name;
}

// A directory being read, with where it lies for the entries' status. An
// entry costs at most one status query and one read of its extended
// attribute, both relative to the open directory, and nothing from the heap.
struct directory_reader {
    DIR *dir = nullptr;
    dos_names::listing names;
    std::string host;
    int drive = 0;            // the directory's drive and DOS path, for what is done
    std::string path;         // to its entries
    std::string parent_host;  // what ".." names (the root itself at a root)
    dos_host::open_directory place;

    bool open(const dos_host::location &at) { return start(opendir(at.host.c_str()), at); }

    // A subdirectory of another reader's directory, opened relative to it
    // and never through a link.
    bool open_in(const directory_reader &parent, const char *host_name, const char *name) {
        dos_host::location at;
        at.drive = parent.drive;
        at.path = dos_path_below(parent.path, name);
        at.host = host_path_below(parent.host, host_name);
        int fd =
            openat(dirfd(parent.dir), host_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR *opened = fd >= 0 ? fdopendir(fd) : nullptr;
        if (fd >= 0 && opened == nullptr) {
            ::close(fd);
        }
        return start(opened, at);
    }

    bool start(DIR *opened, const dos_host::location &at) {
        dir = opened;
        if (dir == nullptr) {
            return false;
        }
        host = at.host;
        drive = at.drive;
        path = at.path;
        size_t slash = host.find_last_of('/');
        parent_host = path == "\\" ? host : host.substr(0, slash == 0 ? 1 : slash);
        place = {};
        place.fd = dirfd(dir);
        place.host = &host;
        return true;
    }

    void close() {
        if (dir) {
            closedir(dir);
            dir = nullptr;
        }
    }

    // The next entry's DOS name (a stand-in where the host name has none),
    // and the host's entry; null at the end. An entry gone before its
    // stand-in could be worked out is left out.
    const char *next(const dirent *&host_entry) {
        while (const dirent *entry = readdir(dir)) {
            if (const char *name = names.dos_name(dirfd(dir), host, entry->d_name)) {
                host_entry = entry;
                return name;
            }
        }
        return nullptr;
    }

    // The status of an entry, following a link; a link to nothing is seen
    // as the link itself. Asked of the open directory, which spares the
    // host looking up the whole path again for every entry.
    bool entry_status(const char *name, struct stat &status, bool &dangling) const {
        dangling = false;
        int at = dirfd(dir);
        if (fstatat(at, name, &status, 0) == 0) {
            return true;
        }
        dangling = fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
        return dangling;
    }

    // What an entry is, as far as `needed` asks (EVERYTHING, or attribute
    // bits): its status is asked only for the read-only bit, or where the
    // directory does not tell a directory from a file itself (a link, or a
    // file system that leaves the type out); its extended attribute only
    // for the bits kept there.
    void describe(const dirent &entry, unsigned needed, entry_info &info) {
        const char *name = entry.d_name;
        bool everything = needed == EVERYTHING;
        struct stat status {};
        info = {};
        if (dos_host::is_dot_name(name)) {
            if (everything) {
                stat((name[1] ? parent_host : host).c_str(), &status);
            }
            info.attrib = DOS_A_SUBDIR; // as DOS gives "." and ".."
        } else if (everything || (needed & DOS_A_RDONLY) || entry.d_type == DT_UNKNOWN ||
                   entry.d_type == DT_LNK) {
            bool dangling = false;
            if (!entry_status(name, status, dangling)) {
                status = {};
            }
            info.attrib = dangling ? uint8_t{DOS_A_ARCH} : attributes(name, status, needed);
        } else {
            // Taken as writable: the read-only bit is not asked for.
            status.st_mode = (entry.d_type == DT_DIR ? S_IFDIR : S_IFREG) | S_IWUSR;
            info.attrib = attributes(name, status, needed);
        }
        if (!everything) {
            info.attrib &= static_cast<uint8_t>(needed | DOS_A_SUBDIR);
            return;
        }
        info.size = S_ISDIR(status.st_mode) ? 0 : dos_host::clamp_size(status.st_size);
        dos_host::pack_time(status.st_mtime, info.wr_time, info.wr_date);
    }

    uint8_t attributes(const char *name, const struct stat &status, unsigned needed) {
        constexpr unsigned KEPT = DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCH;
        int stored = (needed & KEPT) ? dos_host::stored_attributes_in(place, name) : -1;
        return dos_host::combine_attributes(stored, status, name);
    }
};

} // namespace

struct dos_find_state {
    directory_reader reader;
    std::string pattern;
    unsigned mask;
};

struct dos_dir {
    directory_reader reader;
    dos_dirent entry;
    // The entry given last, as the host names it, for the services that
    // act on it relative to the open directory.
    bool has_last = false;
    unsigned char last_type = DT_UNKNOWN;
    char last_host[DOS_NAME_MAX + 1];
};

namespace {

// Searches not yet run out; a find block that is reused or closed twice is
// told apart from a live search without touching what it points at.
std::set<dos_find_state *> live_searches;

void end_search(dos_find_t *find) {
    auto it = live_searches.find(find->state);
    if (it != live_searches.end()) {
        (*it)->reader.close();
        delete *it;
        live_searches.erase(it);
    }
    find->state = nullptr;
}

bool wanted(uint8_t attrib, unsigned mask) {
    unsigned special = DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_SUBDIR;
    return (attrib & special & ~mask) == 0;
}

unsigned search(dos_find_t *find) {
    dos_find_state *state = find->state;
    entry_info info;
    const dirent *host_entry;
    while (const char *name = state->reader.next(host_entry)) {
        if (!matches(state->pattern, name)) {
            continue; // told by its name alone, without asking the disk
        }
        state->reader.describe(*host_entry, EVERYTHING, info);
        if (!wanted(info.attrib, state->mask)) {
            continue;
        }
        find->attrib = info.attrib;
        find->wr_time = info.wr_time;
        find->wr_date = info.wr_date;
        find->size = info.size;
        std::strncpy(find->name, name, DOS_NAME_MAX);
        find->name[DOS_NAME_MAX] = '\0';
        return 0;
    }
    end_search(find);
    return 18;
}

} // namespace

unsigned dos_findfirst(const char *pattern, unsigned attributes, dos_find_t *find) {
    if (find == nullptr || pattern == nullptr) {
        dos_host::set_error(DOS_EINVAL);
        return 3;
    }
    end_search(find);
    std::string text = pattern;
    size_t split = text.find_last_of("\\/");
    if (split == std::string::npos && text.size() >= 2 && text[1] == ':') {
        split = 1;
    }
    std::string dir = split == std::string::npos ? "." : text.substr(0, split + 1);
    std::string names = split == std::string::npos ? text : text.substr(split + 1);
    if (dir.size() == 2 && dir[1] == ':') {
        dir += '.';
    }
    dos_host::location where;
    if (!dos_host::resolve(dir.c_str(), where)) {
        return 3;
    }
    // A mask asking for the volume label alone finds none: drives have none.
    if (names.empty() || attributes == DOS_A_VOLID) {
        dos_host::set_error(DOS_ENOENT);
        return 2;
    }
    auto *state = new (std::nothrow) dos_find_state{};
    if (state == nullptr) {
        dos_host::set_error(DOS_ENOMEM);
        return 3;
    }
    if (!state->reader.open(where)) {
        dos_host::set_host_error(errno);
        delete state;
        return 3;
    }
    state->pattern = names;
    state->mask = attributes;
    live_searches.insert(state);
    find->state = state;
    if (search(find) != 0) {
        dos_host::set_error(DOS_ENOENT);
        return 2;
    }
    return 0;
}

unsigned dos_findnext(dos_find_t *find) {
    if (find == nullptr || live_searches.count(find->state) == 0) {
        dos_host::set_error(DOS_ENOENT);
        return 18;
    }
    if (search(find) != 0) {
        dos_host::set_error(DOS_ENOENT);
        return 18;
    }
    return 0;
}

void dos_findclose(dos_find_t *find) {
    if (find != nullptr) {
        end_search(find);
    }
}

dos_dir *dos_opendir(const char *path) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return nullptr;
    }
    auto *dir = new (std::nothrow) dos_dir{};
    if (dir == nullptr) {
        dos_host::set_error(DOS_ENOMEM);
        return nullptr;
    }
    if (!dir->reader.open(where)) {
        dos_host::set_host_error(errno);
        delete dir;
        return nullptr;
    }
    return dir;
}

namespace {

dos_dirent *read_entry(dos_dir *dir, unsigned needed) {
    if (dir == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return nullptr;
    }
    entry_info info;
    const dirent *host_entry;
    const char *name = dir->reader.next(host_entry);
    dir->has_last = name != nullptr;
    if (name == nullptr) {
        return nullptr;
    }
    dir->last_type = host_entry->d_type;
    std::strcpy(dir->last_host, host_entry->d_name);
    dir->reader.describe(*host_entry, needed, info);
    dos_dirent &entry = dir->entry;
    entry.attrib = info.attrib;
    entry.wr_time = info.wr_time;
    entry.wr_date = info.wr_date;
    entry.size = info.size;
    size_t length = std::strlen(name);
    length = length < size_t{DOS_NAME_MAX} ? length : size_t{DOS_NAME_MAX};
    std::memcpy(entry.name, name, length);
    entry.name[length] = '\0';
    return &entry;
}

} // namespace

dos_dirent *dos_readdir(dos_dir *dir) {
    return read_entry(dir, EVERYTHING);
}

dos_dirent *dos_readdir_attributes(dos_dir *dir, unsigned needed) {
    return read_entry(dir, needed & 0xFF);
}

int dos_closedir(dos_dir *dir) {
    if (dir == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return -1;
    }
    dir->reader.close();
    delete dir;
    return 0;
}

// ---------------------------------------------- the entry a stream gave last

namespace {

bool has_entry(const dos_dir *dir) {
    if (dir == nullptr || !dir->has_last) {
        dos_host::set_error(DOS_EBADF);
        return false;
    }
    return true;
}

} // namespace

dos_dir *dos_opendir_entry(dos_dir *dir) {
    if (!has_entry(dir)) {
        return nullptr;
    }
    auto *sub = new (std::nothrow) dos_dir{};
    if (sub == nullptr) {
        dos_host::set_error(DOS_ENOMEM);
        return nullptr;
    }
    if (!sub->reader.open_in(dir->reader, dir->last_host, dir->entry.name)) {
        int error = errno;
        struct stat status;
        // The kernel calls a link it will not follow to a directory no directory.
        bool link = error == ENOTDIR &&
                    (dir->last_type == DT_LNK || (fstatat(dirfd(dir->reader.dir), dir->last_host,
                                                          &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                                                  S_ISLNK(status.st_mode)));
        dos_host::set_host_error(link ? ELOOP : error);
        delete sub;
        return nullptr;
    }
    return sub;
}

// The type is the directory's where it gives one: a link is deleted as a
// link without a look at it, a directory refused without one; a file's
// read-only test takes one status query and one read of its stored
// attribute, relative to the open directory.
int dos_unlink_entry(dos_dir *dir) {
    if (!has_entry(dir)) {
        return -1;
    }
    int at = dirfd(dir->reader.dir);
    const char *name = dir->last_host;
    if (dir->last_type != DT_LNK) {
        struct stat status;
        if (dir->last_type == DT_DIR) {
            dos_host::set_error(DOS_EACCES);
            return -1;
        }
        if (fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return dos_host::host_failure();
        }
        if (!S_ISLNK(status.st_mode)) {
            uint8_t attributes =
                S_ISDIR(status.st_mode)
                    ? uint8_t{DOS_A_SUBDIR}
                    : dos_host::combine_attributes(
                          dos_host::stored_attributes_in(dir->reader.place, name), status, name);
            if (attributes & (DOS_A_SUBDIR | DOS_A_RDONLY)) {
                dos_host::set_error(DOS_EACCES);
                return -1;
            }
        }
    }
    if (unlinkat(at, name, 0) != 0) {
        return dos_host::host_failure();
    }
    return 0;
}

// A directory some drive stands in stays, as with dos_rmdir.
int dos_rmdir_entry(dos_dir *dir) {
    if (!has_entry(dir)) {
        return -1;
    }
    const directory_reader &reader = dir->reader;
    if (dos_host::holds_current_directory(reader.drive,
                                          dos_path_below(reader.path, dir->entry.name))) {
        dos_host::set_error(DOS_EACCES);
        return -1;
    }
    if (unlinkat(dirfd(dir->reader.dir), dir->last_host, AT_REMOVEDIR) != 0) {
        return dos_host::host_failure();
    }
    return 0;
}
