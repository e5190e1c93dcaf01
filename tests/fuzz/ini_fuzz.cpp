// The configuration reader and the skin on arbitrary file contents: every
// input is written to a file, loaded, looked up and applied. The reader's
// diagnostics are silenced (set KESTREL_FUZZ_STDERR to see them).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "ini.h"
#include "platform/dos.h"
#include "skin.h"

namespace {

char path[] = "/tmp/kestrel-ini-fuzz-XXXXXX";
int null_handle = -1;
int saved_stderr = -1;

const char *const names[] = {"defaults", "desktop",    "window", "menu", "listbox",
                             "fill",     "foreground", "a",      "",     "[x]"};

void silence() {
    if (null_handle >= 0) {
        std::fflush(stderr);
        dup2(null_handle, 2);
    }
}

void restore() {
    if (null_handle >= 0) {
        std::fflush(stderr);
        dup2(saved_stderr, 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    dos_map_drives("C=/"); // the host path of the input is also its DOS path
    int handle = mkstemp(path);
    if (handle < 0) {
        std::abort();
    }
    close(handle);
    std::atexit([] { unlink(path); });
    if (std::getenv("KESTREL_FUZZ_STDERR") == nullptr) {
        null_handle = open("/dev/null", O_WRONLY);
        saved_stderr = dup(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int handle = open(path, O_WRONLY | O_TRUNC);
    if (handle < 0 || write(handle, data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    close(handle);

    silence();
    ini config;
    if (ini_init(&config) == 0) {
        ini_load(&config, path);
        for (const char *section : names) {
            for (const char *key : names) {
                int found;
                const char *value = ini_get(&found, &config, section, key);
                if (value != nullptr) {
                    (void)std::strlen(value);
                }
            }
        }
        ini_free(&config);
    }
    if (size <= 512) { // the skin reads the file again, byte by byte
        skin_load_file(path);
    }
    restore();
    return 0;
}
