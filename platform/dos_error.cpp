// The run-time library's error numbers and texts, and how host errors map
// onto them.
#include <cerrno>

#include "platform/dos.h"
#include "platform/dos_host.h"

// Holds the library's last error number and translates host errors into its numbering. Failures
// reported by the host go through set_host_error and dos_error_of, while those found by the
// program itself are stored by set_error as they are. dos_strerror turns a number into its text. A
// success does not clear the stored number by itself.
int dos_errno = 0;

namespace {

// The position is the error number, so the order must not change and a new text belongs at its
// number's place.
const char *const error_texts[] = {
    "Error 0",
    "No such file or directory",
    "Arg list too big",
    "Exec format error",
    "Bad file number",
    "Not enough memory",
    "Permission denied",
    "File exists",
    "Cross-device link",
    "Invalid argument",
    "File table overflow",
    "Too many open files",
    "No space left on device",
    "Argument too large",
    "Result too large",
    "Resource deadlock would occur",
    "System call interrupted",
    "Child does not exist",
    "Resource unavailable, try again",
    "Device or resource busy",
    "Text file busy",
    "Bad address",
    "Not a directory",
    "Is a directory",
    "I/O error",
    "Illegal seek",
    "Read-only file system",
    "Too many links",
    "Broken pipe",
    "Filename too long",
    "Directory not empty",
    "Too many symbolic links",
};

} // namespace

const char *dos_strerror(int error) {
    // The table has 32 texts, so 31 is the last valid number and 32 is unknown. The cast keeps the
    // comparison signed.
    if (error < 0 || error >= static_cast<int>(sizeof error_texts / sizeof error_texts[0])) {
        return "Unknown error";
    }
    return error_texts[error];
}

namespace dos_host {

int dos_error_of(int host_errno) {
    switch (host_errno) {
    case 0:
        return DOS_EZERO;
    case ENOENT:
        return DOS_ENOENT;
    case E2BIG:
        return DOS_E2BIG;
    case ENOEXEC:
        return DOS_ENOEXEC;
    case EBADF:
        return DOS_EBADF;
    case ENOMEM:
        return DOS_ENOMEM;
    case EACCES:
    case EPERM:
        return DOS_EACCES;
    case EEXIST:
        return DOS_EEXIST;
    case EXDEV:
        return DOS_EXDEV;
    case EINVAL:
    case ENOTSUP:
        return DOS_EINVAL;
    case ENFILE:
        return DOS_ENFILE;
    case EMFILE:
        return DOS_EMFILE;
    case ENOSPC:
    case EDQUOT:
        return DOS_ENOSPC;
    case EDOM:
        return DOS_EDOM;
    case ERANGE:
    case EOVERFLOW:
        return DOS_ERANGE;
    case EDEADLK:
        return DOS_EDEADLK;
    case EINTR:
        return DOS_EINTR;
    case ECHILD:
        return DOS_ECHILD;
    case EAGAIN:
        return DOS_EAGAIN;
    case EBUSY:
        return DOS_EBUSY;
    case ETXTBSY:
        return DOS_ETXTBSY;
    case EFAULT:
        return DOS_EFAULT;
    case ENOTDIR:
        return DOS_ENOTDIR;
    case EISDIR:
        return DOS_EISDIR;
    case ESPIPE:
        return DOS_ESPIPE;
    case EROFS:
        return DOS_EROFS;
    case EMLINK:
        return DOS_EMLINK;
    case EPIPE:
        return DOS_EPIPE;
    case ENAMETOOLONG:
        return DOS_ENAMETOOLONG;
    case ENOTEMPTY:
        return DOS_ENOTEMPTY;
    case ELOOP:
        return DOS_ELOOP;
    default:
        // Host errors without a counterpart count as I/O errors, so a failure never turns into 0.
        return DOS_EIO;
    }
}

// Takes the number as an argument, so a caller can save errno before cleaning up.
void set_host_error(int host_errno) {
    dos_errno = dos_error_of(host_errno);
}

void set_error(int dos_error) {
    dos_errno = dos_error;
}

// Reads errno, so it must come directly after the failed call.
int host_failure() {
    set_host_error(errno);
    return -1;
}

} // namespace dos_host
