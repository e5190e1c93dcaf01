// A small file system of its own for a test: a tmpfs of a few hundred KiB
// or MiB mounted on a scratch folder, so that a disk fills up the way it
// does for users (writes fail with "no space left" part-way). Mounting
// needs the right to mount (CI runs as root); where it is refused the disk
// is not mounted and why_not() says why, for the test to skip with.
#pragma once

#include <cstddef>
#include <string>

class small_disk {
  public:
    explicit small_disk(size_t bytes);
    ~small_disk(); // unmounts it and removes the folder
    small_disk(const small_disk &) = delete;
    small_disk &operator=(const small_disk &) = delete;

    bool mounted() const { return mounted_; }
    const std::string &root() const { return root_; }
    const std::string &why_not() const { return why_not_; }
    size_t free_bytes() const;

  private:
    std::string root_;
    std::string why_not_;
    bool mounted_ = false;
};
