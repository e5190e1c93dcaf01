/*
 * Makes uniquely named folders and removes whole trees. The temporary folder is tried first, and
 * the build folder only if that fails or a probe file there cannot take a user attribute. When
 * neither passes, the first folder is returned even without attributes.
 */
#include "support/scratch.h"

#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::string make_dir_under(const std::string &parent, const std::string &prefix) {
    std::string pattern = parent + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return "";
    }
    char *canonical = realpath(pattern.c_str(), nullptr);
    // If the path cannot be resolved, the name mkdtemp filled in serves as it is.
    std::string result = canonical ? canonical : pattern;
    std::free(canonical);
    return result;
}

// Make every directory writable again first, so read-only test files and
// directories never keep a tree from going.
int unlock(const char *path, const struct stat *status, int type, FTW *) {
    if (type == FTW_D || type == FTW_DP) {
        chmod(path, (status->st_mode & 07777) | S_IRWXU);
    }
    return 0;
}

// Depth first, a directory arrives as FTW_DP after its contents, when rmdir can succeed. Returning
// 0 keeps the walk going past an entry that stays.
int remove_entry(const char *path, const struct stat *, int type, FTW *) {
    if (type == FTW_DP) {
        rmdir(path);
    } else {
        unlink(path);
    }
    return 0;
}

} // namespace

bool supports_xattrs(const std::string &dir) {
    std::string probe = dir + "/.xattr-probe";
    std::ofstream(probe).put('x');
    bool ok = setxattr(probe.c_str(), "user.kestrel-probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return ok;
}

void remove_tree(const std::string &dir) {
    // A pass of its own, because deleting an entry needs write permission on its folder, which the
    // depth-first pass reaches last.
    nftw(dir.c_str(), unlock, 16, FTW_PHYS);
    nftw(dir.c_str(), remove_entry, 16, FTW_PHYS | FTW_DEPTH);
}

std::string make_scratch_dir(const std::string &prefix) {
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = make_dir_under(tmp && *tmp ? tmp : "/tmp", prefix);
    if (!dir.empty() && supports_xattrs(dir)) {
        return dir;
    }
    // Some temporary file systems keep no user attributes; the build
    // directory's usually does.
    std::string other = std::string(KESTREL_BINARY_DIR) + "/tmp";
    // The result is ignored: the folder may already exist, and if it is missing mkdtemp fails
    // next.
    mkdir(other.c_str(), 0777);
    std::string candidate = make_dir_under(other, prefix);
    if (!candidate.empty() && supports_xattrs(candidate)) {
        if (!dir.empty()) {
            remove_tree(dir);
        }
        return candidate;
    }
    if (!candidate.empty()) {
        remove_tree(candidate);
    }
    return dir;
}
