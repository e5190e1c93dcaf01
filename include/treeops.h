// Copy and delete of single files and of whole directory trees, shared by
// the file manager's Paste and Delete. They keep the user's files safe:
//
// - a file is never copied onto itself (that would empty it before it is
//   read), and a directory never into itself or one of its subdirectories;
// - a walk never goes through a symbolic link: a link to a directory inside
//   a copied tree is left out of the copy, and one inside a deleted tree is
//   deleted as a link with what it points at untouched (a link to a file is
//   copied as a file with the bytes it points at);
// - a path that does not fit in TREE_PATH_MAX characters is left alone
//   rather than cut short, since a cut path can name another file;
// - a file copy that fails part-way removes what it wrote, so a truncated
//   file never looks like a good copy, and the source is only ever read.
//
// Attributes, date and time are not carried over: a copy is a plain file.
// All three return 0, or -1 when something was refused or failed; what
// could be done is done (an entry that fails is skipped, the rest goes on).
#pragma once

enum : int {
    TREE_PATH_MAX = 260, // longest path the operations build or take, in characters
};

// Copy one file; an existing destination file is overwritten.
int copy_file(const char *source, const char *destination);

// Copy a directory with everything in it, hidden and system entries
// included. The destination directory is created, or used if it exists.
int copy_directory(const char *source, const char *destination);

// Delete a directory with everything in it. Whatever cannot be deleted
// (a read-only file) stays, and so do the directories that hold it.
int delete_directory(const char *path);
