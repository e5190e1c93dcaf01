// Code page 437, the PC's character set, as Unicode: how a video memory cell
// is shown on a terminal or read back by a test. Bytes 0 and 32 are blanks;
// the control bytes show their glyphs (so a file name full of escape
// characters shows as glyphs, never as terminal commands).
#pragma once

#include <cstdint>
#include <string>

char32_t cp437_to_unicode(uint8_t byte);

// The UTF-8 form of one byte's glyph (one to three bytes, never a control).
std::string cp437_to_utf8(uint8_t byte);

// Append the UTF-8 form of a run of bytes.
void cp437_append_utf8(std::string &out, const uint8_t *bytes, int count);
