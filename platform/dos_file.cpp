// Files and directories: low-level and buffered files, delete, rename,
// create and remove directory.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_host.h"

namespace {

const char *last_name(const std::string &host) {
    size_t slash = host.find_last_of('/');
    return host.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

int open_host(const std::string &host, int flags) {
    int fd;
    do {
        fd = open(host.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Open a host file the way DOS does: a directory is not a file, and a
// read-only file is never opened for writing. Truncation waits until the
// file is known to be writable, so a refused open never loses its data;
// an empty file is not truncated at all, since some file systems take a
// truncated file for one being replaced and write it out when it closes.
int open_file(const char *path, int mode) {
    dos_host::location where;
    if (!dos_host::resolve(path, where, (mode & DOS_O_CREAT) != 0)) {
        return -1;
    }
    int access = mode & 0x3;
    if (access == 0x3) {
        dos_host::set_error(DOS_EINVAL);
        return -1;
    }
    int flags = access == DOS_O_WRONLY ? O_WRONLY : access == DOS_O_RDWR ? O_RDWR : O_RDONLY;
    bool writing = access != DOS_O_RDONLY;
    if (mode & DOS_O_APPEND) {
        flags |= O_APPEND;
    }
    if (mode & DOS_O_CREAT) {
        flags |= O_CREAT;
        if (mode & DOS_O_EXCL) {
            flags |= O_EXCL;
        }
    }
    // A file this open creates is new and empty: there is nothing to check.
    if (flags & O_CREAT) {
        int created = open_host(where.host, flags | O_EXCL);
        if (created >= 0 || errno != EEXIST || (flags & O_EXCL)) {
            if (created < 0) {
                dos_host::set_host_error(errno);
            }
            return created;
        }
    }
    int fd = open_host(where.host, flags);
    if (fd < 0) {
        dos_host::set_host_error(errno);
        return -1;
    }
    struct stat status;
    int refusal = DOS_EZERO;
    if (fstat(fd, &status) != 0) {
        refusal = dos_host::dos_error_of(errno);
    } else if (S_ISDIR(status.st_mode)) {
        refusal = DOS_EACCES;
    } else if (writing &&
               (dos_host::attributes_of_handle(fd, status, last_name(where.host)) & DOS_A_RDONLY)) {
        refusal = DOS_EACCES;
    } else if (writing && (mode & DOS_O_TRUNC) && S_ISREG(status.st_mode) && status.st_size > 0 &&
               ftruncate(fd, 0) != 0) {
        refusal = dos_host::dos_error_of(errno);
    }
    if (refusal != DOS_EZERO) {
        close(fd);
        dos_host::set_error(refusal);
        return -1;
    }
    return fd;
}

int write_all(int handle, const void *buffer, size_t count) {
    size_t wanted = count > INT_MAX ? INT_MAX : count;
    const char *bytes = static_cast<const char *>(buffer);
    size_t done = 0;
    while (done < wanted) {
        ssize_t put = write(handle, bytes + done, wanted - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            dos_host::set_host_error(put < 0 ? errno : ENOSPC);
            return done > 0 ? static_cast<int>(done) : -1;
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<int>(done);
}

// Standard output and error are the DOS console, which shows code page 437:
// on the host they are text in the user's character set, so an accented
// letter of a catalog text reads as that letter, not as a stray byte. The
// count returned is of the bytes given, as far as the host took them.
int write_console(int handle, const uint8_t *bytes, unsigned count) {
    int taken = static_cast<int>(count > INT_MAX / 4 ? INT_MAX / 4 : count);
    std::string text;
    cp437_append_host_text(text, bytes, taken);
    int written = write_all(handle, text.data(), text.size());
    if (written < 0 || static_cast<size_t>(written) == text.size()) {
        return written < 0 ? -1 : taken;
    }
    // Cut short: count the given bytes whose whole text went out.
    std::string sent;
    int whole = 0;
    while (whole < taken) {
        cp437_append_host_text(sent, bytes + whole, 1);
        if (sent.size() > static_cast<size_t>(written)) {
            break;
        }
        ++whole;
    }
    return whole;
}

} // namespace

int dos_open(const char *path, int mode) {
    return open_file(path, mode);
}

int dos_read(int handle, void *buffer, unsigned count) {
    size_t wanted = count > INT_MAX ? INT_MAX : count;
    ssize_t got;
    do {
        got = read(handle, buffer, wanted);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        dos_host::set_host_error(errno);
        return -1;
    }
    return static_cast<int>(got);
}

int dos_write(int handle, const void *buffer, unsigned count) {
    if (handle == 1 || handle == 2) {
        return write_console(handle, static_cast<const uint8_t *>(buffer), count);
    }
    return write_all(handle, buffer, count);
}

int dos_close(int handle) {
    if (close(handle) != 0 && errno != EINTR) {
        dos_host::set_host_error(errno);
        return -1;
    }
    return 0;
}

// ------------------------------------------------------ whole-file copy

namespace {

// Large enough that a block costs far less in calls than in disk time.
constexpr size_t COPY_BLOCK = 256 * 1024;
// The most one whole-file copy asks for at a time; less when the file ends.
constexpr uint32_t KERNEL_COPY_MAX = uint32_t{1} << 30;

// Where the kernel cannot copy between the pair (another file system on an
// older kernel, a pipe, a file opened for appending), the block loop can.
bool kernel_copy_refused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == ENOTSUP || error == EBADF || error == EPERM || error == ETXTBSY;
}

// Bytes the kernel copied of at most count, or -1 on a read or write
// error; ended is set when it met the source's end after copying. 0 both
// at the end of the source and where the kernel refuses the pair, which
// the block loop then tells apart.
int64_t kernel_copy(int source, int destination, uint32_t count, bool &ended) {
    int64_t copied = 0;
    while (copied < count) {
        ssize_t moved = copy_file_range(source, nullptr, destination, nullptr,
                                        static_cast<size_t>(count - copied), 0);
        if (moved > 0) {
            copied += moved;
        } else if (moved == 0) {
            // Some files show no length to the kernel copy (those the host
            // makes up as they are read): the block loop reads them instead.
            ended = copied > 0;
            break;
        } else if (errno != EINTR) {
            if (kernel_copy_refused(errno)) {
                break;
            }
            dos_host::set_host_error(errno);
            return -1;
        }
    }
    return copied;
}

int64_t block_copy(int source, int destination, uint32_t count, bool &ended) {
    static char block[COPY_BLOCK];
    int64_t copied = 0;
    while (copied < count) {
        uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(COPY_BLOCK, count - copied));
        int got = dos_read(source, block, wanted);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            ended = true;
            break;
        }
        if (dos_write(destination, block, static_cast<unsigned>(got)) != got) {
            return -1;
        }
        copied += got;
    }
    return copied;
}

} // namespace

int32_t dos_copyblock(int source, int destination, uint32_t count, bool *ended) {
    count = std::min<uint32_t>(count, INT32_MAX);
    bool end = false;
    int64_t copied = kernel_copy(source, destination, count, end);
    if (copied == 0) {
        copied = block_copy(source, destination, count, end);
    }
    if (ended != nullptr) {
        *ended = end;
    }
    return static_cast<int32_t>(copied);
}

int dos_copyfile(int source, int destination) {
    for (bool ended = false; !ended;) {
        int32_t copied = dos_copyblock(source, destination, KERNEL_COPY_MAX, &ended);
        if (copied < 0) {
            return -1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- streams

struct dos_file {
    FILE *stream;
};

dos_file *dos_fopen(const char *path, const char *mode) {
    if (mode == nullptr || std::strchr("rwa", mode[0]) == nullptr || mode[0] == '\0') {
        dos_host::set_error(DOS_EINVAL);
        return nullptr;
    }
    bool update = false;
    for (const char *c = mode + 1; *c; ++c) {
        if (*c == '+') {
            update = true;
        } else if (*c != 'b' && *c != 't') {
            dos_host::set_error(DOS_EINVAL);
            return nullptr;
        }
    }
    int flags = update ? DOS_O_RDWR : (mode[0] == 'r' ? DOS_O_RDONLY : DOS_O_WRONLY);
    if (mode[0] == 'w') {
        flags |= DOS_O_CREAT | DOS_O_TRUNC;
    } else if (mode[0] == 'a') {
        flags |= DOS_O_CREAT | DOS_O_APPEND;
    }
    int fd = open_file(path, flags);
    if (fd < 0) {
        return nullptr;
    }
    char host_mode[3] = {mode[0], update ? '+' : '\0', '\0'};
    auto *file = static_cast<dos_file *>(std::malloc(sizeof(dos_file)));
    FILE *stream = file ? fdopen(fd, host_mode) : nullptr;
    if (stream == nullptr) {
        dos_host::set_error(file ? dos_host::dos_error_of(errno) : DOS_ENOMEM);
        std::free(file);
        close(fd);
        return nullptr;
    }
    file->stream = stream;
    return file;
}

int dos_fgetc(dos_file *file) {
    if (file == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return DOS_EOF;
    }
    int c = getc(file->stream);
    if (c == EOF) {
        if (ferror(file->stream)) {
            dos_host::set_host_error(errno);
        }
        return DOS_EOF;
    }
    return c;
}

int dos_fputc(int byte, dos_file *file) {
    if (file == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return DOS_EOF;
    }
    int c = putc(byte, file->stream);
    if (c == EOF) {
        dos_host::set_host_error(errno);
        return DOS_EOF;
    }
    return c;
}

size_t dos_fread(void *buffer, size_t size, size_t count, dos_file *file) {
    if (file == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return 0;
    }
    size_t got = fread(buffer, size, count, file->stream);
    if (got < count && ferror(file->stream)) {
        dos_host::set_host_error(errno);
    }
    return got;
}

size_t dos_fwrite(const void *buffer, size_t size, size_t count, dos_file *file) {
    if (file == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return 0;
    }
    size_t put = fwrite(buffer, size, count, file->stream);
    if (put < count) {
        dos_host::set_host_error(errno);
    }
    return put;
}

int dos_ferror(dos_file *file) {
    return file == nullptr ? 1 : ferror(file->stream) != 0;
}

int dos_fclose(dos_file *file) {
    if (file == nullptr) {
        dos_host::set_error(DOS_EBADF);
        return DOS_EOF;
    }
    int result = fclose(file->stream);
    if (result != 0) {
        dos_host::set_host_error(errno);
    }
    std::free(file);
    return result == 0 ? 0 : DOS_EOF;
}

// ------------------------------------------------------ names on the disk

int dos_unlink(const char *path) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return -1;
    }
    struct stat status;
    if (lstat(where.host.c_str(), &status) != 0) {
        return dos_host::host_failure();
    }
    // A link goes as a link, whatever it points at; the target is untouched.
    if (!S_ISLNK(status.st_mode)) {
        if (S_ISDIR(status.st_mode) ||
            (dos_host::attributes_of(where.host, status, last_name(where.host)) & DOS_A_RDONLY)) {
            dos_host::set_error(DOS_EACCES);
            return -1;
        }
    }
    if (unlink(where.host.c_str()) != 0) {
        return dos_host::host_failure();
    }
    return 0;
}

namespace {

// Rename without ever replacing the target. Where the file system cannot
// refuse an existing target itself, a file is moved by link and unlink
// (the link fails on an existing name); only a directory falls back to a
// check before the rename.
int rename_no_replace(const std::string &from, const std::string &to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return -1;
    }
    struct stat status;
    if (lstat(from.c_str(), &status) != 0) {
        return -1;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (link(from.c_str(), to.c_str()) != 0) {
            return -1;
        }
        return unlink(from.c_str());
    }
    if (lstat(to.c_str(), &status) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

} // namespace

int dos_rename(const char *from, const char *to) {
    dos_host::location source, target;
    if (!dos_host::resolve(from, source) || !dos_host::resolve(to, target, true)) {
        return -1;
    }
    if (source.drive != target.drive) {
        dos_host::set_error(DOS_EXDEV);
        return -1;
    }
    if (source.path == "\\" || target.path == "\\") {
        dos_host::set_error(DOS_EACCES);
        return -1;
    }
    if (rename_no_replace(source.host, target.host) != 0) {
        return dos_host::host_failure();
    }
    return 0;
}

int dos_replacefile(const char *completed, const char *target) {
    dos_host::location from, to;
    if (!dos_host::resolve(completed, from) || !dos_host::resolve(target, to)) {
        return -1;
    }
    if (from.drive != to.drive) {
        dos_host::set_error(DOS_EXDEV);
        return -1;
    }
    struct stat status;
    if (lstat(from.host.c_str(), &status) != 0) {
        return dos_host::host_failure();
    }
    if (!S_ISREG(status.st_mode)) {
        dos_host::set_error(S_ISLNK(status.st_mode) ? DOS_ELOOP : DOS_EACCES);
        return -1;
    }
    if (lstat(to.host.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            return dos_host::host_failure();
        }
        return rename_no_replace(from.host, to.host) == 0 ? 0 : dos_host::host_failure();
    }
    // What a link leads to is never replaced, and neither is the link: the
    // caller asked for a file there, not for a new target of a link.
    if (S_ISLNK(status.st_mode)) {
        dos_host::set_error(DOS_ELOOP);
        return -1;
    }
    if (S_ISDIR(status.st_mode) ||
        (dos_host::attributes_of(to.host, status, last_name(to.host)) & DOS_A_RDONLY)) {
        dos_host::set_error(DOS_EACCES);
        return -1;
    }
    // The file in its place keeps the access rights it had, as a file
    // written over would.
    chmod(from.host.c_str(), status.st_mode & 07777);
    if (rename(from.host.c_str(), to.host.c_str()) != 0) {
        return dos_host::host_failure();
    }
    return 0;
}

int dos_mkdir(const char *path) {
    dos_host::location where;
    if (!dos_host::resolve(path, where, true)) {
        return -1;
    }
    if (mkdir(where.host.c_str(), 0777) != 0) {
        return dos_host::host_failure();
    }
    return 0;
}

int dos_rmdir(const char *path) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return -1;
    }
    // A drive's root and a directory some drive stands in (or below) stay.
    if (where.path == "\\" || dos_host::holds_current_directory(where.drive, where.path)) {
        dos_host::set_error(DOS_EACCES);
        return -1;
    }
    if (rmdir(where.host.c_str()) != 0) {
        return dos_host::host_failure();
    }
    return 0;
}

bool dos_is_link(const char *path) {
    dos_host::location where;
    struct stat status;
    return dos_host::resolve(path, where) && lstat(where.host.c_str(), &status) == 0 &&
           S_ISLNK(status.st_mode);
}

bool dos_same_file(const char *first, const char *second) {
    dos_host::location a, b;
    struct stat sa, sb;
    return dos_host::resolve(first, a) && dos_host::resolve(second, b) &&
           stat(a.host.c_str(), &sa) == 0 && stat(b.host.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

bool real_path(const std::string &host, std::string &real) {
    char *resolved = realpath(host.c_str(), nullptr);
    if (resolved == nullptr) {
        return false;
    }
    real = resolved;
    std::free(resolved);
    return true;
}

// The real host location of a path with every link resolved; where the
// path does not exist, that of the nearest directory above it that does.
bool real_location(std::string host, std::string &real) {
    while (!real_path(host, real)) {
        size_t slash = host.find_last_of('/');
        if ((errno != ENOENT && errno != ENOTDIR) || slash == std::string::npos || host == "/") {
            return false;
        }
        host.erase(slash == 0 ? 1 : slash);
    }
    return true;
}

} // namespace

bool dos_is_inside(const char *path, const char *directory) {
    dos_host::location inner, outer;
    std::string real_inner, real_outer;
    if (!dos_host::resolve(path, inner) || !dos_host::resolve(directory, outer) ||
        !real_location(inner.host, real_inner) || !real_path(outer.host, real_outer)) {
        return true;
    }
    return real_outer == "/" || real_inner == real_outer ||
           real_inner.compare(0, real_outer.size() + 1, real_outer + "/") == 0;
}
