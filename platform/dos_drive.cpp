// Drive letters mapped to host directories, a current directory per drive,
// and DOS paths resolved on them.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/dos_names.h"
#include "platform/pc.h"

namespace {

// Keeps a table of drives, each with a host root and a current directory held both as a DOS path
// and as a host path. The table is filled by dos_map_drives, on first use through ensure_map with
// the value of KESTREL_DRIVES. DOS paths become host paths in resolve, and locate_host goes the
// other way. The host's working directory follows the current drive, while the directories of
// other drives are only remembered until dos_setdrive enters them. Splitting paths and parsing FCB
// names work on the text, the latter also asking whether a named drive is mapped.
struct drive_entry {
    bool mapped = false;
    std::string root;       // canonical host directory
    std::string cwd = "\\"; // DOS path from the root
    std::string cwd_host;   // the host directory it names
    int cwd_depth = 0;      // its components below the root

    // The three fields describe one place and must change together. The depth is the count of
    // backslashes, so "\A\B" gives 2; the root's lone backslash would count as 1 and is taken as 0
    // instead.
    void set_cwd(const std::string &path, const std::string &host) {
        cwd = path;
        cwd_host = host;
        cwd_depth = path == "\\" ? 0 : static_cast<int>(std::count(path.begin(), path.end(), '\\'));
    }
};

drive_entry drives[DOS_DRIVES];
// Drive numbers start at 1 for A:, so drive n lives in drives[n - 1]. 0 stands here only until a
// map is loaded.
int current = 0;
// Set once a setting has been accepted. A later setting that is refused leaves it set, and the
// earlier map stays in force.
bool loaded = false;

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool names_drive(const char *path) {
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

int drive_number(char letter) {
    return std::toupper(static_cast<unsigned char>(letter)) - 'A' + 1;
}

std::string trimmed(const std::string &text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string problem; // why the last setting was refused

// Returns false so that a caller can record the reason and fail in one return statement.
bool refuse(const std::string &element, const char *why) {
    problem = "\"" + element + "\": " + why;
    return false;
}

// One "L=/host/dir" element onto the map; false (problem set) when it
// cannot be used as it stands.
bool parse_element(const std::string &element, drive_entry (&map)[DOS_DRIVES]) {
    std::string text = trimmed(element);
    size_t equals = text.find('=');
    // Without "=" the position is npos and the whole text becomes the letter, so "C" has an empty
    // folder and fails the form check below.
    std::string letter = trimmed(text.substr(0, equals));
    std::string dir = equals == std::string::npos ? "" : trimmed(text.substr(equals + 1));
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) || dir.empty()) {
        return refuse(text, "not of the form L=/folder");
    }
    if (dir[0] != '/') {
        return refuse(text, "the folder is not an absolute path");
    }
    drive_entry &drive = map[drive_number(letter[0]) - 1];
    if (drive.mapped) {
        return refuse(text, "the drive is given twice");
    }
    // The canonical path has no links, dots or trailing slash, which the prefix comparison in
    // locate_host relies on. It is allocated by realpath and freed below, after the root has been
    // copied.
    char *canonical = realpath(dir.c_str(), nullptr);
    if (canonical == nullptr) {
        return refuse(text, errno == ENOENT    ? "no such folder"
                            : errno == ENOTDIR ? "not a folder"
                                               : std::strerror(errno));
    }
    struct stat status;
    bool is_dir = stat(canonical, &status) == 0 && S_ISDIR(status.st_mode);
    if (is_dir) {
        drive.mapped = true;
        drive.root = canonical;
        drive.set_cwd("\\", drive.root);
    }
    std::free(canonical);
    return is_dir || refuse(text, "not a folder");
}

// The whole setting or nothing: false (problem set) when any element
// cannot be used or none maps a drive. Empty elements (";;", a trailing
// ";") are passed over; a setting with nothing in it maps C: to "/".
bool parse_setting(const char *setting, drive_entry (&map)[DOS_DRIVES]) {
    std::string text = setting != nullptr ? setting : "";
    if (trimmed(text).empty()) {
        map[2].mapped = true;
        map[2].root = "/";
        map[2].set_cwd("\\", "/");
        return true;
    }
    bool any = false;
    size_t start = 0;
    // The test includes the position just past the text, so "C=/a;" gets one more pass with an
    // empty element. That pass sets start to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string element = text.substr(start, end - start);
        start = end + 1;
        if (trimmed(element).empty()) {
            continue;
        }
        if (!parse_element(element, map)) {
            return false;
        }
        any = true;
    }
    // ";;" comes here with nothing mapped and is refused, unlike a blank setting, which was given
    // its default above.
    return any || refuse(trimmed(text), "maps no drive");
}

