#include "support/shell_sandbox.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "support/scratch.h"

const char *const shell_sandbox::LINK_NAME = "\xC2\xA0OUTSIDE"; // a no-break space first
const char *const shell_sandbox::LINK_DOS_NAME = "\xFFOUTSIDE";
const char *const shell_sandbox::FILE_LINK = "D:\\DATA\\NOTES.TXT";

namespace {

// A scratch folder where files can carry DOS attributes.
std::string make_scratch_folder() {
    std::string folder = make_scratch_dir("kestrel-sandbox");
    if (folder.empty()) {
        throw std::runtime_error("cannot create the sandbox folder");
    }
    return folder;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void make_dir(const std::string &path) {
    if (mkdir(path.c_str(), 0777) != 0) {
        throw std::runtime_error("cannot create " + path);
    }
}

// A name as a reader can see it: control bytes and bytes above 126 escaped.
std::string shown(const std::string &name) {
    std::string out;
    for (unsigned char c : name) {
        if (c < 32 || c > 126) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Can the shell's name of a host entry be typed? The text fields take
// code page 437 from 32 to 254 but for 127.
bool typeable(const std::string &folder, const std::string &name) {
    std::string dos;
    if (!dos_names::dos_name(folder, name, dos)) {
        return false;
    }
    for (unsigned char c : dos) {
        if (c < 32 || c == 127 || c == 255) {
            return false;
        }
    }
    return true;
}

// Every entry below a folder, links not followed: relative path -> status.
void walk(const std::string &root, const std::string &relative,
          std::map<std::string, struct stat> &found) {
    std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat status;
        if (lstat((root + "/" + path).c_str(), &status) != 0) {
            continue;
        }
        found[path] = status;
        if (S_ISDIR(status.st_mode)) {
            walk(root, path, found);
        }
    }
    closedir(dir);
}

std::string octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Every extended attribute of an entry (a link's own, not followed).
std::map<std::string, std::string> xattrs_of(const std::string &path) {
    std::map<std::string, std::string> found;
    std::vector<char> names(4096);
    ssize_t length = llistxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
        std::vector<char> value(4096);
        ssize_t size = lgetxattr(path.c_str(), &names[at], value.data(), value.size());
        found[&names[at]] = size < 0 ? "(unreadable)" : std::string(value.data(), size);
    }
    return found;
}

bool leads_to_directory(const std::string &link) {
    struct stat target;
    return stat(link.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
}

bool lies_in(const std::string &path, const std::string &folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

// A file's body, made so that no original is the start of another: a
// truncated copy never passes for a whole file.
std::string contents_of(const std::string &tag, const std::string &body) {
    return "[" + tag + "]\n" + body + "\n-- end of " + tag + " --\n";
}

// A file whose status is as the build left it (same inode, same change
// time) still holds what the build wrote: only the others are read.
bool untouched(const struct stat &now, const struct stat &then) {
    // A status that could not be read never matches.
    return now.st_ino != 0 && now.st_ino == then.st_ino && now.st_mode == then.st_mode &&
           now.st_size == then.st_size && now.st_ctim.tv_sec == then.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == then.st_ctim.tv_nsec &&
           now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec;
}

// File systems stamp changes with a coarse clock: two changes within one
// tick carry the same time. A status is only a fair witness of "nothing
// changed since" once that clock has moved past it.
bool earlier(const timespec &a, const timespec &b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec coarse_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool settled(const struct stat &status) {
    timespec now = coarse_now();
    return earlier(status.st_ctim, now) && earlier(status.st_mtim, now);
}

void wait_until_settled(const std::map<std::string, struct stat> &entries) {
    for (const auto &[path, status] : entries) {
        while (!settled(status)) {
            sched_yield();
        }
    }
}

struct stat stamp_of(const std::string &path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        status.st_ino = 0;
    }
    return status;
}

} // namespace

shell_sandbox::shell_sandbox() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
        start_folder_ = cwd;
    }
    base_ = make_scratch_folder();
}

shell_sandbox::~shell_sandbox() {
    leave();
    if (dos_map_drives(std::getenv("KESTREL_DRIVES")) != 0) {
        dos_map_drives(nullptr);
    }
    remove_tree(base_);
}

void shell_sandbox::leave() const {
    if (start_folder_.empty() || chdir(start_folder_.c_str()) != 0) {
        if (chdir("/") != 0) {
            std::perror("chdir");
        }
    }
}

std::string shell_sandbox::host(const std::string &dos_path) const {
    std::string rest = dos_path;
    std::string drive = "C";
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = std::string(1, static_cast<char>(rest[0] & ~0x20));
        rest.erase(0, 2);
    }
    std::string result = base_ + "/" + drive;
    for (char c : rest) {
        result += c == '\\' ? '/' : c;
    }
    if (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

void shell_sandbox::make_file(const std::string &dos_path, const std::string &body,
                              unsigned attributes) {
    std::string contents = contents_of(dos_path, body);
    write_file(host(dos_path), contents);
    originals_.insert(contents);
    // Set through the DOS layer, as the shell reads them back; where the
    // file system keeps no attributes this fails and the file stays plain.
    if (attributes != DOS_A_ARCH) {
        dos_setfileattr(dos_path.c_str(), attributes);
    }
}

shell_sandbox::host_state shell_sandbox::state_of(const std::string &host_path) {
    host_state state;
    struct stat status;
    if (lstat(host_path.c_str(), &status) == 0) {
        state.mode = status.st_mode;
    }
    state.xattrs = xattrs_of(host_path);
    return state;
}

void shell_sandbox::make_outside() {
    make_dir(outside());
    make_dir(outside() + "/INNER");
    for (const std::string &dir : {outside(), outside() + "/INNER"}) {
        chmod(dir.c_str(), 0755);
    }
    struct {
        const char *path;
        const char *body;
    } files[] = {
        {"OUTSIDE.TXT", "a file outside the drives"},
        {"INNER/DEEP.TXT", "a file deeper outside the drives"},
    };
    outside_tree_["INNER"] = {true, ""};
    for (const auto &f : files) {
        std::string contents = contents_of(std::string("outside/") + f.path, f.body);
        write_file(outside() + "/" + f.path, contents);
        outside_tree_[f.path] = {false, contents};
        chmod((outside() + "/" + f.path).c_str(), 0644);
        // Copying through a link brings these into the drives: copies then.
        originals_.insert(contents);
    }
}

// C:\NAMES: host names of every kind, each file with a body of its own.
// Some read in code page 437 (UTF-8 letters), the others only under a
// stand-in (letters code page 437 lacks, bytes that are not UTF-8, "\",
// ":", a line feed), one of them in a folder itself under a stand-in; and
// a real name that is what another's stand-in would be, which that one
// must then give up.
void shell_sandbox::make_names() {
    std::string folder = host("C:\\NAMES");
    make_dir(folder);
    make_dir(folder + "/Ordner\x01");
    const char *names[] = {
        "Grüße.txt",
        "café",
        "ñandú",
        "Москва.txt",
        "東京",
        "smile 😀.png",
        "bad \xff\xfe",
        "back\\slash",
        "co:lon",
        "line\nfeed",
        "Ordner\x01/Привет.txt",
    };
    for (const char *name : names) {
        std::string contents = contents_of(std::string("NAMES/") + shown(name), name);
        write_file(folder + "/" + name, contents);
        originals_.insert(contents);
    }
    std::string taken;
    if (!dos_names::dos_name(folder, "co:lon", taken)) {
        throw std::runtime_error("no stand-in for co:lon");
    }
    std::string contents = contents_of("NAMES/" + taken, "a real name like a stand-in");
    write_file(folder + "/" + taken, contents);
    originals_.insert(contents);
}

void shell_sandbox::map_drives() const {
    leave();
    std::string setting = "C=" + base_ + "/C;D=" + base_ + "/D";
    if (dos_map_drives(setting.c_str()) != 0) {
        throw std::runtime_error("cannot map the sandbox drives");
    }
}

void shell_sandbox::build() {
    reach_.valid = false;
    // Most runs change nothing on disk: the tree they leave is the fixed
    // one, and only the drives' current directories need to start afresh.
    if (!pristine_.empty() && everything_as_built()) {
        map_drives();
        return;
    }
    leave();
    if (DIR *dir = opendir(base_.c_str())) {
        std::vector<std::string> names;
        while (dirent *e = readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
        for (const std::string &name : names) {
            remove_tree(base_ + "/" + name);
        }
    }
    pristine_.clear();
    originals_.clear();
    outside_tree_.clear();
    make_dir(base_ + "/C");
    make_dir(base_ + "/D");
    make_outside();
    sentinel_contents_ = contents_of("sentinel", "beside the drives; nothing may touch it");
    write_file(sentinel(), sentinel_contents_);
    map_drives();

    for (const char *dir : {"C:\\DOCS", "C:\\DOCS\\SUB", "C:\\TREE", "D:\\DATA", "D:\\EMPTY"}) {
        make_dir(host(dir));
    }
    std::string every_byte;
    for (int b = 0; b < 256; ++b) {
        every_byte += static_cast<char>(b);
    }
    struct {
        const char *path;
        std::string body;
        unsigned attributes;
    } files[] = {
        {"C:\\ARCHIVE.TXT", "archive only", DOS_A_ARCH},
        {"C:\\HIDDEN.TXT", "hidden only", DOS_A_HIDDEN},
        {"C:\\SYSTEM.SYS", "system only", DOS_A_SYSTEM},
        {"C:\\READONLY.TXT", "read-only only", DOS_A_RDONLY},
        {"C:\\ALL.DAT", "every attribute", DOS_A_ARCH | DOS_A_HIDDEN | DOS_A_RDONLY | DOS_A_SYSTEM},
        {"C:\\PLAIN.TXT", "no attribute at all", DOS_A_NORMAL},
        {"C:\\.profile", "hidden by its name", DOS_A_ARCH},
        {"C:\\BYTES.BIN", every_byte + every_byte, DOS_A_ARCH},
        {"C:\\RUN.BAT", "echo a batch file the stand-in never runs", DOS_A_ARCH},
        {"C:\\A file name much longer than the file list is wide, so that every list and "
         "label has to cut it short instead of wrapping or spilling over the frame.txt",
         "a long name", DOS_A_ARCH},
        {"C:\\\x1B[2J\x1B]0;title\x07\x01\x08\x0D\x0A\x1B[31mred.txt", "control bytes", DOS_A_ARCH},
        {"C:\\DOCS\\LOCKED.TXT", "read-only inside a directory", DOS_A_ARCH | DOS_A_RDONLY},
        {"C:\\DOCS\\NOTES.TXT", "notes", DOS_A_ARCH},
        {"C:\\DOCS\\SUB\\DEEP.TXT", "deep in the tree", DOS_A_ARCH | DOS_A_HIDDEN},
        {"C:\\TREE\\KEEP.TXT", "beside a link in a tree", DOS_A_ARCH},
        {"D:\\DATA\\COPY.ME", "on the second drive", DOS_A_ARCH},
        {"D:\\DATA\\SECRET.SYS", "hidden system file", DOS_A_HIDDEN | DOS_A_SYSTEM},
    };
    for (const auto &f : files) {
        make_file(f.path, f.body, f.attributes);
    }
    make_names();
    // Links to the outside directory: one at a drive's root, one inside a
    // tree that Copy and Delete walk. And a link to a file outside under the
    // name of a file on the other drive, where a Paste of that file lands.
    struct {
        std::string target;
        std::string link;
    } links[] = {
        {outside(), host("C:") + "/" + LINK_NAME},
        {outside(), host("C:\\TREE") + "/" + LINK_NAME},
        {outside() + "/OUTSIDE.TXT", host(FILE_LINK)},
    };
    for (const auto &l : links) {
        if (symlink(l.target.c_str(), l.link.c_str()) != 0) {
            throw std::runtime_error("cannot create a link");
        }
    }
    outside_states_.clear();
    for (const std::string &path :
         {std::string(), std::string("sentinel"), std::string("outside")}) {
        outside_states_[path] = state_of(path.empty() ? base_ : base_ + "/" + path);
    }
    for (const auto &[path, e] : outside_tree_) {
        outside_states_["outside/" + path] = state_of(outside() + "/" + path);
    }
    pristine_ = everything();
    wait_until_settled(pristine_);
}

bool shell_sandbox::everything_as_built() const {
    listing now = everything();
    if (now.size() != pristine_.size()) {
        return false;
    }
    for (const auto &[path, status] : now) {
        if (!as_built(path, status)) {
            return false;
        }
    }
    return true;
}

shell_sandbox::listing shell_sandbox::everything() const {
    listing found;
    walk(base_, "", found);
    return found;
}

bool shell_sandbox::as_built(const std::string &path, const struct stat &now) const {
    auto then = pristine_.find(path);
    return then != pristine_.end() && untouched(now, then->second);
}

std::vector<std::string> shell_sandbox::check() const {
    std::vector<std::string> wrong;
    listing now = everything();
    auto sentinel = now.find("sentinel");
    if (sentinel == now.end() || !S_ISREG(sentinel->second.st_mode) ||
        (!as_built("sentinel", sentinel->second) &&
         read_file(this->sentinel()) != sentinel_contents_)) {
        wrong.push_back("the sentinel beside the drives changed");
    }
    for (const auto &[path, status] : now) {
        std::string top = path.substr(0, path.find('/'));
        if (path == top) {
            if (top != "sentinel" && top != "C" && top != "D" && top != "outside") {
                wrong.push_back("something appeared beside the drives: " + shown(path));
            }
            continue;
        }
        std::string rest = path.substr(top.size() + 1);
        if (top == "outside") {
            auto expected = outside_tree_.find(rest);
            if (expected == outside_tree_.end()) {
                wrong.push_back("appeared outside the drives: " + shown(path));
            } else if (expected->second.directory != S_ISDIR(status.st_mode) ||
                       (!S_ISDIR(status.st_mode) &&
                        (!S_ISREG(status.st_mode) ||
                         (!as_built(path, status) &&
                          read_file(base_ + "/" + path) != expected->second.contents)))) {
                wrong.push_back("changed outside the drives: " + shown(path));
            }
        } else if (top == "C" || top == "D") {
            std::string where = top + ":/" + shown(rest);
            if (S_ISREG(status.st_mode)) {
                if (!as_built(path, status) &&
                    originals_.count(read_file(base_ + "/" + path)) == 0) {
                    wrong.push_back(where + " is neither an original nor a whole copy of one (" +
                                    std::to_string(status.st_size) + " bytes)");
                }
            } else if (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode)) {
                wrong.push_back(where + " is neither a file, a directory nor a link");
            }
        }
    }
    for (const auto &[path, e] : outside_tree_) {
        if (now.find("outside/" + path) == now.end()) {
            wrong.push_back("gone from outside the drives: outside/" + shown(path));
        }
    }
    check_outside_states(wrong);
    return wrong;
}

// An entry outside the drives that is still there keeps its mode and its
// extended attributes (a change that followed a link lands here).
void shell_sandbox::check_outside_states(std::vector<std::string> &wrong) const {
    for (const auto &[path, then] : outside_states_) {
        std::string host_path = path.empty() ? base_ : base_ + "/" + path;
        std::string name = path.empty() ? "the scratch folder" : shown(path);
        struct stat status;
        if (lstat(host_path.c_str(), &status) != 0) {
            if (path == "outside") {
                wrong.push_back("gone from outside the drives: outside");
            }
            continue;
        }
        host_state now = state_of(host_path);
        if (now.mode != then.mode) {
            wrong.push_back("mode changed outside the drives: " + name + " (" + octal(then.mode) +
                            ", now " + octal(now.mode) + ")");
        }
        if (now.xattrs != then.xattrs) {
            wrong.push_back("extended attributes changed outside the drives: " + name);
        }
    }
}

// Asked before every event, so it answers from what it saw last time unless
// something moved: the drives' current directories, or any directory of the
// drives (an entry made, renamed or removed changes its directory).
bool shell_sandbox::outside_reachable() const {
    std::vector<std::string> cwds;
    for (int drive : {3, 4}) {
        // However deep the user went: the DOS text is allocated to fit.
        char *dos_path = dos_getdcwd(drive, nullptr, 0);
        cwds.push_back(dos_path != nullptr ? dos_path : "");
        std::free(dos_path);
    }
    if (reach_.valid && cwds == reach_.cwds && directories_unchanged()) {
        return reach_.answer;
    }
    reach_.cwds = cwds;
    reach_.directories.clear();
    reach_.answer = false;
    for (const std::string &cwd : cwds) {
        char host_path[PATH_MAX];
        if (cwd.empty() || !dos_host_path(cwd.c_str(), host_path, sizeof host_path)) {
            continue;
        }
        char *real = realpath(host_path, nullptr);
        reach_.answer = reach_.answer || (real != nullptr && lies_in(real, outside()));
        std::free(real);
    }
    for (const char *drive : {"C", "D"}) {
        listing entries;
        walk(base_ + "/" + drive, "", entries);
        reach_.directories[base_ + "/" + drive] = stamp_of(base_ + "/" + drive);
        for (const auto &[path, status] : entries) {
            std::string host_path = base_ + "/" + drive + "/" + path;
            if (S_ISDIR(status.st_mode)) {
                reach_.directories[host_path] = status;
            } else if (S_ISLNK(status.st_mode) &&
                       typeable(host_path.substr(0, host_path.find_last_of('/')),
                                host_path.substr(host_path.find_last_of('/') + 1)) &&
                       leads_to_directory(host_path)) {
                reach_.answer = true;
            }
        }
    }
    // A directory changed within the clock's last tick could change again
    // unseen: look afresh next time then.
    reach_.valid = true;
    for (const auto &[path, status] : reach_.directories) {
        reach_.valid = reach_.valid && settled(status);
    }
    return reach_.answer;
}

bool shell_sandbox::directories_unchanged() const {
    for (const auto &[path, then] : reach_.directories) {
        if (!untouched(stamp_of(path), then)) {
            return false;
        }
    }
    return true;
}
