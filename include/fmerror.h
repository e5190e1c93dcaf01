// How the file manager tells the user that a command failed: a message box
// titled with the command, saying what failed and why in the catalog's
// texts. A command that succeeds shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// A text of the catalog with its English default.
struct fm_text {
    int16_t set, number;
    const char *english;
};

const char *fm_get(const fm_text &text);

// A DOS error as a short text of the catalog ("not enough space"); an
// error that has none there gets the run-time library's text.
const char *fm_error_text(int error);

// The pattern with %1 to %4 replaced by the arguments (a missing one by
// nothing) and %% by %, cut to the buffer. Nothing else in the pattern is
// read as a format, so a catalog text cannot make it read what is not there.
void fm_format(char *buffer, size_t size, const char *pattern, const char *a1 = "",
               const char *a2 = "", const char *a3 = "", const char *a4 = "");

// An entry below the top of a tree as the user knows it, the top's name
// first ("TREE\SUB\FILE"); the top itself where below is "". Cut to the
// buffer, it is for showing only.
const char *fm_entry_below(char *buffer, size_t size, const char *top, const char *below);

// A number as decimal text, in a buffer of at least FM_NUMBER_SIZE bytes.
enum : int { FM_NUMBER_SIZE = 21 };
const char *fm_number(uint64_t value, char *buffer);

// Tells the user in a message box titled with the command's label.
void fm_tell(const char *title, const fm_text &message, const char *a1 = "", const char *a2 = "",
             const char *a3 = "", const char *a4 = "");

enum : int { FM_MESSAGE_SIZE = 512 }; // the box shows 10 rows of 38 columns

// A message composed when a command fails and told once it is done (its
// listing rebuilt), so that the names it holds are those of the moment.
struct fm_notice {
    const char *title = nullptr; // none set: nothing to tell
    char text[FM_MESSAGE_SIZE] = {};

    void set(const char *command, const fm_text &message, const char *a1 = "", const char *a2 = "",
             const char *a3 = "", const char *a4 = "");
    void tell() const;
};

// What the commands tell: catalog set 13 holds the messages, set 14 the
// short error texts.
extern const fm_text FM_CANNOT_START;     // %1 name, %2 error
extern const fm_text FM_CANNOT_OPEN;      // %1 name, %2 error
extern const fm_text FM_CANNOT_MAKE;      // %1 name, %2 error
extern const fm_text FM_CANNOT_RENAME;    // %1 name, %2 new name, %3 error
extern const fm_text FM_CANNOT_COPY;      // %1 name, %2 error
extern const fm_text FM_COPIED_IN_PART;   // %1 name, %2 count, %3 first, %4 error
extern const fm_text FM_CANNOT_MOVE;      // %1 name, %2 error
extern const fm_text FM_CANNOT_DELETE;    // %1 name, %2 error
extern const fm_text FM_DELETED_IN_PART;  // %1 name, %2 count, %3 first, %4 error
extern const fm_text FM_CANNOT_CHANGE;    // %1 name, %2 error
extern const fm_text FM_COPY_STOPPED;     // %1 entry, %2 count
extern const fm_text FM_DELETE_STOPPED;   // %1 entry, %2 count
extern const fm_text FM_PATH_TOO_LONG;    // %1 the command
extern const fm_text FM_ONTO_ITSELF;      // %1 name
extern const fm_text FM_TOO_DEEP_TO_SHOW; // the path line
