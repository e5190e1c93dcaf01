// Code page 437, the PC's character set, as Unicode: how a video memory cell
// is shown on a terminal or read back by a test. Bytes 0 and 32 are blanks;
// the control bytes show their glyphs (so a file name full of escape
// characters shows as glyphs, never as terminal commands).
#pragma once

#include <cstdint>
#include <string>

char32_t cp437_to_unicode(uint8_t byte);

// The byte whose glyph is a Unicode character: printable ASCII as itself,
// the others through the glyph table (U+263A is 01h, U+00FC is 81h);
// false when code page 437 has no such glyph.
bool cp437_from_unicode(char32_t code, uint8_t &byte);

// A character beyond ASCII as a letter of text or a typed key: the byte
// from 80h up whose glyph it is. The glyphs of the control bytes and of
// 7Fh stand for those bytes, which are no letters (U+263A is none here).
bool cp437_extended_from_unicode(char32_t code, uint8_t &byte);

// The UTF-8 form of one byte's glyph (one to three bytes, never a control).
std::string cp437_to_utf8(uint8_t byte);

// Append the UTF-8 form of a run of bytes.
void cp437_append_utf8(std::string &out, const uint8_t *bytes, int count);

// The character set the user's locale names: the codeset of LC_ALL,
// LC_CTYPE or LANG (the first one set), as spelt there ("ISO-8859-1").
// Empty when it names none or UTF-8, and the host's text is then UTF-8:
// LANG may well be a message catalog language ("de"), which names none.
std::string host_charset();

// Does a character set's name, as a locale or iconv spells it ("UTF-8",
// "utf8"), name UTF-8? An empty name does too.
bool is_utf8_charset(const std::string &name);

// Append console text in the host's character set: bytes below 80h as they
// are (the console's control characters keep their meaning), the others as
// their glyphs in UTF-8, or in the locale's own character set where it
// names another one ("?" for a glyph that set lacks).
void cp437_append_host_text(std::string &out, const uint8_t *bytes, int count);

// What the bytes 80h-FFh typed on a terminal in a single-byte character set
// (ISO-8859-1, KOI8-R) stand for in code page 437: table[b - 80h] is the
// code page byte, 0 where it has none. False when iconv does not know the
// set.
bool cp437_single_byte_input(const std::string &charset, uint8_t (&table)[128]);
