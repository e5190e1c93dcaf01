// Temporary directories mapped as drives C:, D:, ... for the length of a
// test: created empty, mapped with dos_map_drives (C: current, at its root),
// and on destruction the previous working directory and the map from
// KESTREL_DRIVES come back and the directories are removed.
#pragma once

#include <string>
#include <vector>

class temp_drives {
  public:
    explicit temp_drives(int count = 2);
    ~temp_drives();
    temp_drives(const temp_drives &) = delete;
    temp_drives &operator=(const temp_drives &) = delete;

    // Host directory of drive index 0 (C:), 1 (D:), ...
    const std::string &root(int index = 0) const { return roots_[index]; }
    // Host path of a DOS path ("C:\a\b.txt"), made without the DOS layer.
    std::string host(const std::string &dos_path) const;

    // One more drive on a host directory the caller keeps (a small disk):
    // mapped after the others, its letter returned.
    char add_drive(const std::string &root);

    // Host-level helpers on DOS paths, for setting up and checking.
    void write(const std::string &dos_path, const std::string &contents) const;
    std::string read(const std::string &dos_path) const; // "" when missing
    bool exists(const std::string &dos_path) const;      // without following a link
    void make_dir(const std::string &dos_path) const;
    void make_link(const std::string &target, const std::string &dos_path) const;
    unsigned mode(const std::string &dos_path) const; // permission bits (0777) of the host file

    // Can files on these drives carry user extended attributes?
    bool xattrs() const { return xattrs_; }

  private:
    void map_roots(const char *failure) const;

    std::vector<std::string> roots_;
    size_t owned_ = 0; // the first roots, made here and removed at the end
    std::string saved_cwd_;
    bool xattrs_ = false;
};

// The attribute byte of a DOS path as the DOS layer reads it, or 1000h plus
// the DOS error code when it cannot.
unsigned attributes_or_error(const char *path);
