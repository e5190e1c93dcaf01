/*
 * Reads an INI file into a hash table of sections, each holding a hash table of key and value
 * tuples. Loading takes one line at a time into a fixed buffer, trims it, and hands it to the
 * section or tuple parser, both of which edit the text in place. Names are stored in lower case
 * and values keep their case. Malformed lines are reported and skipped, while read and memory
 * errors end the load.
 */
#include "ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"

namespace {

// NUL counts as blank so that the scans over the whole line buffer pass over its zero filling.
bool is_blank(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte == 0 || (byte >= 9 && byte <= 13) || byte == ' ' || byte == 127;
}

void trim_left(char *text) {
    size_t start = 0;
    while (text[start] != 0 && is_blank(text[start])) {
        ++start;
    }
    if (start > 0) {
        std::memmove(text, text + start, std::strlen(text + start) + 1);
    }
}

void trim_right(char *text) {
    size_t length = std::strlen(text);
    while (length > 0 && is_blank(text[length - 1])) {
        text[--length] = 0;
    }
}

// Only ASCII letters change: names are matched byte by byte, never by locale.
void to_lower(char *text) {
    for (; *text != 0; ++text) {
        if (*text >= 'A' && *text <= 'Z') {
            *text = static_cast<char>(*text - 'A' + 'a');
        }
    }
}

void report(const char *family, const char *what, int error) {
    std::fprintf(stderr, "INI(%s) Unable to %s:error[%d]='%s'\n", family, what, error,
                 dos_strerror(error));
}

unsigned long line_count(const ini_line &line) {
    return line.line_number;
}

// The read leaves every byte after the line's end at 0, so a byte that is
// not blank after the first NUL is text the NUL would hide.
bool nul_hides_text(const ini_line &line) {
    // For k<NUL>=v the scan starts at index 1, passes the NUL as blank and stops at the '=' with
    // true.
    for (size_t i = std::strlen(line.text); i < INI_LINE_MAX; ++i) {
        if (!is_blank(line.text[i])) {
            return true;
        }
    }
    return false;
}

// The first byte that is not blank, looking past NUL bytes; 0 when none.
char first_visible(const ini_line &line) {
    for (size_t i = 0; i < INI_LINE_MAX; ++i) {
        if (!is_blank(line.text[i])) {
            return line.text[i];
        }
    }
    return 0;
}

} // namespace

void ini_tuple_free(void *tuple) {
    auto *t = static_cast<ini_tuple *>(tuple);
    if (t == nullptr) {
        return;
    }
    std::free(t->key);
    std::free(t->value);
    std::free(t);
}

void ini_section_free(void *section) {
    // Also used on half-built sections, so name must be null or allocated and keys must have been
    // through hash_init, which empties the table even when it fails.
    auto *s = static_cast<ini_section *>(section);
    if (s == nullptr) {
        return;
    }
    hash_free(&s->keys);
    std::free(s->name);
    std::free(s);
}

int ini_init(ini *config) {
    return hash_init(config, INI_SECTION_BUCKETS, ini_section_free);
}

void ini_free(ini *config) {
    hash_free(config);
}

// Names are compared exactly, so callers pass them in lower case. The text returned belongs to
// config and lasts until that key is set again or config is freed. A key whose value was taken
// away gives found 1 with a null result.
const char *ini_get(int *found, const ini *config, const char *section, const char *key) {
    auto *s = static_cast<ini_section *>(hash_find(found, config, section));
    if (*found == 0) {
        return nullptr;
    }
    auto *t = static_cast<ini_tuple *>(hash_find(found, &s->keys, key));
    return *found != 0 ? t->value : nullptr;
}

