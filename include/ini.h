// The configuration reader: parses an INI-style text file into sections of
// keys with text values. Section names and keys are stored in lower case and
// looked up exactly; values keep their case. Every problem met while loading
// is written as one diagnostic line to the standard error stream.
#pragma once

#include <cstdint>

#include "hash.h"

enum : uint16_t {
    INI_SECTION_BUCKETS = 100,
    INI_KEY_BUCKETS = 50,
};
enum : int {
    INI_LINE_MAX = 4096, // a line must be shorter than this
};

// Section name -> ini_section; its destroy is ini_section_free.
using ini = hash_table;

struct ini_section {
    char *name;      // lower case
    hash_table keys; // key -> ini_tuple; its destroy is ini_tuple_free
};

struct ini_tuple {
    char *key;   // lower case
    char *value; // case kept; null for a key whose value was removed
};

// The line being read and the number of line feeds read so far.
struct ini_line {
    char text[INI_LINE_MAX + 1];
    uint16_t line_number;
};

int ini_init(ini *config); // 0, or the hash_init error

// 0, or the error number of the first hard error; whatever was parsed before
// it stays in config. A line in which a NUL byte stands before visible text
// is discarded with a diagnostic (a header among them names no section), so
// a NUL never changes what the visible text says.
int ini_load(ini *config, const char *path);

// The value of key in section (null for a key without value) with found set
// to 1; null with found 0 when either is missing. Names are given in lower case.
const char *ini_get(int *found, const ini *config, const char *section, const char *key);

void ini_free(ini *config);

// One line, byte by byte through the low-level read, carriage returns
// dropped. 0 (end_of_file set when the file ended before a line feed), 2 for
// a line of INI_LINE_MAX characters or more, or the read's error number.
int ini_read_line(int *end_of_file, ini_line *line, int handle);

// A trimmed line starting with "[": the named section, found or created, in
// *section; null there for a malformed header. 0 or an error number.
int ini_parse_section(ini_section **section, ini *config, char *line);

// A trimmed key line stored into section; *tuple is the new tuple when one
// was created. 0 or an error number.
int ini_parse_tuple(ini_tuple **tuple, ini_section *section, char *line);

void ini_section_free(void *section);
void ini_tuple_free(void *tuple);
