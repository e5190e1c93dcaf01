// DOS path resolution, path splitting, FCB name parsing and the stored
// attribute decoder on arbitrary input. A resolved path must stay a clean
// path on its drive: no "." or ".." left, no second ":", no "/".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool mapped = dos_map_drives("C=/;D=/tmp") == 0;
    check(mapped);
    if (size == 0) {
        return 0;
    }
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.c_str(); // up to the first NUL
    switch (data[0] % 4) {
    case 0: {
        char buffer[DOS_MAX_PATH];
        if (dos_fullpath(buffer, text.c_str(), sizeof buffer)) {
            check_clean(buffer);
            char host[4096];
            check(dos_host_path(buffer, host, sizeof host));
            check(buffer[0] == 'C' ? host[0] == '/' : std::strncmp(host, "/tmp", 4) == 0);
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
    default: {
        unsigned attributes = 0;
        dos_host::decode_attributes(data + 1, size - 1, attributes);
        break;
    }
    }
    return 0;
}