int ini_read_line(int *end_of_file, ini_line *line, int handle) {
    *end_of_file = 0;
    std::memset(line->text, 0, sizeof line->text);
    int count = 0;
    for (;;) {
        // Checked before each read, so the longest line accepted has INI_LINE_MAX - 1 bytes and
        // the zeroed buffer still ends it with a NUL. Carriage returns are dropped and do not
        // count.
        if (count == INI_LINE_MAX) {
            std::fprintf(stderr, "INI(READLINE) maximum line capacity reached line=%lu\n",
                         line_count(*line));
            return DOS_E2BIG;
        }
        char byte;
        int got = dos_read(handle, &byte, 1);
        if (got == 0) {
            *end_of_file = 1;
            break;
        }
        if (got < 0) {
            // Saved before the message is printed, since the output itself may change dos_errno.
            int error = dos_errno;
            std::fprintf(stderr, "INI(READLINE) read error line=%lu:error[%d]='%s'\n",
                         line_count(*line), error, dos_strerror(error));
            return error;
        }
        if (byte == '\r') {
            continue;
        }
        if (byte == '\n') {
            // Counted at the newline, so messages about a line already read number lines from 1.
            ++line->line_number;
            break;
        }
        line->text[count++] = byte;
    }
    return 0;
}

int ini_parse_section(ini_section **section, ini *config, char *line) {
    *section = nullptr;
    // Blanking the '[' lets trim_left remove it together with any spaces after it: "[ Menu ]"
    // becomes "Menu ]", then "Menu" once the bracket is cut, and is stored as "menu".
    line[0] = ' ';
    trim_left(line);
    char *close = std::strchr(line, ']');
    // The first ']' must be the last character, so the line has to arrive trimmed on the right.
    // For "[a]b" the result is 0 with a null section, which tells the caller the header is
    // malformed.
    bool ends_line = close != nullptr && close[1] == 0;
    if (close != nullptr) {
        *close = 0;
    }
    trim_right(line);
    if (!ends_line || line[0] == 0) {
        return 0;
    }
    to_lower(line);
    int found;
    // A header that appears again reopens its section, and later keys join the earlier ones.
    auto *known = static_cast<ini_section *>(hash_find(&found, config, line));
    if (found != 0) {
        *section = known;
        return 0;
    }

    auto *fresh = static_cast<ini_section *>(hash_allocate(sizeof(ini_section)));
    if (fresh == nullptr) {
        report("SECTION", "allocate section", DOS_ENOMEM);
        return DOS_ENOMEM;
    }
    fresh->name = nullptr;
    int error = hash_init(&fresh->keys, INI_KEY_BUCKETS, ini_tuple_free);
    if (error != 0) {
        report("SECTION", "allocate section", error);
        ini_section_free(fresh);
        return error;
    }
    fresh->name = hash_copy_text(line);
    if (fresh->name == nullptr) {
        report("SECTION", "allocate key", DOS_ENOMEM);
        ini_section_free(fresh);
        return DOS_ENOMEM;
    }
    // The table copies the name as its own key, so the section's name and the table's key are
    // freed separately. Once this succeeds the table owns fresh.
    error = hash_insert(config, fresh->name, fresh);
    if (error != 0) {
        report("SECTION", "insert hash", error);
        ini_section_free(fresh);
        return error;
    }
    *section = fresh;
    return 0;
}

