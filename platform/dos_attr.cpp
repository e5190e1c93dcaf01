// DOS attributes on the host: kept in the extended attribute user.DOSATTRIB
// ("0x" and hex digits, or Samba's binary record), with read-only also kept
// in the write permission; file status.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_host.h"

namespace {

constexpr const char *ATTRIBUTE_NAME = "user.DOSATTRIB";
constexpr unsigned KEPT_BITS = DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCH;

int hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool parse_hex_text(const uint8_t *data, size_t length, unsigned &attributes) {
    if (length < 3 || length > 10 || data[0] != '0' || (data[1] != 'x' && data[1] != 'X')) {
        return false;
    }
    unsigned value = 0;
    for (size_t i = 2; i < length; ++i) {
        int digit = hex_value(data[i]);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    attributes = value;
    return true;
}

struct blob_reader {
    const uint8_t *data;
    size_t length;
    size_t pos;

    void align(size_t to) { pos = (pos + to - 1) / to * to; }
    bool u16(unsigned &value) {
        if (pos + 2 > length) {
            return false;
        }
        value = static_cast<unsigned>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return true;
    }
    bool u32(uint32_t &value) {
        if (pos + 4 > length) {
            return false;
        }
        value = static_cast<uint32_t>(data[pos]) | static_cast<uint32_t>(data[pos + 1]) << 8 |
                static_cast<uint32_t>(data[pos + 2]) << 16 |
                static_cast<uint32_t>(data[pos + 3]) << 24;
        pos += 4;
        return true;
    }
};

// Samba's binary record after the text: version, its repeat as the union
// level, then the version's fields, each aligned to its size.
bool parse_binary(blob_reader reader, unsigned &attributes) {
    unsigned version = 0, level = 0;
    reader.align(2);
    if (!reader.u16(version) || !reader.u16(level) || version != level) {
        return false;
    }
    reader.align(4);
    uint32_t first = 0, second = 0;
    switch (version) {
    case 1:
    case 0xFFFF:
        if (!reader.u32(first)) {
            return false;
        }
        attributes = first;
        return true;
    case 2: // flags, then the attributes
        if (!reader.u32(first) || !reader.u32(second)) {
            return false;
        }
        attributes = second;
        return true;
    case 3:
    case 4:
    case 5: // valid-field flags (bit 0: attributes valid), then the attributes
        if (!reader.u32(first) || !reader.u32(second) || !(first & 1)) {
            return false;
        }
        attributes = second;
        return true;
    default:
        return false;
    }
}

// What a file keeps in its extended attribute: -1 when none can be read.
int read_stored(const std::string &host, int fd) {
    std::vector<uint8_t> buffer(256);
    ssize_t length;
    for (;;) {
        length = fd >= 0 ? fgetxattr(fd, ATTRIBUTE_NAME, buffer.data(), buffer.size())
                         : getxattr(host.c_str(), ATTRIBUTE_NAME, buffer.data(), buffer.size());
        if (length >= 0 || errno != ERANGE || buffer.size() >= 65536) {
            break;
        }
        buffer.resize(buffer.size() * 4);
    }
    unsigned attributes = 0;
    if (length < 0 ||
        !dos_host::decode_attributes(buffer.data(), static_cast<size_t>(length), attributes)) {
        return -1;
    }
    return static_cast<int>(attributes & 0xFF);
}

uint8_t combine(int stored, const struct stat &status, const char *name) {
    bool directory = S_ISDIR(status.st_mode);
    unsigned attributes = directory ? DOS_A_SUBDIR : 0;
    if (stored >= 0) {
        attributes |= static_cast<unsigned>(stored) & KEPT_BITS;
    } else {
        if (!directory) {
            attributes |= DOS_A_ARCH;
        }
        if (name != nullptr && name[0] == '.' && !dos_host::is_dot_name(name)) {
            attributes |= DOS_A_HIDDEN;
        }
    }
    if (!(status.st_mode & S_IWUSR)) {
        attributes |= DOS_A_RDONLY;
    }
    return static_cast<uint8_t>(attributes);
}

const char *last_name(const std::string &host) {
    size_t slash = host.find_last_of('/');
    return host.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// DOS error code of a failed lookup: 2 when the directory is there, else 3.
unsigned lookup_code(const std::string &host, int host_errno) {
    if (host_errno == ENOENT) {
        std::string parent = host.substr(0, host.find_last_of('/'));
        struct stat status;
        if (parent.empty() || (stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
            return 2;
        }
        return 3;
    }
    if (host_errno == ENOTDIR || host_errno == ENAMETOOLONG || host_errno == ELOOP) {
        return 3;
    }
    return 5;
}

// Neither call follows a link in the last component, so an entry that was
// turned into a link meanwhile is refused by the host, not followed.
bool set_mode(const std::string &host, mode_t mode) {
    return fchmodat(AT_FDCWD, host.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0;
}

bool store(const std::string &host, const std::string &text) {
    return lsetxattr(host.c_str(), ATTRIBUTE_NAME, text.data(), text.size(), 0) == 0;
}

// Signals are held while an entry's mode is lifted, so none can end the
// program before the mode is put back.
class signals_held {
  public:
    signals_held() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~signals_held() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    signals_held(const signals_held &) = delete;
    signals_held &operator=(const signals_held &) = delete;

  private:
    sigset_t saved_;
};

// Store the attribute text and give the entry its final mode. The extended
// attribute can only be written while the entry is writable; for its owner
// the write bit is lifted for that moment, and whatever fails, the entry
// is left with its mode as it was. Where the file system keeps no extended
// attributes, only the read-only bit can change (others_kept: the other
// bits stay as they read).
unsigned change_attributes(const std::string &host, mode_t mode, mode_t final_mode,
                           const std::string &text, bool others_kept) {
    signals_held held;
    mode_t current = mode;
    bool stored = store(host, text);
    int failure = errno;
    if (!stored && failure == EACCES && !(mode & S_IWUSR) && set_mode(host, mode | S_IWUSR)) {
        current = mode | S_IWUSR;
        stored = store(host, text);
        failure = errno;
    }
    if (!stored && !(failure == ENOTSUP && others_kept)) {
        if (current != mode) {
            set_mode(host, mode);
        }
        dos_host::set_host_error(failure);
        return 5;
    }
    if (final_mode != current && !set_mode(host, final_mode)) {
        failure = errno;
        if (current != mode) {
            set_mode(host, mode);
        }
        dos_host::set_host_error(failure);
        return 5;
    }
    return 0;
}

} // namespace

bool dos_host::decode_attributes(const uint8_t *data, size_t length, unsigned &attributes) {
    size_t text_end = 0;
    while (text_end < length && data[text_end] != 0) {
        ++text_end;
    }
    unsigned from_text = 0;
    bool has_text = parse_hex_text(data, text_end, from_text);
    if (text_end + 1 < length && parse_binary({data, length, text_end + 1}, attributes)) {
        return true;
    }
    if (has_text) {
        attributes = from_text;
    }
    return has_text;
}

size_t dos_host::encode_attributes(unsigned attributes, char *text, size_t size) {
    int length = std::snprintf(text, size, "0x%x", attributes & 0xFF);
    return length < 0 ? 0 : static_cast<size_t>(length);
}

namespace dos_host {

uint8_t attributes_of(const std::string &host, const struct stat &status, const char *name) {
    return combine(read_stored(host, -1), status, name);
}

uint8_t attributes_of_handle(int fd, const struct stat &status, const char *name) {
    return combine(read_stored("", fd), status, name);
}

void pack_time(time_t when, uint16_t &dos_time, uint16_t &dos_date) {
    struct tm local;
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        dos_time = 0;
        dos_date = (1 << 5) | 1; // 1 January 1980, the earliest DOS date
        return;
    }
    if (local.tm_year > 80 + 127) {
        dos_time = (23 << 11) | (59 << 5) | 29;
        dos_date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    dos_time =
        static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    dos_date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                     local.tm_mday);
}

uint32_t clamp_size(off_t size) {
    if (size < 0) {
        return 0;
    }
    return static_cast<uint64_t>(size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

bool status_of(const std::string &host, struct stat &status, bool &is_link) {
    is_link = false;
    if (stat(host.c_str(), &status) == 0) {
        return true;
    }
    int saved = errno;
    // A link to nothing is still there to be seen and deleted, as a file.
    if (lstat(host.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        is_link = true;
        return true;
    }
    errno = saved;
    return false;
}

} // namespace dos_host

unsigned dos_getfileattr(const char *path, unsigned *attributes) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return 3;
    }
    struct stat status;
    bool dangling;
    if (!dos_host::status_of(where.host, status, dangling)) {
        dos_host::set_host_error(errno);
        return lookup_code(where.host, errno);
    }
    if (attributes != nullptr) {
        *attributes = dangling ? uint8_t{DOS_A_ARCH}
                               : dos_host::attributes_of(where.host, status, last_name(where.host));
    }
    return 0;
}

unsigned dos_setfileattr(const char *path, unsigned attributes) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return 3;
    }
    struct stat status;
    if (lstat(where.host.c_str(), &status) != 0) {
        dos_host::set_host_error(errno);
        return lookup_code(where.host, errno);
    }
    // The host would change what a link leads to, which may lie outside the
    // drives: a link's attributes are not changed at all.
    if (S_ISLNK(status.st_mode)) {
        dos_host::set_error(DOS_ELOOP);
        return 5;
    }
    const char *name = last_name(where.host);
    uint8_t now = dos_host::attributes_of(where.host, status, name);
    unsigned wanted = attributes & KEPT_BITS;
    mode_t mode = status.st_mode & 07777;
    mode_t final_mode = wanted & DOS_A_RDONLY ? mode & ~static_cast<mode_t>(0222)
                                              : (now & DOS_A_RDONLY ? mode | S_IWUSR : mode);
    char text[16];
    size_t length = dos_host::encode_attributes(
        wanted | (S_ISDIR(status.st_mode) ? DOS_A_SUBDIR : 0), text, sizeof text);
    unsigned others = DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCH;
    bool others_kept = (wanted & others) == (now & others);
    return change_attributes(where.host, mode, final_mode, {text, length}, others_kept);
}

int dos_stat(const char *path, dos_stat_t *result) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return -1;
    }
    struct stat status;
    bool dangling;
    if (!dos_host::status_of(where.host, status, dangling)) {
        dos_host::set_host_error(errno);
        return -1;
    }
    if (result != nullptr) {
        result->is_directory = !dangling && S_ISDIR(status.st_mode);
        result->attrib = dangling
                             ? uint8_t{DOS_A_ARCH}
                             : dos_host::attributes_of(where.host, status, last_name(where.host));
        result->size = dangling ? 0 : dos_host::clamp_size(status.st_size);
        dos_host::pack_time(status.st_mtime, result->wr_time, result->wr_date);
    }
    return 0;
}
