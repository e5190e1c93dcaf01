/*
 * Gives a test its own drives by turning scratch directories into a drive map, and reaches the
 * files on them by plain host calls, so that results can be checked independently of the DOS
 * layer. The list of roots is the shared state: its order fixes the letters, and its first owned_
 * entries are the ones removed at the end.
 */
#include "support/temp_drives.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "support/scratch.h"

temp_drives::temp_drives(int count) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) {
        saved_cwd_ = cwd;
    }
    for (int i = 0; i < count; ++i) {
        std::string dir = make_scratch_dir("kestrel-drive");
        if (dir.empty()) {
            throw std::runtime_error("cannot create a temporary drive");
        }
        roots_.push_back(dir);
    }
    owned_ = roots_.size();
    // Needs a count of at least one; the first root answers for all.
    xattrs_ = supports_xattrs(roots_[0]);
    map_roots("cannot map the temporary drives");
}

// Every root a drive, C: first.
void temp_drives::map_roots(const char *failure) const {
    std::string setting;
    for (size_t i = 0; i < roots_.size(); ++i) {
        // Two roots give "C=/tmp/a;D=/tmp/b"; the full list is passed each time.
        setting += std::string(i == 0 ? "" : ";") + static_cast<char>('C' + i) + "=" + roots_[i];
    }
    if (dos_map_drives(setting.c_str()) != 0) {
        throw std::runtime_error(failure);
    }
}

temp_drives::~temp_drives() {
    // The process must be out of the drives before they are deleted, so the root directory serves
    // when the old folder is gone.
    if (!saved_cwd_.empty() && chdir(saved_cwd_.c_str()) != 0) {
        [[maybe_unused]] int at_root = chdir("/");
    }
    if (dos_map_drives(std::getenv("KESTREL_DRIVES")) != 0) {
        dos_map_drives(nullptr);
    }
    // Roots from add_drive lie past owned_ and stay with the caller.
    for (size_t i = 0; i < owned_; ++i) {
        remove_tree(roots_[i]);
    }
}

char temp_drives::add_drive(const std::string &root) {
    roots_.push_back(root);
    map_roots("cannot map the added drive");
    return static_cast<char>('C' + roots_.size() - 1);
}

std::string temp_drives::host(const std::string &dos_path) const {
    std::string rest = dos_path;
    int index = 0;
    if (rest.size() >= 2 && rest[1] == ':') {
        // Clearing bit 20h makes the letter upper case: "d:\a\b" gives index 1 and ends in "/a/b".
        // Without a letter, C: is used. A letter that is not mapped makes at() throw.
        index = (rest[0] & ~0x20) - 'C';
        rest.erase(0, 2);
    }
    std::string result = roots_.at(static_cast<size_t>(index));
    for (char c : rest) {
        result += c == '\\' ? '/' : c;
    }
    return result;
}

void temp_drives::write(const std::string &dos_path, const std::string &contents) const {
    // The temporary stream closes at the end of the statement, so the contents are written out on
    // return.
    std::ofstream(host(dos_path), std::ios::binary) << contents;
}

std::string temp_drives::read(const std::string &dos_path) const {
    std::ifstream in(host(dos_path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool temp_drives::exists(const std::string &dos_path) const {
    struct stat status;
    // A link whose target is missing still counts as existing.
    return lstat(host(dos_path).c_str(), &status) == 0;
}

void temp_drives::make_dir(const std::string &dos_path) const {
    mkdir(host(dos_path).c_str(), 0777);
}

void temp_drives::make_link(const std::string &target, const std::string &dos_path) const {
    if (symlink(target.c_str(), host(dos_path).c_str()) != 0) {
        throw std::runtime_error("cannot create a link");
    }
}

unsigned temp_drives::mode(const std::string &dos_path) const {
    struct stat status;
    // Follows links, unlike exists(); 0 also stands for a missing file.
    if (stat(host(dos_path).c_str(), &status) != 0) {
        return 0;
    }
    return status.st_mode & 0777;
}

unsigned attributes_or_error(const char *path) {
    unsigned value = 0xFFFF;
    unsigned code = dos_getfileattr(path, &value);
    // Error 2 becomes 1002h, which no attribute byte can equal.
    return code == 0 ? value : 0x1000 | code;
}
