// Feeds arbitrary bytes to the catalog reader as a catalog file, then looks
// up every key, and runs the escape decoder on the same bytes as one text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "catalog.h"
#include "platform/dos.h"

namespace {

std::string directory;
std::string file_path;

void remove_directory() {
    unlink(file_path.c_str());
    rmdir(directory.c_str());
}

void prepare_drive() {
    char pattern[] = "/tmp/kestrel-catalog-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    directory = pattern;
    file_path = directory + "/CAT";
    // D: is the root, so the working directory stays on a drive and the
    // process is not moved: libFuzzer opens the seeds and writes new inputs
    // by the paths it was given, relative ones too.
    if (dos_map_drives(("C=" + directory + ";D=/").c_str()) != 0) {
        std::abort();
    }
    std::atexit(remove_directory);
}

void write_catalog(const uint8_t *data, size_t size) {
    FILE *file = std::fopen(file_path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

void check_text(const char *text) {
    if (text == nullptr || std::strlen(text) >= CATALOG_BUFFER_SIZE) {
        std::abort();
    }
}

// Small keys, the ones most inputs write, and key pairs taken from the input.
void check_lookups(const uint8_t *data, size_t size) {
    static const char fallback[] = "fallback";
    for (int16_t set = 0; set < 16; ++set) {
        for (int16_t number = 0; number < 16; ++number) {
            check_text(catalog_get(set, number, fallback));
        }
    }
    for (size_t i = 0; i + 1 < size && i < 64; ++i) {
        check_text(catalog_get(data[i], data[i + 1], fallback));
    }
}

void check_unescape(const uint8_t *data, size_t size) {
    char *text = static_cast<char *>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = '\0';
    size_t before = std::strlen(text);
    if (catalog_unescape(text) != text || std::strlen(text) > before) {
        std::abort();
    }
    std::free(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (directory.empty()) {
        prepare_drive();
    }
    write_catalog(data, size);
    int16_t loaded = catalog_load("C:\\CAT");
    if (loaded != (size > 0 && size < CATALOG_BUFFER_SIZE - 1 ? 1 : 0)) {
        std::abort();
    }
    check_lookups(data, size);
    check_unescape(data, size);
    return 0;
}
