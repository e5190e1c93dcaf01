/*
 * Mounts a size-limited tmpfs on a scratch folder and takes both away again. A failed step leaves
 * a reason and an unmounted object instead of throwing, so callers ask mounted() first.
 */
#include "support/small_disk.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "support/scratch.h"

small_disk::small_disk(size_t bytes) {
    root_ = make_scratch_dir("kestrel-small-disk");
    if (root_.empty()) {
        why_not_ = "no scratch folder to mount a small disk on";
        return;
    }
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", root_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_not_ = std::string("a small disk cannot be mounted here (") + std::strerror(errno) +
                   "): run as root to test a full disk";
        return;
    }
    mounted_ = true;
}

small_disk::~small_disk() {
    if (mounted_) {
        // Unmounting comes before the folder is removed; detaching works even while a file on the
        // disk is open.
        umount2(root_.c_str(), MNT_DETACH);
    }
    if (!root_.empty()) {
        remove_tree(root_);
    }
}

size_t small_disk::free_bytes() const {
    struct statvfs status;
    if (!mounted_ || statvfs(root_.c_str(), &status) != 0) {
        return 0;
    }
    // Blocks are counted in f_frsize units: 64 of 4096 bytes give 262144.
    return static_cast<size_t>(status.f_bavail) * status.f_frsize;
}
