// DOS path resolution, path splitting, FCB name parsing, the stored
// attribute decoder and host names on arbitrary input. A resolved path must
// stay a clean path on its drive: no "." or ".." left, no second ":", no
// "/". A host name of any bytes must be listed once under a DOS name that
// holds no separator, colon or control character and leads back to exactly
// it, beside a fixed folder of names of every kind whose listing stays as
// it was; a DOS name the program gives is listed under that very name.
//
// The drives are two folders of a scratch folder made at the start: C:
// holds the fixed names, D: is where names come and go.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/pc.h"

void pc_update_equipment() {}

// The target maps its own drives: a drive setting read from the
// environment, and refused, would be a fault of the harness.
void dos_exit(int) {
    std::abort();
}

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

std::string scratch;

void check_clean(const std::string &path) {
    check(path.size() >= 3 && (path[0] == 'C' || path[0] == 'D') && path[1] == ':' &&
          path[2] == '\\');
    check(path.find(':', 2) == std::string::npos);
    check(path.find('/') == std::string::npos);
    check(path.find("\\\\") == std::string::npos);
    std::string tail = path.substr(2) + "\\";
    check(tail.find("\\.\\") == std::string::npos && tail.find("\\..\\") == std::string::npos);
    check(path.size() == 3 || path.back() != '\\');
}

const char *const FIXED_NAMES[] = {
    "plain.txt",   "Grüße.txt", "café",   "ñandú",      "Москва.txt",   "東京",
    "smile 😀.png", "bad \xff",  "a\\b",   "co:lon",     "line\nfeed",   "colon~00000",
    "x~ABCDEF",    "\xC2\xA0",  "tab\tx", ".hidden~Z9", "ends with dot.",
};

int remove_entry(const char *path, const struct stat *, int type, FTW *) {
    return type == FTW_DP ? rmdir(path) : unlink(path);
}

void remove_scratch() {
    nftw(scratch.c_str(), remove_entry, 16, FTW_PHYS | FTW_DEPTH);
}

// The names a directory lists, "." and ".." left out, with the host path
// each leads to; every one must be a name a DOS path can hold.
std::map<std::string, std::string> listed(const char *directory) {
    std::map<std::string, std::string> names;
    dos_dir *dir = dos_opendir(directory);
    check(dir != nullptr);
    while (dos_dirent *entry = dos_readdir(dir)) {
        std::string name = entry->name;
        if (name == "." || name == "..") {
            continue;
        }
        for (unsigned char c : name) {
            check(c >= 0x20 && c != 0x7F && c != '\\' && c != ':' && c != '/');
        }
        char host[4096];
        check(dos_host_path((std::string(directory) + "\\" + name).c_str(), host, sizeof host));
        check(names.emplace(name, host).second);
    }
    dos_closedir(dir);
    return names;
}

// Every host entry of a folder once, under names leading to distinct files.
void check_listing(const char *directory, const std::string &host_folder, size_t entries) {
    std::map<std::string, std::string> names = listed(directory);
    check(names.size() == entries);
    std::map<std::string, bool> hosts;
    for (const auto &[name, host] : names) {
        check(host.compare(0, host_folder.size() + 1, host_folder + "/") == 0);
        check(host.find('/', host_folder.size() + 1) == std::string::npos);
        struct stat status;
        check(lstat(host.c_str(), &status) == 0);
        check(hosts.emplace(host, true).second);
    }
}

const std::map<std::string, std::string> &fixed_listing() {
    static const std::map<std::string, std::string> names = listed("C:\\");
    return names;
}

bool setup() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrel-path-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    char *real = realpath(pattern.c_str(), nullptr);
    scratch = real ? real : pattern;
    std::free(real);
    std::atexit(remove_scratch);
    mkdir((scratch + "/C").c_str(), 0755);
    mkdir((scratch + "/D").c_str(), 0755);
    for (const char *name : FIXED_NAMES) {
        close(open((scratch + "/C/" + name).c_str(), O_WRONLY | O_CREAT, 0644));
    }
    // Mapping moves the process to C:; the run goes on in its own folder.
    char here[4096];
    bool kept = getcwd(here, sizeof here) != nullptr;
    std::string setting = "C=" + scratch + "/C;D=" + scratch + "/D";
    bool mapped = dos_map_drives(setting.c_str()) == 0;
    if (kept && chdir(here) != 0) {
        return false;
    }
    // And a real name that is what the stand-in of "co:lon" was.
    std::string taken;
    for (const auto &[name, host] : listed("C:\\")) {
        if (host == scratch + "/C/co:lon") {
            taken = name;
        }
    }
    close(open((scratch + "/C/" + taken).c_str(), O_WRONLY | O_CREAT, 0644));
    check_listing("C:\\", scratch + "/C", std::size(FIXED_NAMES) + 1);
    check(fixed_listing().count(taken) == 1);
    return mapped;
}

// A host entry of any name beside the fixed ones, listed and taken away.
void host_name_comes_and_goes(const std::string &name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return;
    }
    std::string path = scratch + "/C/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) {
        return; // one of the fixed names
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        return; // too long for the host
    }
    close(fd);
    check_listing("C:\\", scratch + "/C", std::size(FIXED_NAMES) + 2);
    unlink(path.c_str());
    check(listed("C:\\") == fixed_listing());
}

// A DOS name the program gives, made as a directory: listed as given.
void dos_name_comes_and_goes(const std::string &name) {
    if (name.empty() || name.find_first_of("\\/:~") != std::string::npos || name == "." ||
        name == "..") {
        return;
    }
    std::string path = "D:\\" + name;
    if (dos_mkdir(path.c_str()) != 0) {
        check(dos_errno == DOS_EINVAL || dos_errno == DOS_ENAMETOOLONG || dos_errno == DOS_EEXIST);
        return;
    }
    std::map<std::string, std::string> names = listed("D:\\");
    check(names.size() == 1 && names.count(name) == 1);
    check(dos_rmdir(path.c_str()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = setup();
    check(ready);
    if (size == 0) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string text = bytes.c_str(); // up to the first NUL
    switch (data[0] % 6) {
    case 0: {
        char buffer[DOS_MAX_PATH];
        if (dos_fullpath(buffer, text.c_str(), sizeof buffer)) {
            check_clean(buffer);
            char host[4096];
            check(dos_host_path(buffer, host, sizeof host));
            std::string root = scratch + (buffer[0] == 'C' ? "/C" : "/D");
            check(std::strncmp(host, root.c_str(), root.size()) == 0);
        }
        break;
    }
    case 1: {
        char drive[DOS_MAX_PATH], dir[DOS_MAX_PATH], name[DOS_MAX_PATH], ext[DOS_MAX_PATH];
        dos_splitpath(text.c_str(), drive, dir, name, ext);
        check(std::strlen(drive) <= 2 && std::strchr(name, '\\') == nullptr);
        check(ext[0] == '\0' || ext[0] == '.');
        break;
    }
    case 2: {
        uint8_t fcb[37];
        pc_regs regs;
        regs.ax = static_cast<uint16_t>(0x2900 | (size > 1 ? data[1] & 0x0F : 0));
        regs.ds_buffer = text.c_str();
        regs.es_buffer = fcb;
        dos_parse_filename(regs);
        check(regs.si <= text.size());
        break;
    }
    case 3: {
        unsigned attributes = 0;
        dos_host::decode_attributes(data + 1, size - 1, attributes);
        break;
    }
    case 4:
        host_name_comes_and_goes(text);
        break;
    default:
        dos_name_comes_and_goes(text);
        break;
    }
    return 0;
}
