// Terminal input decoding, from tables of byte sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/input_parser.h"

namespace {

// Events as text: a key as "AA/SS" (hex ascii and scan), a mouse report as
// "mX,Y:B" (cell and buttons held), a wheel notch as "wX,Y:+1" or "wX,Y:-1",
// separated by spaces.
std::string drain(input_parser &parser) {
    std::string out;
    input_event e{};
    // Reading takes the events out of the queue, so a second call on the same parser shows just
    // what has come in since the first.
    while (parser.next(e)) {
        char text[32];
        if (e.kind == input_kind::key) {
            std::snprintf(text, sizeof text, "%02X/%02X", e.key.ascii, e.key.scan);
        } else if (e.kind == input_kind::wheel) {
            std::snprintf(text, sizeof text, "w%d,%d:%+d", e.column, e.row, e.notches);
        } else {
            std::snprintf(text, sizeof text, "m%d,%d:%d", e.column, e.row, e.buttons);
        }
        // The separator goes in front of an event and not after it, so the text has no trailing
        // space and a parser with no events gives "", which is what the tables expect for dropped
        // input.
        out += out.empty() ? "" : " ";
        out += text;
    }
    return out;
}

// The pointer borrows the string's storage. Where a literal is passed, a temporary string is built
// that lives until the end of the full expression, long enough for the feed() call it is written
// in but not for keeping the pointer.
const uint8_t *bytes_of(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

// Decode in one piece, then again one byte at a time: the result must not
// depend on how the bytes arrive. A timeout follows when asked.
void expect_decodes(const std::string &input, const std::string &expected, bool timeout) {
    input_parser whole;
    whole.feed(bytes_of(input), input.size());
    if (timeout) {
        whole.timeout();
    }
    EXPECT_EQ(drain(whole), expected) << "input: " << testing::PrintToString(input);
    // Without a timeout the parser may rightly still be waiting for more bytes, so this is checked
    // just for the tables that end in one.
    EXPECT_FALSE(whole.waiting() && timeout);

    input_parser piecewise;
    for (char c : input) {
        piecewise.feed(static_cast<uint8_t>(c));
    }
    // The timeout comes after the last byte and never between two bytes. Calling it inside the
    // loop would cut sequences apart: Esc, [ and A would no longer be read together as the Up
    // arrow.
    if (timeout) {
        piecewise.timeout();
    }
    EXPECT_EQ(drain(piecewise), expected) << "byte by byte: " << testing::PrintToString(input);
}

// The input is a std::string because some rows hold a zero byte or are joined from pieces. The
// expected text is in the notation of drain(), and "" means that the bytes must produce no event
// at all.
struct decode_case {
    const char *what;
    std::string input;
    const char *expected;
};

// The checks sit in a shared helper, so the trace is what tells which row failed. They are EXPECT
// checks, so the rows after a failing one still run.
void run_table(const std::vector<decode_case> &cases, bool timeout) {
    for (const decode_case &c : cases) {
        SCOPED_TRACE(c.what);
        expect_decodes(c.input, c.expected, timeout);
    }
}

// Builds an X10 mouse report from zero-based cells. The wire counts cells from 1 and adds 32 to
// each value, hence 33 here: x10(0, 12, 3) sends the bytes 20, 2D and 24 after the prefix and must
// come back as "m12,3:1". A column above 94 gives a byte above 7F.
std::string x10(int code, int column, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(33 + column) +
           static_cast<char>(33 + row);
}

// The scan code names the physical key, so "a", "A" and Ctrl+A share 1E and differ in the ascii
// half. Both bytes that terminals send for Backspace must end up as 08/0E. The Ctrl+Space row
// gives its length because a string built from the bare literal would stop at the zero byte and be
// empty.
TEST(input_parser, printable_and_control_keys_give_their_pc_pairs) {
    run_table(
        {
            {"letter", "a", "61/1E"},
            {"capital", "A", "41/1E"},
            {"digit", "1", "31/02"},
            {"shifted digit", "!", "21/02"},
            {"space", " ", "20/39"},
            {"punctuation", "=/\\~", "3D/0D 2F/35 5C/2B 7E/29"},
            {"Enter", "\r", "0D/1C"},
            {"Tab", "\t", "09/0F"},
            {"Backspace as DEL", "\x7f", "08/0E"},
            {"Backspace as BS", "\x08", "08/0E"},
            {"Ctrl+A", "\x01", "01/1E"},
            {"Ctrl+C", "\x03", "03/2E"},
            {"Ctrl+Z", "\x1a", "1A/2C"},
            {"Ctrl+Space", std::string("\0", 1), "00/03"},
            {"a word", "Dir", "44/20 69/17 72/13"},
        },
        false);
}

// Keys without a character have 00 as their ascii half, so the scan code alone tells them apart.
// Terminals disagree on the bytes, and the rows pin the different spellings of one key to one
// pair: Home is 00/47 from Esc [ H, Esc O H, Esc [ 1 ~ and Esc [ 7 ~. In the Linux console form
// the second [ must not be taken for the end of the sequence, or the letter after it would be
// typed.
TEST(input_parser, cursor_editing_and_function_keys) {
    run_table(
        {
            {"Shift+Tab", "\x1b[Z", "00/0F"},
            {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "00/48 00/50 00/4D 00/4B"},
            {"application arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "00/48 00/50 00/4D 00/4B"},
            {"Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", "00/47 00/4F 00/47 00/4F"},
            {"Home End by number", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "00/47 00/4F 00/47 00/4F"},
            {"Insert Delete", "\x1b[2~\x1b[3~", "00/52 00/53"},
            {"PgUp PgDn", "\x1b[5~\x1b[6~", "00/49 00/51"},
            {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "00/3B 00/3C 00/3D 00/3E"},
            {"F1-F5 numbered", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
             "00/3B 00/3C 00/3D 00/3E 00/3F"},
            {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "00/40 00/41 00/42 00/43 00/44"},
            {"F11 F12", "\x1b[23~\x1b[24~", "00/85 00/86"},
            {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
             "00/3B 00/3C 00/3D 00/3E 00/3F"},
            {"keypad Enter and digits", "\x1bOM\x1bOk\x1bOp", "0D/1C 2B/0D 30/0B"},
        },
        false);
}

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. In Esc [ 1;5A
// the 5 is 1 + 4, so it is Ctrl+Up, 00/8D. Shift leaves the arrows and Insert at their plain codes
// but moves F1 from 3B to 54. The rxvt rows carry the modifier in the last byte instead. Literals
// are split before letters such as "f" because a hex escape would otherwise swallow them as
// further digits.
TEST(input_parser, modified_keys) {
    run_table(
        {
            {"Shift+Up", "\x1b[1;2A", "00/48"},
            {"Ctrl+Up", "\x1b[1;5A", "00/8D"},
            {"Alt+Up", "\x1b[1;3A", "00/98"},
            {"Ctrl+Left Ctrl+Right", "\x1b[1;5D\x1b[1;5C", "00/73 00/74"},
            {"Ctrl+Home Ctrl+End", "\x1b[1;5H\x1b[1;5F", "00/77 00/75"},
            {"Shift+F1 Ctrl+F1 Alt+F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", "00/54 00/5E 00/68"},
            {"Shift+F5", "\x1b[15;2~", "00/58"},
            {"Alt+F4", "\x1b[1;3S", "00/6B"},
            {"Ctrl+F12", "\x1b[24;5~", "00/8A"},
            {"Ctrl+Delete Ctrl+PgUp", "\x1b[3;5~\x1b[5;5~", "00/93 00/84"},
            {"meta counts as Alt", "\x1b[1;9B", "00/A0"},
            {"old xterm Shift+F1", "\x1bO2P", "00/54"},
            {"rxvt Shift+Insert", "\x1b[2$", "00/52"},
            {"rxvt Ctrl+F1", "\x1b[11^", "00/5E"},
            {"rxvt Shift+Up Ctrl+Left", "\x1b[a\x1bOd", "00/48 00/73"},
            {"Alt+letter",
             "\x1bx\x1bX\x1b"
             "f",
             "00/2D 00/2D 00/21"},
            {"Alt+digit",
             "\x1b"
             "1\x1b"
             "0",
             "00/78 00/81"},
            {"Alt+= Alt+-", "\x1b=\x1b-", "00/83 00/82"},
            {"Alt+Backspace Alt+Enter", "\x1b\x7f\x1b\r", "00/0E 00/1C"},
            {"Esc before Esc", "\x1b\x1b[A", "1B/01 00/48"},
        },
        false);
}

// Esc is both a key and the first byte of longer sequences, so the parser holds it back until
// another byte or the timeout decides.
TEST(input_parser, lone_esc_and_alt_prefix_are_told_apart_by_the_timeout) {
    input_parser parser;
    parser.feed(0x1B);
    EXPECT_TRUE(parser.waiting());
    EXPECT_EQ(drain(parser), "");
    parser.timeout();
    EXPECT_FALSE(parser.waiting());
    EXPECT_EQ(drain(parser), "1B/01");

    // What the timeout does depends on how far the sequence got. Esc [ alone is still a possible
    // Alt+[ and becomes 00/1A, but once a parameter has followed, as in Esc [ 1 ; , no key fits
    // and the bytes vanish. With two Esc bytes the second settles the first, and the timeout
    // releases the second.
    run_table(
        {
            {"Esc", "\x1b", "1B/01"},
            {"Esc Esc", "\x1b\x1b", "1B/01 1B/01"},
            {"Alt+[", "\x1b[", "00/1A"},
            {"Alt+O", "\x1bO", "00/18"},
            {"a cut-off sequence is dropped", "\x1b[1;", ""},
            {"a cut-off mouse report is dropped", "\x1b[M !", ""},
            {"a cut-off character is dropped", "\xe2\x96", ""},
        },
        true);
}

// These characters have no PC key of their own, so the scan half is 00 and the ascii half is the
// code page 437 byte. The smiling face is byte 01 there, which would look like Ctrl+A, so it gives
// nothing. After a broken lead byte the byte that broke it is decoded afresh: C3 then "a" still
// types the a. E0 81 A9 spells "i" (69) in three bytes instead of one and is refused.
TEST(input_parser, text_beyond_ascii_becomes_code_page_437) {
    run_table(
        {
            {"e acute", "\xc3\xa9", "82/00"},
            {"u umlaut, sharp s", "\xc3\xbc\xc3\x9f", "81/00 E1/00"},
            {"a word with a capital umlaut",
             "\xc3\x9c"
             "ber",
             "9A/00 62/30 65/12 72/13"},
            {"no-break space, the last byte", "\xc2\xa0", "FF/00"},
            {"a glyph of a control byte is not typed", "\xe2\x98\xba", ""},
            {"Cyrillic and emoji have none",
             "\xd0\x96\xf0\x9f\x98\x80"
             "a",
             "61/1E"},
            {"light shade", "\xe2\x96\x91", "B0/00"},
            {"no such glyph: euro", "\xe2\x82\xac", ""},
            {"stray bytes",
             "\xff\x80"
             "a",
             "61/1E"},
            {"broken character keeps what broke it",
             "\xc3"
             "a",
             "61/1E"},
            {"overlong form", "\xe0\x81\xa9", ""},
        },
        false);
}

// A terminal in ISO-8859-1 or KOI8-R sends one byte per letter.
TEST(input_parser, text_in_a_single_byte_set_becomes_code_page_437) {
    struct {
        const char *set;
        std::string typed, keys;
    } cases[] = {
        {"ISO-8859-1",
         "\xdc"
         "ber \xe9\xa4",
         "9A/00 62/30 65/12 72/13 20/39 82/00"},
        {"KOI8-R", "\xc1\x80\xa0", "C4/00 CD/00"}, // Cyrillic a has none; box lines do
    };
    for (const auto &c : cases) {
        // The table has 128 entries, enough for the bytes from 80 to FF; ASCII letters in the same
        // text keep their usual pairs, as "ber" shows. It is declared before the parser that is
        // given its address, so it outlives that parser.
        uint8_t table[128];
        ASSERT_TRUE(cp437_single_byte_input(c.set, table)) << c.set;
        input_parser parser;
        parser.use_single_byte_set(&table);
        parser.feed(bytes_of(c.typed), c.typed.size());
        EXPECT_EQ(drain(parser), c.keys) << c.set;
        // A null pointer switches back to UTF-8. C3 BC must then be one letter, where a
        // single-byte set would read two.
        parser.use_single_byte_set(nullptr);
        parser.feed(bytes_of("\xc3\xbc"), 2);
        EXPECT_EQ(drain(parser), "81/00") << "UTF-8 again";
    }
    uint8_t table[128];
    EXPECT_FALSE(cp437_single_byte_input("NO-SUCH-SET", table));
}

// In the button code 0 is left, 1 middle and 2 right; 32 marks motion and 64 the wheel, while 16
// is a modifier bit to be ignored, so 80 is still a notch up. The events carry a mask instead:
// left 1, right 2, middle 4. The parser keeps that mask between reports, which is why right and
// then middle give 2 and then 6. A final M presses and a final m releases, and the cells go from
// one-based to zero-based.
TEST(input_parser, sgr_mouse_reports) {
    run_table(
        {
            {"left press and release", "\x1b[<0;13;4M\x1b[<0;13;4m", "m12,3:1 m12,3:0"},
            {"motion without buttons", "\x1b[<35;20;5M", "m19,4:0"},
            {"drag", "\x1b[<0;1;1M\x1b[<32;21;5M\x1b[<0;21;5m", "m0,0:1 m20,4:1 m20,4:0"},
            {"right and middle", "\x1b[<2;1;1M\x1b[<1;2;1M", "m0,0:2 m1,0:6"},
            {"two buttons, one released", "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m",
             "m0,0:1 m0,0:3 m0,0:2"},
            {"beyond 95 columns", "\x1b[<0;200;60M", "m199,59:1"},
            {"beyond 223 columns", "\x1b[<35;300;2M", "m299,1:0"},
            {"wheel up and down, one notch each", "\x1b[<64;10;3M\x1b[<65;10;4M",
             "w9,2:-1 w9,3:+1"},
            {"wheel with a modifier held", "\x1b[<80;2;2M", "w1,1:-1"},
            {"wheel keeps the buttons held", "\x1b[<0;1;1M\x1b[<65;1;1M\x1b[<0;1;1m",
             "m0,0:1 w0,0:+1 m0,0:0"},
            {"sideways wheel, wheel releases and wheel motion are dropped",
             "\x1b[<66;1;1M\x1b[<67;1;1M\x1b[<64;1;1m\x1b[<96;1;1M"
             "a",
             "61/1E"},
            {"extra buttons are dropped", "\x1b[<128;1;1M\x1b[<129;1;1m", ""},
            {"modifier bits do not matter", "\x1b[<16;3;3M", "m2,2:1"},
        },
        false);
}

// An X10 release has code 3 and does not say which button went up, so the mask drops to 0. The
// three bytes after the prefix are taken as they are, even 1B or a byte above 7F. In the Esc row
// the column byte is 1B, which lies below the first cell and gives column 0; the "a" behind it
// shows that no new sequence was started.
TEST(input_parser, x10_mouse_reports) {
    run_table(
        {
            {"left press and release", x10(0, 12, 3) + x10(3, 12, 3), "m12,3:1 m12,3:0"},
            {"right press", x10(2, 0, 0), "m0,0:2"},
            {"drag", x10(0, 1, 1) + x10(32, 2, 1), "m1,1:1 m2,1:1"},
            {"motion without buttons", x10(35, 5, 6), "m5,6:0"},
            {"beyond 95 columns", x10(0, 150, 40), "m150,40:1"},
            {"an Esc byte as a coordinate", x10(0, 0x1B - 33, 2) + "a", "m0,2:1 61/1E"},
            {"wheel", x10(64, 1, 1) + x10(65, 2, 1) + "a", "w1,1:-1 w2,1:+1 61/1E"},
        },
        false);
}

// The key behind a sequence proves where the parser stopped skipping. A control byte or Esc inside
// a sequence ends it and is itself decoded, so Esc [ 12 followed by 01 leaves Ctrl+A. The
// over-long row has 100 digits, and skipping must go on to its final A, or the rest would be typed
// as text.
TEST(input_parser, sequences_that_mean_nothing_are_dropped_without_losing_what_follows) {
    run_table(
        {
            {"unknown number", "\x1b[99~a", "61/1E"},
            {"device attributes answer",
             "\x1b[?1;2c"
             "b",
             "62/30"},
            {"focus report",
             "\x1b[I\x1b[O"
             "c",
             "63/2E"},
            {"intermediate byte",
             "\x1b[1 q"
             "d",
             "64/20"},
            {"broken off by a control byte", "\x1b[12\x01", "01/1E"},
            {"broken off by Esc", "\x1b[1;\x1b[A", "00/48"},
            {"Esc [ then a control byte", "\x1b[\x01", "00/1A 01/1E"},
            {"unknown SS3",
             "\x1bOz"
             "e",
             "65/12"},
            {"over-long sequence is skipped whole", "\x1b[" + std::string(100, '1') + ";2A" + "f",
             "66/21"},
            {"SGR mouse without coordinates",
             "\x1b[<0M"
             "g",
             "67/22"},
        },
        false);
}

TEST(input_parser, terminal_strings_are_dropped_whole) {
    const std::string st = "\x1b\\";
    run_table(
        {
            {"title ended by BEL",
             "\x1b]2;HIJACK\x07"
             "a",
             "61/1E"},
            {"title ended by ST", "\x1b]0;t\xc3\xa9tle" + st + "b", "62/30"},
            {"colour reply", "\x1b]11;rgb:0000/0000/0000" + st + "c", "63/2E"},
            {"DCS", "\x1bP1$r0m" + st + "d", "64/20"},
            {"APC", "\x1b_Gi=1;OK" + st + "e", "65/12"},
            {"PM", "\x1b^private" + st + "f", "66/21"},
            {"SOS", "\x1bXstart of string" + st + "g", "67/22"},
            {"control bytes in a string", "\x1b]2;a\r\t\x7f\x01" + st + "h", "68/23"},
            {"empty strings", "\x1b]\x07\x1bP" + st + "i", "69/17"},
            {"cancelled by CAN and SUB", "\x1b]2;x\x18j\x1bPy\x1ak", "6A/24 6B/25"},
            {"broken off by a key sequence", "\x1b]2;title\x1b[Bl", "00/50 6C/26"},
            {"two strings in a row", "\x1b]1;a\x07\x1b]2;b" + st + "m", "6D/32"},
            {"a long string", "\x1b]52;c;" + std::string(5000, 'Q') + "\x07n", "6E/31"},
        },
        false);
    // The byte that opens a string is also an Alt key: Alt + that key when the
    // input goes quiet after it, or when Esc follows at once.
    run_table(
        {
            {"Alt+]", "\x1b]", "00/1B"},
            {"Alt+P", "\x1bP", "00/19"},
            {"Alt+X", "\x1bX", "00/2D"},
            {"Alt+X then Alt+F",
             "\x1bX\x1b"
             "f",
             "00/2D 00/21"},
            {"Alt+P then Esc", "\x1bP\x1b", "00/19 1B/01"},
            {"an open string ends when the input goes quiet", "\x1b]2;no end", ""},
        },
        true);
}

TEST(input_parser, an_open_string_keeps_nothing_and_quiet_input_ends_it) {
    input_parser parser;
    parser.feed(bytes_of("\x1b]2;"), 4);
    // A megabyte of payload, fed while the string is open, must leave no event ready and must not
    // end the string by its length; the timeout does that, and the next "a" is a key again.
    std::string payload(1 << 20, 'Z');
    parser.feed(bytes_of(payload), payload.size());
    EXPECT_TRUE(parser.waiting());
    EXPECT_EQ(parser.ready(), 0u);
    parser.timeout();
    EXPECT_FALSE(parser.waiting());
    parser.feed(bytes_of("a"), 1);
    EXPECT_EQ(drain(parser), "61/1E");
}

// Esc [ 1;2R can mean Shift+F3 or a cursor at row 1, column 2. By default it is read as the key
// when the row is 1 and the second number is a possible modifier. 1 means no modifier and 17 is
// beyond 1 + 15, so both make it a report, as does a row other than 1.
TEST(input_parser, cursor_position_reports_are_not_keys) {
    run_table(
        {
            {"report", "\x1b[12;40Ra", "61/1E"},
            {"report at the top left", "\x1b[1;1R", ""},
            {"report beyond the modifiers", "\x1b[1;17R\x1b[2;5R", ""},
            {"DEC form", "\x1b[?12;40;1R", ""},
            {"Shift+F3", "\x1b[1;2R", "00/56"},
            {"Ctrl+F3 Alt+F3", "\x1b[1;5R\x1b[1;3R", "00/60 00/6A"},
            {"F3", "\x1b[R\x1bOR", "00/3D 00/3D"},
        },
        false);
    // After a command, when a report may be on its way, the top row's
    // reports are reports too; F3 alone stays a key.
    for (const char *report : {"\x1b[1;2R", "\x1b[1;5R", "\x1b[1;16R", "\x1b[7;1R"}) {
        input_parser parser;
        // With reports expected, the same bytes give nothing. F3 sent as Esc O R has no numbers to
        // confuse it with a report and must still arrive.
        parser.expect_reports(true);
        parser.feed(bytes_of(report), std::strlen(report));
        parser.feed(bytes_of("\x1bOR"), 3);
        EXPECT_EQ(drain(parser), "00/3D") << testing::PrintToString(report);
    }
}

TEST(input_parser, reset_forgets_held_bytes_events_and_buttons) {
    input_parser parser;
    // The 12 bytes leave three kinds of state behind: the right button held, two events not yet
    // read, and an unfinished Esc [.
    parser.feed(bytes_of("\x1b[<2;1;1Ma\x1b["), 12);
    EXPECT_TRUE(parser.waiting());
    parser.reset();
    EXPECT_FALSE(parser.waiting());
    EXPECT_EQ(parser.ready(), 0u);
    parser.feed(bytes_of("\x1b[<0;2;2M"), 9);
    // A mask of 1 shows that the right button was forgotten; had it been kept, the left press
    // would give 3.
    EXPECT_EQ(drain(parser), "m1,1:1");
}

} // namespace
