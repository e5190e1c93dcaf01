// Scratch folders on the host for tests: made under a folder whose files
// can carry DOS attributes (extended attributes), and removed whole.
#pragma once

#include <string>

// A new empty folder named prefix-XXXXXX (canonical path) under the
// temporary folder, or under the build folder when the temporary one keeps
// no user extended attributes; "" when none can be made.
std::string make_scratch_dir(const std::string &prefix);

// Can files in this folder carry user extended attributes?
bool supports_xattrs(const std::string &dir);

// Remove a folder with everything in it, read-only entries included,
// without following links.
void remove_tree(const std::string &dir);
