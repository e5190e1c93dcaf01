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

// A directory being read, with where it lies for the entries' status.
struct directory_reader {
    DIR *dir = nullptr;
    dos_names::listing names;
    std::string host;
    std::string parent_host; // what ".." names (the root itself at a root)

    bool open(const dos_host::location &where) {
        dir = opendir(where.host.c_str());
        if (dir == nullptr) {
            return false;
        }
        host = where.host;
        std::string parent = where.path.substr(0, where.path.find_last_of('\\'));
        parent_host = dos_host::host_of(where.drive, parent.empty() ? "\\" : parent);
        return true;
    }

    void close() {
        if (dir) {
            closedir(dir);
            dir = nullptr;
        }
    }

    // The next entry's DOS name, with its status; null at the end.
    const char *next(entry_info &info) {
        while (dirent *entry = readdir(dir)) {
            const char *name = names.dos_name(dirfd(dir), host, entry->d_name);
            if (name == nullptr) {
                continue; // gone before its stand-in could be worked out
            }
            describe(entry->d_name, info);
            return name;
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

    void describe(const char *name, entry_info &info) const {
        struct stat status {};
        bool dot = dos_host::is_dot_name(name);
        std::string path = dot ? (name[1] ? parent_host : host) : host + "/" + name;
        bool dangling = false;
        if (dot) {
            stat(path.c_str(), &status);
        } else if (!entry_status(name, status, dangling)) {
            status = {};
        }
        if (dot) {
            info.attrib = DOS_A_SUBDIR; // as DOS gives "." and ".."
        } else if (dangling) {
            info.attrib = DOS_A_ARCH;
        } else {
            info.attrib = dos_host::attributes_of(path, status, name);
        }
        info.size = S_ISDIR(status.st_mode) ? 0 : dos_host::clamp_size(status.st_size);
        dos_host::pack_time(status.st_mtime, info.wr_time, info.wr_date);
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
    while (const char *name = state->reader.next(info)) {
        if (!matches(state->pattern, name) || !wanted(info.attrib, state->mask)) {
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

dos_dirent *dos_readdir(dos_dir *dir) {
    if (dir == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return nullptr;
    }
    entry_info info;
    const char *name = dir->reader.next(info);
    if (name == nullptr) {
        return nullptr;
    }
    dos_dirent &entry = dir->entry;
    entry.attrib = info.attrib;
    entry.wr_time = info.wr_time;
    entry.wr_date = info.wr_date;
    entry.size = info.size;
    std::strncpy(entry.name, name, DOS_NAME_MAX);
    entry.name[DOS_NAME_MAX] = '\0';
    return &entry;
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
