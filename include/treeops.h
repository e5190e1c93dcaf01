// Copy and delete of single files and of whole directory trees, shared by
// the file manager's Paste and Delete. They keep the user's files safe:
//
// - a file is never copied onto itself (that would empty it before it is
//   read), and a directory never into itself or one of its subdirectories;
// - a walk never goes through a symbolic link: a link to a directory inside
//   a copied tree is left out of the copy, and one inside a deleted tree is
//   deleted as a link with what it points at untouched (a link to a file is
//   copied as a file with the bytes it points at); nothing is ever written
//   through a link at the destination;
// - a path that does not fit in TREE_PATH_MAX characters is left alone
//   rather than cut short, since a cut path can name another file;
// - a file that exists is replaced only by a complete copy: the copy is
//   written under a fresh name beside it and put in its place once whole,
//   so a copy that fails or is stopped leaves the old file exactly as it
//   was; a new file that fails part-way is removed, so a truncated file
//   never looks like a good copy; the source is only ever read.
//
// Attributes, date and time are not carried over: a copy is a plain file.
// All three return 0, or -1 when something was refused, failed or was
// stopped; what could be done is done (an entry that fails is skipped, the
// rest goes on). The report, when one is given, says what happened.
#pragma once

#include <cstdint>

enum : int {
    TREE_PATH_MAX = 260, // longest path the operations build or take, in characters
};

// What an operation did. Entries are files and directories; a path "below
// the top" is relative to the source (or the deleted directory): "SUB\F.TXT",
// and "" for the source itself.
struct tree_report {
    uint32_t done = 0;   // entries copied or deleted
    uint32_t failed = 0; // entries not copied, or not deleted (a directory that stays counts)
    uint64_t bytes = 0;  // bytes copied
    char first[TREE_PATH_MAX + 1] = {};      // the first entry that failed, below the top
    int error = 0;                           // why, as a DOS error number
    bool stopped = false;                    // the watch stopped the operation...
    char stopped_at[TREE_PATH_MAX + 1] = {}; // ...at this entry, below the top
};

// Follows an operation as it goes and may stop it; how it shows that is
// its own affair. The walks call it and nothing else, so any walk can
// report through it.
class tree_watch {
  public:
    virtual ~tree_watch() = default;
    // An entry is begun: its path below the top, and its size in bytes
    // when it is a file to copy (else 0).
    virtual void begin(const char *entry, uint64_t size) = 0;
    // Before every entry and between two blocks of a file, with what is
    // done so far. False stops the operation there: the file being copied
    // is removed (one it would replace stays as it was), what was done
    // stays done.
    virtual bool go_on(const tree_report &so_far) = 0;
};

// Copy one file; an existing destination file is replaced.
int copy_file(const char *source, const char *destination, tree_report *report = nullptr,
              tree_watch *watch = nullptr);

// Copy a directory with everything in it, hidden and system entries
// included. The destination directory is created, or used if it exists.
int copy_directory(const char *source, const char *destination, tree_report *report = nullptr,
                   tree_watch *watch = nullptr);

// Delete a directory with everything in it. Whatever cannot be deleted
// (a read-only file) stays, and so do the directories that hold it.
int delete_directory(const char *path, tree_report *report = nullptr, tree_watch *watch = nullptr);
