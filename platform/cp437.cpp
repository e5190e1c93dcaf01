/*
 * Translates between code page 437 bytes and Unicode, UTF-8 or the locale's own character set. One
 * table indexed by byte gives the glyph; its part beyond printable ASCII, sorted by glyph at
 * start-up, gives the byte back through a binary search. Host text goes from byte to glyph to
 * UTF-8 and, where the locale names another set, on through iconv. Terminal input runs the other
 * way, through iconv to UTF-32 and then the sorted table. Each iconv descriptor lives within one
 * call.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include <iconv.h>

namespace {

// clang-format off
const char16_t glyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

struct glyph_byte {
    char16_t glyph;
    uint8_t byte;
};

// The glyphs beyond printable ASCII in Unicode order, for a binary search:
// the bytes 01h-1Fh and 7Fh-FFh (byte 0 is a blank, as 20h is).
using glyph_index = std::array<glyph_byte, 31 + 129>;

glyph_index make_glyph_index() {
    glyph_index index{};
    size_t n = 0;
    for (int b = 1; b < 256; ++b) {
        // This test passes 31 + 129 = 160 bytes, exactly the size of the array. Widening the range
        // without the array would write past its end.
        if (b < 0x20 || b >= 0x7F) {
            index[n++] = {glyphs[b], static_cast<uint8_t>(b)};
        }
    }
    std::sort(index.begin(), index.end(),
              [](const glyph_byte &a, const glyph_byte &b) { return a.glyph < b.glyph; });
    return index;
}

const glyph_index by_glyph = make_glyph_index();

} // namespace

// Leaves byte alone when it fails. Control codes and U+007F fail too: the lowest glyph in the
// index is U+00A0, so the search stops there without a match.
bool cp437_from_unicode(char32_t code, uint8_t &byte) {
    if (code >= 0x20 && code < 0x7F) {
        byte = static_cast<uint8_t>(code);
        return true;
    }
    if (code > 0xFFFF) {
        return false;
    }
    auto found = std::lower_bound(
        by_glyph.begin(), by_glyph.end(), code,
        [](const glyph_byte &entry, char32_t wanted) { return entry.glyph < wanted; });
    // lower_bound gives the first glyph not below the code, which may be a different one: U+00A4
    // lands on U+00A5 (9Dh) and must be refused.
    if (found == by_glyph.end() || found->glyph != code) {
        return false;
    }
    byte = found->byte;
    return true;
}

// byte may be overwritten even when the result is false: U+00A7 is found as 15h, stored, and only
// then turned down for lying below 80h.
bool cp437_extended_from_unicode(char32_t code, uint8_t &byte) {
    return code >= 0x80 && cp437_from_unicode(code, byte) && byte >= 0x80;
}

char32_t cp437_to_unicode(uint8_t byte) {
    return glyphs[byte];
}

std::string cp437_to_utf8(uint8_t byte) {
    std::string out;
    cp437_append_utf8(out, &byte, 1);
    return out;
}

// Glyphs are 16-bit, so three bytes are the longest form: 81h is U+00FC and gives C3 BC, DBh is
// U+2588 and gives E2 96 88.
void cp437_append_utf8(std::string &out, const uint8_t *bytes, int count) {
    for (int i = 0; i < count; ++i) {
        char32_t c = glyphs[bytes[i]];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string host_charset() {
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        if (value == nullptr || *value == 0) {
            continue;
        }
        const char *dot = std::strchr(value, '.');
        // The first variable that is set decides even without a codeset: LC_ALL=C gives an empty
        // result whatever LANG says.
        if (dot == nullptr) {
            return "";
        }
        // A modifier after the codeset is cut off: "de_DE.ISO-8859-15@euro" gives "ISO-8859-15".
        std::string charset(dot + 1, std::strcspn(dot + 1, "@"));
        return is_utf8_charset(charset) ? "" : charset;
    }
    return "";
}

bool is_utf8_charset(const std::string &name) {
    std::string folded;
    for (char c : name) {
        if (c != '-' && c != '_') {
            // Setting bit 20h turns capitals into small letters and leaves digits as they are,
            // since they already carry it.
            folded += static_cast<char>(c | 0x20);
        }
    }
    return folded.empty() || folded == "utf8";
}

namespace {

// One glyph from UTF-8 into another character set; "?" when it has none.
void append_converted(std::string &out, iconv_t converter, const std::string &glyph) {
    char converted[16];
    char *in = const_cast<char *>(glyph.data());
    size_t in_left = glyph.size();
    char *to = converted;
    size_t to_left = sizeof converted;
    // The descriptor is tested first, so iconv is never called with a failed one. A call that
    // succeeds but writes nothing also yields "?".
    if (converter == reinterpret_cast<iconv_t>(-1) ||
        iconv(converter, &in, &in_left, &to, &to_left) == static_cast<size_t>(-1) ||
        to == converted) {
        out += '?';
    } else {
        out.append(converted, static_cast<size_t>(to - converted));
    }
}

} // namespace

void cp437_append_host_text(std::string &out, const uint8_t *bytes, int count) {
    const std::string charset = host_charset();
    iconv_t converter = reinterpret_cast<iconv_t>(-1);
    bool opened = false;
    for (int i = 0; i < count; ++i) {
        if (bytes[i] < 0x80) {
            out += static_cast<char>(bytes[i]);
        } else if (charset.empty()) {
            cp437_append_utf8(out, bytes + i, 1);
        } else {
            // Opened at the first byte that needs it, so plain ASCII costs no iconv_open. The
            // separate flag keeps a failed open from being tried again for every byte; each such
            // byte then becomes "?".
            if (!opened) {
                converter = iconv_open(charset.c_str(), "UTF-8");
                opened = true;
            }
            append_converted(out, converter, cp437_to_utf8(bytes[i]));
        }
    }
    if (converter != reinterpret_cast<iconv_t>(-1)) {
        iconv_close(converter);
    }
}

// The table is written only once iconv has accepted the set; on false it keeps its old contents.
bool cp437_single_byte_input(const std::string &charset, uint8_t (&table)[128]) {
    iconv_t converter = iconv_open("UTF-32LE", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    for (int b = 0x80; b <= 0xFF; ++b) {
        char byte = static_cast<char>(b);
        uint8_t code[4] = {};
        char *in = &byte;
        size_t in_left = 1;
        char *out = reinterpret_cast<char *>(code);
        size_t out_left = sizeof code;
        // Back to the initial state, so that a byte that failed or shifted the state cannot affect
        // the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        uint8_t dos = 0;
        // A full buffer means the byte made one whole UTF-32 character; the lead byte of a
        // multibyte set fails here and gets 0.
        bool converted =
            iconv(converter, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1) &&
            out_left == 0;
        char32_t unicode =
            static_cast<char32_t>(code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24);
        // The reset matters because the lookup may have left a control byte in dos. From
        // ISO-8859-1, FCh becomes 81h, while A7h finds 15h and is stored as 0.
        if (!converted || !cp437_extended_from_unicode(unicode, dos)) {
            dos = 0;
        }
        table[b - 0x80] = dos;
    }
    iconv_close(converter);
    return true;
}
