// The message catalog: every text the shell shows is looked up by a set and
// a message number together with a built-in default. One catalog file,
// chosen by LANG and NLSPATH, is read into static storage at start-up and
// kept for the life of the program; without one every lookup yields its
// default.
//
// Catalog file: plain text of less than 8191 bytes, one message per line as
// set "." number ":" text ("6.3:Paste"), lines ending in a line feed (a
// carriage return before it is dropped), text after the last line feed
// ignored. Texts take the escapes \\ \a \b \f \n \r \t \v, \xHH and \OOO;
// a backslash that starts none of them stays as it is.
#pragma once

#include <cstdint>

enum : int16_t {
    CATALOG_ENTRIES = 128,
    CATALOG_BUFFER_SIZE = 8192, // one more than the largest file read
    CATALOG_PATH_SIZE = 128,
};

struct catalog_entry {
    uint8_t set;
    uint8_t number;
    const char *text; // inside the text buffer; null marks the end of the table
};

// Find and load the catalog "name" for LANG's language along NLSPATH,
// trying element\ll\name, then element\name.ll for each element. 1 when a
// catalog was loaded; -1 when none was found, LANG or NLSPATH is unusable
// or a catalog is open already; 0 when a candidate path would not fit.
int16_t catalog_open(const char *name);

// The catalog's text for (set, number), else default_text. The text stays
// valid for the life of the program; callers may keep the pointer.
const char *catalog_get(int16_t set, int16_t number, const char *default_text);

// Allow a later catalog_open; the table is kept, so texts handed out stay.
void catalog_close();

// Read and parse one catalog file: 1 when it was read, else 0.
int16_t catalog_load(const char *path);

// The value of exactly length characters in base (digits 0-9, then letters
// in either case), accumulated in 16 bits; -1 on a character that is no
// digit of the base. A length of 0 gives 0.
int16_t catalog_parse_number(const char *text, int16_t base, int16_t length);

// Process the escapes of a text in place and return it (null stays null).
char *catalog_unescape(char *text);