// Doubles the buffer while the path does not fit. Other failures give an empty string, which
// locate_host finds on no drive.
std::string host_cwd() {
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return "";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// A name appended to a host path, and the last one taken off again (never
// the root's own "/").
void push_host(std::string &path, const std::string &name) {
    // The path must not be empty. "/" already ends in a slash, so "usr" makes "/usr", while
    // "/home" needs one added to make "/home/usr".
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
}

void pop_host(std::string &path) {
    size_t slash = path.find_last_of('/');
    // For "/usr" the slash is at 0 and erasing starts at 1, leaving "/"; for "/home/usr" it starts
    // at 5, leaving "/home".
    path.erase(slash == 0 ? 1 : slash);
}

// Copy a result into the caller's buffer, or a new one when it gives none.
char *copy_out(const std::string &text, char *buffer, size_t size) {
    if (buffer == nullptr) {
        // The new buffer has at least the size asked for and grows to fit a longer text. It comes
        // from malloc and belongs to the caller.
        size_t need = text.size() + 1 > size ? text.size() + 1 : size;
        buffer = static_cast<char *>(std::malloc(need));
        if (buffer == nullptr) {
            dos_host::set_error(DOS_ENOMEM);
            return nullptr;
        }
    } else if (text.size() + 1 > size) {
        // A caller's buffer that is too small is left untouched; the result is not cut short.
        dos_host::set_error(DOS_ERANGE);
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

// A null target means the part is not wanted. Longer text is cut to DOS_MAX_PATH - 1 characters,
// so a target of DOS_MAX_PATH bytes is enough.
void copy_part(char *out, const std::string &text) {
    if (out == nullptr) {
        return;
    }
    size_t length = text.size() < DOS_MAX_PATH - 1 ? text.size() : DOS_MAX_PATH - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

namespace dos_host {

// A setting that cannot be used never falls back to another map: the
// program stops before it works on drives the user did not mean.
void ensure_map() {
    // The loaded flag is tested first, so the environment is not read again once a map is in
    // force.
    if (!loaded && dos_map_drives(std::getenv("KESTREL_DRIVES")) != 0) {
        std::string line = std::string(program_invocation_short_name) +
                           ": KESTREL_DRIVES: " + dos_drive_setting_problem() + "\n";
        // Buffered output goes out first, because the message below is written directly and would
        // otherwise overtake it.
        std::fflush(nullptr);
        [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
        dos_exit(1);
    }
}

// The range is checked before the table is indexed, so any number may be asked about, 0 included.
bool drive_mapped(int drive) {
    ensure_map();
    return drive >= 1 && drive <= DOS_DRIVES && drives[drive - 1].mapped;
}

int current_drive() {
    ensure_map();
    return current;
}

// Neither loads the map nor checks the range: the drive must already be known to be mapped. The
// reference is to the table's own string and shows later changes to it.
const std::string &drive_root(int drive) {
    return drives[drive - 1].root;
}

const std::string &drive_cwd_host(int drive) {
    return drives[drive - 1].cwd_host;
}

// True for the current directory itself and for a directory above it. With "\A\B" current, "\A"
// matches through its added backslash, which also keeps "\AB" from counting as inside "\A".
bool holds_current_directory(int drive, const std::string &path) {
    const std::string &cwd = drives[drive - 1].cwd;
    return cwd == path || cwd.compare(0, path.size() + 1, path + "\\") == 0;
}

// Each name is turned into its host name where it is met, in the host
// directory reached so far, so a stand-in is looked up where it stands.
bool resolve(const char *dos_path, location &out, bool creating) {
    ensure_map();
    if (dos_path == nullptr) {
        set_error(DOS_EINVAL);
        return false;
    }
    if (*dos_path == '\0') {
        set_error(DOS_ENOENT);
        return false;
    }
    int drive = current;
    if (names_drive(dos_path)) {
        drive = drive_number(dos_path[0]);
        dos_path += 2;
    }
    if (!drive_mapped(drive)) {
        set_error(DOS_ENOENT);
        return false;
    }
    const drive_entry &entry = drives[drive - 1];
    bool relative = !is_separator(*dos_path);
    // path, host and depth move in step from here on. The root is held as an empty path rather
    // than "\", so that appending "\" and a name gives "\NAME" and not two backslashes.
    std::string path = relative && entry.cwd_depth > 0 ? entry.cwd : std::string();
    std::string host = relative ? entry.cwd_host : entry.root;
    int depth = relative ? entry.cwd_depth : 0;
    std::string name;
    const char *p = dos_path;
    while (*p != '\0') {
        const char *end = p;
        while (*end != '\0' && !is_separator(*end)) {
            ++end;
        }
        size_t length = static_cast<size_t>(end - p);
        bool dot = length == 1 && p[0] == '.';
        bool dot_dot = length == 2 && p[0] == '.' && p[1] == '.';
        // At depth 0 a ".." matches neither branch and is passed over, so a path cannot climb out
        // of the drive's root: "C:\..\X" means "C:\X". From "\A", "..\B" goes through the empty
        // path to "\B".
        if (dot_dot && depth > 0) {
            path.erase(path.find_last_of('\\'));
            pop_host(host);
            --depth;
        } else if (length > 0 && !dot && !dot_dot) {
            // The drive's colon has been stepped over already, so one found here is inside a name.
            if (std::memchr(p, ':', length) != nullptr) {
                set_error(DOS_EINVAL);
                return false;
            }
            int error = DOS_EZERO;
            // Only the final name may be one about to be created; those before it are looked up as
            // existing. After a trailing separator no name counts as last.
            bool last = *end == '\0';
            if (!dos_names::host_name(host, p, length, name, error, creating && last)) {
                set_error(error);
                return false;
            }
            // The DOS path keeps the caller's spelling, while the host path takes the name found
            // on the host; the two can differ.
            path += '\\';
            path.append(p, length);
            push_host(host, name);
            ++depth;
        }
        // Steps over one separator. A doubled one gives a zero length on the next pass and is
        // ignored.
        p = *end != '\0' ? end + 1 : end;
    }
    // The result is written only here, so a failed call leaves out as it was.
    out.drive = drive;
    out.path = path.empty() ? "\\" : std::move(path);
    out.host = std::move(host);
    return true;
}

// Picks the mapped root that holds the host path most closely, then translates the rest name by
// name. With C: on "/" and D: on "/home/u", "/home/u/x" belongs to D:. The outputs are set only on
// success.
bool locate_host(const std::string &host, int &drive, std::string &path) {
    ensure_map();
    int best = 0;
    size_t best_length = 0;
    for (int d = 1; d <= DOS_DRIVES; ++d) {
        const drive_entry &entry = drives[d - 1];
        if (!entry.mapped) {
            continue;
        }
        const std::string &root = entry.root;
        // "/" needs its own test because it already ends in the slash looked for after other
        // roots. That slash keeps "/home/ab" from counting as inside "/home/a".
        bool inside = root == "/" ? !host.empty() && host[0] == '/'
                                  : host.compare(0, root.size(), root) == 0 &&
                                        (host.size() == root.size() || host[root.size()] == '/');
        // Only a longer root replaces the choice, so of two drives on the same folder the earlier
        // letter wins.
        if (inside && (best == 0 || root.size() > best_length)) {
            best = d;
            best_length = root.size();
        }
    }
    if (best == 0) {
        return false;
    }
    std::string rest = drives[best - 1].root == "/" ? host : host.substr(best_length);
    std::string parent = drives[best - 1].root;
    std::string result, name;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) {
            end = rest.size();
        }
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        // A ".." fails the lookup instead of being followed, so the path has to come in without
        // one.
        if (part == ".." || !dos_names::dos_name(parent, part, name)) {
            return false;
        }
        result += '\\';
        result += name;
        // The parent grows by the host name, not the DOS name, since the next name is looked up in
        // that host directory.
        push_host(parent, part);
    }
    drive = best;
    path = result.empty() ? "\\" : result;
    return true;
}

std::string dos_text(int drive, const std::string &path) {
    std::string text(1, static_cast<char>('A' + drive - 1));
    text += ':';
    text += path;
    return text;
}

bool is_dot_name(const char *name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace dos_host

int dos_map_drives(const char *setting) {
    drive_entry map[DOS_DRIVES];
    // The setting is read into a local map, so a refused one leaves the drives and the current
    // drive as they were.
    if (!parse_setting(setting, map)) {
        return -1;
    }
    problem.clear();
    // Must be set before locate_host is called below: that calls ensure_map, which would otherwise
    // start loading the map again.
    loaded = true;
    for (int d = 0; d < DOS_DRIVES; ++d) {
        drives[d] = map[d];
    }
    int drive = 0;
    std::string path;
    std::string here = host_cwd();
    if (dos_host::locate_host(here, drive, path)) {
        current = drive;
        drives[drive - 1].set_cwd(path, here);
    } else {
        // Taken when the starting directory lies on no drive: the first mapped drive becomes
        // current. An accepted setting maps at least one, so the index below is never -1.
        current = 0;
        for (int d = 1; d <= DOS_DRIVES && current == 0; ++d) {
            if (drives[d - 1].mapped) {
                current = d;
            }
        }
        dos_host::change_working_directory(drives[current - 1].root.c_str());
    }
    pc_update_equipment();
    return 0;
}

// Empty after a setting has been accepted. The pointer is into the stored string and holds only
// until the next setting is read.
const char *dos_drive_setting_problem() {
    return problem.c_str();
}

void dos_read_drive_setting() {
    dos_host::ensure_map();
}

unsigned dos_getdrive() {
    return static_cast<unsigned>(dos_host::current_drive());
}

// The return value is the same whether or not the drive was entered; a caller learns the outcome
// from dos_getdrive.
unsigned dos_setdrive(unsigned drive) {
    int wanted = static_cast<int>(drive);
    // The range is tested on the unsigned value, before the converted one is used. drive_mapped
    // also loads the map, so it has to come before current is read.
    if (drive <= DOS_DRIVES && dos_host::drive_mapped(wanted) && wanted != current) {
        drive_entry &entry = drives[wanted - 1];
        // The host directory is changed first and current only after that succeeds, so the two
        // stay in step.
        if (dos_host::change_working_directory(entry.cwd_host.c_str())) {
            current = wanted;
        } else if (dos_host::change_working_directory(entry.root.c_str())) {
            // its directory went away; the drive is entered at its root
            entry.set_cwd("\\", entry.root);
            current = wanted;
        }
    }
    return DOS_DRIVES;
}

int dos_floppy_count() {
    // The equipment word counts drives from A:, so a mapped B: counts two.
    if (dos_host::drive_mapped(2)) {
        return 2;
    }
    return dos_host::drive_mapped(1) ? 1 : 0;
}

bool dos_host_path(const char *dos_path, char *host, size_t size) {
    dos_host::location where;
    // The size must have room for the ending zero. No error number is set here for a missing or
    // short buffer.
    if (!dos_host::resolve(dos_path, where) || host == nullptr || where.host.size() + 1 > size) {
        return false;
    }
    std::memcpy(host, where.host.c_str(), where.host.size() + 1);
    return true;
}

char *dos_getcwd(char *buffer, size_t size) {
    return dos_getdcwd(0, buffer, size);
}

char *dos_getdcwd(int drive, char *buffer, size_t size) {
    // 0 stands for the current drive, as dos_getcwd passes it.
    if (drive == 0) {
        drive = dos_host::current_drive();
    }
    if (!dos_host::drive_mapped(drive)) {
        dos_host::set_error(DOS_EACCES);
        return nullptr;
    }
    return copy_out(dos_host::dos_text(drive, drives[drive - 1].cwd), buffer, size);
}

int dos_chdir(const char *path) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return -1;
    }
    // On the current drive the host's own change of directory does the checking. For another drive
    // the process must stay where it is, so the checks are made one by one and the directory is
    // only remembered.
    if (where.drive == current) {
        if (!dos_host::change_working_directory(where.host.c_str())) {
            dos_host::set_host_error(errno);
            return -1;
        }
    } else {
        struct stat status;
        if (stat(where.host.c_str(), &status) != 0) {
            dos_host::set_host_error(errno);
            return -1;
        }
        if (!S_ISDIR(status.st_mode)) {
            dos_host::set_error(DOS_ENOTDIR);
            return -1;
        }
        if (access(where.host.c_str(), X_OK) != 0) {
            dos_host::set_host_error(errno);
            return -1;
        }
    }
    // Reached only when the directory can be entered, so a refused change keeps the old one. The
    // current drive does not change.
    drives[where.drive - 1].set_cwd(where.path, where.host);
    return 0;
}

// With "\A" current on C:, "..\B" gives "C:\B". A null buffer gets a new one that the caller
// frees.
char *dos_fullpath(char *buffer, const char *path, size_t size) {
    dos_host::location where;
    if (!dos_host::resolve(path, where)) {
        return nullptr;
    }
    return copy_out(dos_host::dos_text(where.drive, where.path), buffer, size);
}

// Works on the text alone and takes null as empty. "c:/dir/a.b.txt" gives "c:", "\dir\", "a.b" and
// ".txt": the separators stay with the folder and the dot with the extension.
void dos_splitpath(const char *path, char *drive, char *dir, char *name, char *ext) {
    std::string text = path ? path : "";
    std::string drive_part;
    if (text.size() >= 2 && names_drive(text.c_str())) {
        drive_part = text.substr(0, 2);
        text.erase(0, 2);
    }
    size_t last = text.find_last_of("\\/");
    std::string dir_part = last == std::string::npos ? "" : text.substr(0, last + 1);
    std::string file = last == std::string::npos ? text : text.substr(last + 1);
    for (char &c : dir_part) {
        if (c == '/') {
            c = '\\';
        }
    }
    // "." and ".." are names without extension, and so is a name whose only
    // dot leads it (".profile"), as the host names such files.
    size_t dot = file.find_last_of('.');
    std::string name_part = file;
    std::string ext_part;
    if (dot != std::string::npos && dot > 0 && !dos_host::is_dot_name(file.c_str())) {
        name_part = file.substr(0, dot);
        ext_part = file.substr(dot);
    }
    copy_part(drive, drive_part);
    copy_part(dir, dir_part);
    copy_part(name, name_part);
    copy_part(ext, ext_part);
}

// ------------------------------------------------------- FCB name parsing

namespace {

// The ending zero counts as a terminator, which stops fcb_field at the end of the text. The cast
// keeps characters above 127 from comparing as negative and ending a name.
bool fcb_terminator(char c) {
    return static_cast<unsigned char>(c) <= ' ' || std::strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

// Fill an FCB name field from text, "*" padding the rest with "?"; returns
// the characters used and notes any wildcard.
size_t fcb_field(const char *text, uint8_t *field, size_t width, bool &wild) {
    size_t used = 0;
    size_t filled = 0;
    while (!fcb_terminator(text[used])) {
        char c = text[used++];
        if (c == '*') {
            wild = true;
            while (filled < width) {
                field[filled++] = '?';
            }
            continue;
        }
        if (c == '?') {
            wild = true;
        }
        if (filled < width) {
            field[filled++] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return used;
}

} // namespace

void dos_parse_filename(pc_regs &regs) {
    const char *text = static_cast<const char *>(regs.ds_buffer);
    uint8_t *fcb = static_cast<uint8_t *>(regs.es_buffer);
    uint8_t control = regs.al();
    if (text == nullptr) {
        regs.set_al(0xFF);
        return;
    }
    const char *start = text;
    if (control & 0x01) { // skip leading separators
        while (*text != '\0' && std::strchr(" \t:.;,=+", *text) != nullptr) {
            ++text;
        }
    }
    uint8_t result = 0x00;
    int drive = 0;
    if (names_drive(text)) {
        drive = drive_number(text[0]);
        text += 2;
        if (!dos_host::drive_mapped(drive)) {
            // An unmapped drive is only noted; parsing goes on, so the FCB is still filled and SI
            // still advances.
            result = 0xFF;
        }
    }
    if (fcb != nullptr) {
        // Bits 0x02, 0x04 and 0x08 keep the old drive, name and extension when the text gives
        // none. Without them the drive becomes 0 and the others blanks.
        if (drive != 0 || !(control & 0x02)) {
            fcb[0] = static_cast<uint8_t>(drive);
        }
        if (!(control & 0x04)) {
            std::memset(fcb + 1, ' ', 8);
        }
        if (!(control & 0x08)) {
            std::memset(fcb + 9, ' ', 3);
        }
    }
    // Parsed into local fields first, so a part missing from the text does not overwrite what the
    // FCB is to keep.
    uint8_t name[8], ext[3];
    std::memset(name, ' ', sizeof name);
    std::memset(ext, ' ', sizeof ext);
    bool wild = false;
    size_t name_used = fcb_field(text, name, sizeof name, wild);
    text += name_used;
    size_t ext_used = 0;
    if (*text == '.') {
        ++text;
        ext_used = fcb_field(text, ext, sizeof ext, wild);
        text += ext_used;
    }
    if (fcb != nullptr) {
        if (name_used > 0) {
            std::memcpy(fcb + 1, name, sizeof name);
        }
        if (ext_used > 0) {
            std::memcpy(fcb + 9, ext, sizeof ext);
        }
    }
    // The mark for an unmapped drive takes precedence over the one for wildcards.
    if (result != 0xFF && wild) {
        result = 0x01;
    }
    // SI moves to the first character not used, counting skipped separators and the drive: "A:B.C
    // X" advances it by 5.
    regs.si = static_cast<uint16_t>(regs.si + (text - start));
    regs.set_al(result);
}
