/*
 * Turns a file manager failure into one sentence for the user and shows it in a message box. Each
 * message is a numbered catalog text with an English default, and its %1 to %4 are filled with
 * names, counts and a DOS error reason. The text is built when a notice is set but shown only when
 * it is told, so a command can free its names and redraw the listing in between.
 */
#include "fmerror.h"

#include <charconv>
#include <cstring>

#include "catalog.h"
#include "inputdlg.h"
#include "platform/dos.h"

// The digits tie each placeholder to an argument position, so a catalog text may reorder them, but
// callers must keep passing the arguments in this order.
const fm_text FM_CANNOT_START = {13, 0,
                                 "Cannot open %1: the command interpreter cannot be started (%2)."};
const fm_text FM_CANNOT_OPEN = {13, 1, "Cannot open %1: %2."};
const fm_text FM_CANNOT_MAKE = {13, 2, "Cannot create the directory %1: %2."};
const fm_text FM_CANNOT_RENAME = {13, 3, "Cannot rename %1 to %2: %3."};
const fm_text FM_CANNOT_COPY = {13, 4, "Cannot copy %1: %2."};
const fm_text FM_COPIED_IN_PART = {
    13, 5, "%1 was not copied whole. Entries not copied: %2. The first: %3, %4."};
const fm_text FM_CANNOT_MOVE = {13, 6, "Cannot move %1: %2. Nothing was moved."};
const fm_text FM_CANNOT_DELETE = {13, 7, "Cannot delete %1: %2."};
const fm_text FM_DELETED_IN_PART = {
    13, 8, "%1 was not deleted whole. Entries not deleted: %2. The first: %3, %4."};
const fm_text FM_CANNOT_CHANGE = {13, 9, "Cannot change the attributes of %1: %2."};
const fm_text FM_COPY_STOPPED = {13, 10,
                                 "Paste stopped at %1, which was not copied. Entries copied: %2."};
const fm_text FM_DELETE_STOPPED = {13, 11, "Delete stopped at %1. Entries deleted: %2."};
const fm_text FM_PATH_TOO_LONG = {13, 12,
                                  "%1: the path is too long to work with here. Nothing was done."};
const fm_text FM_ONTO_ITSELF = {13, 13, "Cannot paste %1 onto or into itself."};
const fm_text FM_TOO_DEEP_TO_SHOW = {13, 14, "This directory is too deep to show."};

namespace {

struct error_text {
    int error;
    fm_text text;
};

// These are lower-case fragments because they are put inside the sentences above.
const error_text error_texts[] = {
    {DOS_ENOSPC, {14, 0, "not enough space"}},
    {DOS_EACCES, {14, 1, "access denied"}},
    {DOS_EEXIST, {14, 2, "file exists"}},
    {DOS_ENAMETOOLONG, {14, 3, "path too long"}},
    {DOS_ENOENT, {14, 4, "no such file or directory"}},
    {DOS_EXDEV, {14, 5, "not the same drive"}},
    {DOS_ELOOP, {14, 6, "a link is not followed"}},
};

} // namespace

const char *fm_get(const fm_text &text) {
    return catalog_get(text.set, text.number, text.english);
}

const char *fm_error_text(int error) {
    for (const error_text &e : error_texts) {
        if (e.error == error) {
            return fm_get(e.text);
        }
    }
    // An error without an entry in the table gets the DOS library's own wording.
    return dos_strerror(error);
}

// Fills the pattern in one pass. Inserted text is not scanned again, so a file name holding "%1"
// stays as it is. The buffer must not overlap the pattern or the arguments.
void fm_format(char *buffer, size_t size, const char *pattern, const char *a1, const char *a2,
               const char *a3, const char *a4) {
    if (size == 0) {
        return;
    }
    const char *arguments[] = {a1, a2, a3, a4};
    size_t length = 0;
    auto put = [&](const char *text, size_t count) {
        // One byte is kept for the terminator and the excess is cut: with size 8, "docs", "\" and
        // "a.txt" give "docs\a.".
        size_t room = size - 1 - length;
        count = count < room ? count : room;
        std::memcpy(buffer + length, text, count);
        length += count;
    };
    for (const char *p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '4') {
            const char *argument = arguments[p[1] - '1'];
            put(argument != nullptr ? argument : "",
                argument != nullptr ? std::strlen(argument) : 0);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put("%", 1);
            ++p;
        } else {
            // A "%" before anything else, or at the end of the pattern, is copied literally.
            put(p, 1);
        }
    }
    buffer[length] = '\0';
}

// An empty below means top itself, so no trailing backslash is added.
const char *fm_entry_below(char *buffer, size_t size, const char *top, const char *below) {
    fm_format(buffer, size, *below != '\0' ? "%1\\%2" : "%1", top, below);
    return buffer;
}

// The buffer must hold FM_NUMBER_SIZE bytes; the conversion is given one less, leaving room for
// the terminator.
const char *fm_number(uint64_t value, char *buffer) {
    *std::to_chars(buffer, buffer + FM_NUMBER_SIZE - 1, value).ptr = '\0';
    return buffer;
}

void fm_tell(const char *title, const fm_text &message, const char *a1, const char *a2,
             const char *a3, const char *a4) {
    fm_notice notice;
    notice.set(title, message, a1, a2, a3, a4);
    notice.tell();
}

void fm_notice::set(const char *command, const fm_text &message, const char *a1, const char *a2,
                    const char *a3, const char *a4) {
    // Only the pointer is kept, so the title must live until tell(); a null command becomes ""
    // because a null title means nothing was set.
    title = command != nullptr ? command : "";
    fm_format(text, sizeof text, fm_get(message), a1, a2, a3, a4);
}

void fm_notice::tell() const {
    if (title != nullptr) {
        message_box(title, text);
    }
}