int ini_parse_tuple(ini_tuple **tuple, ini_section *section, char *line) {
    *tuple = nullptr;
    // Only the first '=' splits the line: "a=b=c" gives key "a" and value "b=c". "k=" gives an
    // empty value, whereas a bare "k" leaves value_text null.
    char *value_text = std::strchr(line, '=');
    if (value_text != nullptr) {
        *value_text++ = 0;
        trim_left(value_text);
        trim_right(value_text);
    }
    trim_right(line);
    if (line[0] == 0) {
        return 0;
    }
    char *value = nullptr;
    if (value_text != nullptr) {
        value = hash_copy_text(value_text);
        if (value == nullptr) {
            report("TUPLE", "allocate value", DOS_ENOMEM);
            return DOS_ENOMEM;
        }
    }
    to_lower(line);
    int found;
    auto *known = static_cast<ini_tuple *>(hash_find(&found, &section->keys, line));
    if (found != 0) {
        // The last setting of a key wins. A bare name stores null here, which takes the earlier
        // value away but keeps the entry; tuple stays null because nothing was added.
        std::free(known->value);
        known->value = value;
        return 0;
    }
    if (value == nullptr) {
        return 0;
    }

    auto *fresh = static_cast<ini_tuple *>(hash_allocate(sizeof(ini_tuple)));
    if (fresh == nullptr) {
        report("TUPLE", "allocate tuple", DOS_ENOMEM);
        std::free(value);
        return DOS_ENOMEM;
    }
    fresh->value = value;
    fresh->key = hash_copy_text(line);
    // The value already belongs to fresh, so ini_tuple_free releases both.
    if (fresh->key == nullptr) {
        report("TUPLE", "allocate key", DOS_ENOMEM);
        ini_tuple_free(fresh);
        return DOS_ENOMEM;
    }
    int error = hash_insert(&section->keys, fresh->key, fresh);
    if (error != 0) {
        report("TUPLE", "insert hash", error);
        ini_tuple_free(fresh);
        return error;
    }
    *tuple = fresh;
    return 0;
}

namespace {

int parse_lines(ini *config, ini_line *line, int handle) {
    // Keys ahead of the first header go into this section. The name is copied into the line buffer
    // because the parser writes to its argument.
    std::strcpy(line->text, "[defaults]");
    ini_section *current;
    int error = ini_parse_section(&current, config, line->text);
    if (error != 0) {
        return error;
    }
    for (;;) {
        int end_of_file;
        error = ini_read_line(&end_of_file, line, handle);
        if (error != 0 || end_of_file != 0) {
            return error;
        }
        if (nul_hides_text(*line)) {
            // Read as text the line would end at its NUL and could say something
            // its visible text does not (k<NUL>=v would remove k's value), so it
            // is discarded; comments stay comments.
            char first = first_visible(*line);
            if (first == ';' || first == '#') {
                continue;
            }
            std::fprintf(stderr, "INI(LOAD) NUL byte in line, discarding line=%lu\n",
                         line_count(*line));
            if (first == '[') {
                current = nullptr; // the section the header names is unknown
            }
            continue;
        }
        char *text = line->text;
        trim_left(text);
        trim_right(text);
        if (text[0] == 0 || text[0] == ';' || text[0] == '#') {
            continue;
        }
        // A malformed header sets current to null, so the lines below it are discarded until a
        // valid header instead of landing in the previous section.
        if (text[0] == '[') {
            error = ini_parse_section(&current, config, text);
            if (error != 0) {
                return error;
            }
            if (current == nullptr) {
                std::fprintf(stderr, "INI(LOAD) malformed section, discarding line=%lu\n",
                             line_count(*line));
            }
        } else if (current == nullptr) {
            std::fprintf(stderr, "INI(LOAD) section not found, discarding line=%lu\n",
                         line_count(*line));
        } else {
            ini_tuple *tuple;
            error = ini_parse_tuple(&tuple, current, text);
            if (error != 0) {
                return error;
            }
        }
    }
}

} // namespace

int ini_load(ini *config, const char *path) {
    int handle = dos_open(path, DOS_O_RDONLY);
    if (handle < 0) {
        int error = dos_errno;
        std::fprintf(stderr, "INI(LOAD) Unable to open '%s':error[%d]='%s'\n", path, error,
                     dos_strerror(error));
        return error;
    }
    auto *line = static_cast<ini_line *>(hash_allocate(sizeof(ini_line)));
    if (line == nullptr) {
        dos_close(handle);
        return DOS_ENOMEM;
    }
    std::memset(line, 0, sizeof *line);
    // After an error, entries read earlier remain in config; the caller decides whether to use
    // them and still has to free it.
    int error = parse_lines(config, line, handle);
    std::free(line);
    dos_close(handle);
    return error;
}
