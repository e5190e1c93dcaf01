#include "catalog.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "platform/dos.h"

namespace {

// Everything lives in static storage for the life of the program: the texts
// handed out point into text_buffer, which is only rewritten by a load.
char text_buffer[CATALOG_BUFFER_SIZE];
catalog_entry table[CATALOG_ENTRIES];
int16_t open_flag = 0;
char path_buffer[CATALOG_PATH_SIZE];

// Diagnostics go straight to handle 1, before the screen is taken over.
template <size_t N> void write_message(const char (&text)[N]) {
    dos_write(1, text, N - 1);
}

void clear_table() {
    for (catalog_entry &entry : table) {
        entry.text = nullptr;
    }
}

bool is_decimal(char c) {
    return c >= '0' && c <= '9';
}
bool is_octal(char c) {
    return c >= '0' && c <= '7';
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    return -1;
}

bool is_hex(char c) {
    int digit = digit_value(c);
    return digit >= 0 && digit < 16;
}

bool all_decimal(const char *begin, const char *end) {
    for (const char *p = begin; p < end; ++p) {
        if (!is_decimal(*p)) {
            return false;
        }
    }
    return true;
}

// The low 8 bits of a run of decimal digits, accumulated as the parser does.
uint8_t key_part(const char *begin, const char *end) {
    int16_t value = catalog_parse_number(begin, 10, static_cast<int16_t>(end - begin));
    return static_cast<uint8_t>(value);
}

char simple_escape(char c) {
    switch (c) {
    case '\\':
        return '\\';
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    default:
        return 0;
    }
}

// Decode the escape at "at" (a backslash), write its byte and return the
// characters it consumed. Each character is tested only after the ones
// before it proved to be no NUL, so the end of the text is never passed.
// A backslash that starts no known escape is kept as it is, so a stray one
// (a DOS path in a text, say) shows as typed.
int decode_escape(const char *at, char *out) {
    if (char byte = simple_escape(at[1])) {
        *out = byte;
        return 2;
    }
    if (at[1] == 'x' && is_hex(at[2]) && is_hex(at[3])) {
        *out = static_cast<char>(catalog_parse_number(at + 2, 16, 2));
        return 4;
    }
    if (is_octal(at[1]) && is_octal(at[2]) && is_octal(at[3])) {
        *out = static_cast<char>(catalog_parse_number(at + 1, 8, 3) & 0xFF);
        return 4;
    }
    *out = '\\';
    return 1;
}

// A message line is set "." number ":" text and begins with a digit; both
// key parts are decimal digits only (an empty number part is 0). The line
// runs from begin to end, already NUL-terminated at end.
bool parse_line(char *begin, char *end, catalog_entry &entry) {
    if (begin == end || !is_decimal(*begin)) {
        return false;
    }
    char *colon = static_cast<char *>(std::memchr(begin, ':', static_cast<size_t>(end - begin)));
    if (colon == nullptr) {
        return false;
    }
    char *dot = static_cast<char *>(std::memchr(begin, '.', static_cast<size_t>(colon - begin)));
    if (dot == nullptr || !all_decimal(begin, dot) || !all_decimal(dot + 1, colon)) {
        return false;
    }
    *dot = '\0';
    *colon = '\0';
    entry.set = key_part(begin, dot);
    entry.number = key_part(dot + 1, colon);
    entry.text = catalog_unescape(colon + 1);
    return true;
}

// Split the bytes read into lines at each line feed; whatever follows the
// last line feed is no line.
void parse_buffer(size_t length) {
    char *cursor = text_buffer;
    char *const end = text_buffer + length;
    int16_t used = 0;
    while (used < CATALOG_ENTRIES) {
        char *feed =
            static_cast<char *>(std::memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
        if (feed == nullptr) {
            return;
        }
        *feed = '\0';
        char *line_end = feed;
        if (line_end > cursor && line_end[-1] == '\r') {
            *--line_end = '\0';
        }
        if (parse_line(cursor, line_end, table[used])) {
            ++used;
        }
        cursor = feed + 1;
    }
}

bool usable_language(const char *lang) {
    if (lang == nullptr) {
        return false;
    }
    size_t length = std::strlen(lang);
    return length == 2 || (length > 2 && lang[2] == '-');
}

// Build the pieces one after another into path_buffer and load the result.
int16_t load_candidate(const char *element, size_t element_length,
                       std::initializer_list<const char *> pieces) {
    char *out = path_buffer;
    std::memcpy(out, element, element_length);
    out += element_length;
    for (const char *piece : pieces) {
        size_t length = std::strlen(piece);
        std::memcpy(out, piece, length);
        out += length;
    }
    *out = '\0';
    return catalog_load(path_buffer);
}

} // namespace

int16_t catalog_parse_number(const char *text, int16_t base, int16_t length) {
    int16_t value = 0;
    for (int16_t i = 0; i < length; ++i) {
        int digit = digit_value(text[i]);
        if (digit < 0 || digit >= base) {
            return -1;
        }
        value = static_cast<int16_t>(value * base + digit);
    }
    return value;
}

char *catalog_unescape(char *text) {
    if (text == nullptr) {
        return nullptr;
    }
    const char *in = text;
    char *out = text;
    while (*in != '\0') {
        if (*in == '\\') {
            in += decode_escape(in, out++);
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
    return text;
}

int16_t catalog_load(const char *path) {
    int handle = dos_open(path, DOS_O_RDONLY);
    if (handle < 0) {
        return 0;
    }
    clear_table();
    std::memset(text_buffer, 0, sizeof text_buffer);
    // One read of one byte less than the buffer: a file that fills it is
    // too large, and the last byte stays the terminating NUL.
    int got = dos_read(handle, text_buffer, CATALOG_BUFFER_SIZE - 1);
    if (got == CATALOG_BUFFER_SIZE - 1 || got < 1) {
        dos_close(handle);
        return 0;
    }
    parse_buffer(static_cast<size_t>(got));
    dos_close(handle);
    return 1;
}

int16_t catalog_open(const char *name) {
    if (open_flag != 0) {
        write_message("cat already open\r\n");
        return -1;
    }
    clear_table();
    if (std::strchr(name, '\\') != nullptr) {
        write_message("found \\\r\n");
        open_flag = catalog_load(name);
        if (open_flag != 0) {
            return open_flag;
        }
    }
    const char *lang = dos_getenv("LANG");
    if (!usable_language(lang)) {
        return -1;
    }
    const char language[3] = {lang[0], lang[1], '\0'};
    const char *nlspath = dos_getenv("NLSPATH");
    if (nlspath == nullptr || *nlspath == '\0') {
        return -1;
    }
    const size_t name_length = std::strlen(name);
    const char *element = nlspath;
    while (true) {
        const char *separator = std::strchr(element, ';');
        size_t length = separator ? static_cast<size_t>(separator - element) : std::strlen(element);
        if (name_length + length + 6 > CATALOG_PATH_SIZE) {
            write_message("NLSPATH overflow\r\n");
            return 0;
        }
        open_flag = load_candidate(element, length, {"\\", language, "\\", name});
        if (open_flag == 1) {
            return 1;
        }
        open_flag = load_candidate(element, length, {"\\", name, ".", language});
        if (open_flag == 1) {
            return 1;
        }
        if (separator == nullptr) {
            break;
        }
        element = separator + 1;
    }
    return -1;
}

const char *catalog_get(int16_t set, int16_t number, const char *default_text) {
    if (set < 0 || set > 255 || number < 0 || number > 255) {
        return default_text;
    }
    for (const catalog_entry &entry : table) {
        if (entry.text == nullptr) {
            break;
        }
        if (entry.set == set && entry.number == number) {
            return entry.text;
        }
    }
    return default_text;
}

void catalog_close() {
    open_flag = 0;
}
