// The message catalog: finding the file along NLSPATH for LANG, reading and
// parsing it, escapes, lookups, and the diagnostics written to handle 1.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog.h"
#include "platform/dos.h"
#include "support/capture.h"
#include "support/temp_drives.h"

namespace fs = std::filesystem;

namespace {

// Keeps an environment variable as the test found it.
class saved_env {
  public:
    explicit saved_env(const char *name) : name_(name) {
        if (const char *value = std::getenv(name)) {
            // Copies the value, because a later setenv may overwrite the memory that getenv points
            // into.
            value_ = value;
        }
    }
    ~saved_env() {
        if (value_) {
            setenv(name_, value_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char *name_;
    // Empty when the variable was not set, which differs from set to "": the destructor then
    // removes the variable instead of leaving an empty one.
    std::optional<std::string> value_;
};

void set_or_unset(const char *name, const char *value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

// A temporary directory as drive C:, current at its root, with LANG and
// NLSPATH cleared and no catalog open: the catalog is the program's one, and
// a case that opens it may end with it open.
class catalog_test : public ::testing::Test {
  protected:
    // The variables can be cleared here because lang_ and nlspath_ are members and have already
    // saved them; they are put back when the fixture is destroyed, after TearDown.
    void SetUp() override {
        unsetenv("LANG");
        unsetenv("NLSPATH");
        catalog_close();
    }
    void TearDown() override { catalog_close(); }

    // Write a file at a path relative to C:\ ("NLS/de/KESTREL").
    void write_file(const std::string &relative, const std::string &content) {
        fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so the file is closed by the end of this statement and
        // complete when the catalog reads it. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << content;
    }

    void use(const char *lang, const char *nlspath) {
        set_or_unset("LANG", lang);
        set_or_unset("NLSPATH", nlspath);
    }

    saved_env lang_{"LANG"};
    saved_env nlspath_{"NLSPATH"};
    temp_drives drives_{1};
    const fs::path root_{drives_.root()};
};

const char *const fallback = "default";

std::string lookup(int16_t set, int16_t number) {
    return catalog_get(set, number, fallback);
}

// ----------------------------------------------------------------- search

TEST_F(catalog_test, no_usable_lang_or_nlspath_looks_for_nothing) {
    // These files are bait: reading "enUS" as en or taking "e" as a language would find one of
    // them, and the open would succeed.
    write_file("NLS/de/KESTREL", "1.1:found\n");
    write_file("NLS/en/KESTREL", "1.1:found\n");
    write_file("NLS/e/KESTREL", "1.1:found\n");
    struct {
        const char *lang;
        const char *nlspath;
    } cases[] = {
        {nullptr, "C:\\NLS"}, {"", "C:\\NLS"},  {"e", "C:\\NLS"},     {"enUS", "C:\\NLS"},
        {"en+US", "C:\\NLS"}, {"C", "C:\\NLS"}, {"POSIX", "C:\\NLS"}, {"C.UTF-8", "C:\\NLS"},
        {"de", nullptr},      {"de", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(unset)") + " " +
                     (c.nlspath ? c.nlspath : "(unset)"));
        use(c.lang, c.nlspath);
        captured_output out(1);
        EXPECT_EQ(catalog_open("KESTREL"), -1);
        EXPECT_EQ(out.finish(), "");
        EXPECT_EQ(lookup(1, 1), fallback);
    }
}

TEST_F(catalog_test, language_is_the_first_two_letters_before_a_hyphen) {
    write_file("NLS/de/KESTREL", "1.1:Deutsch\n");
    // A host locale reads in its DOS form: de_DE.UTF-8 is de-DE.
    for (const char *lang : {"de", "de-AT", "de-", "de_DE.UTF-8", "de_CH", "de.UTF-8"}) {
        SCOPED_TRACE(lang);
        use(lang, "C:\\NLS");
        ASSERT_EQ(catalog_open("KESTREL"), 1);
        EXPECT_EQ(lookup(1, 1), "Deutsch");
        catalog_close();
    }
}

// Candidates, in the order they must be tried for NLSPATH C:\A;C:\B, LANG de.
const char *const candidates[] = {"A/de/KESTREL", "A/KESTREL.de", "B/de/KESTREL", "B/KESTREL.de"};

TEST_F(catalog_test, candidates_are_tried_in_order_and_the_first_present_is_loaded) {
    for (int first = 0; first < 4; ++first) {
        SCOPED_TRACE(candidates[first]);
        fs::remove_all(root_ / "A");
        fs::remove_all(root_ / "B");
        // Writes the candidates from first on, so those before it are missing. With first = 2,
        // A/de/KESTREL and A/KESTREL.de do not exist and B/de/KESTREL must win over B/KESTREL.de.
        // Each file's text is its own path, which tells which one was loaded.
        for (int i = first; i < 4; ++i) {
            write_file(candidates[i], std::string("1.1:") + candidates[i] + "\n");
        }
        use("de", "C:\\A;C:\\B");
        ASSERT_EQ(catalog_open("KESTREL"), 1);
        EXPECT_EQ(lookup(1, 1), candidates[first]);
        catalog_close();
    }
}

// Three candidates exist but cannot be loaded, each for a different reason. None of them may end
// the search, which has to reach the fourth.
TEST_F(catalog_test, unreadable_candidates_are_skipped) {
    write_file("A/de/KESTREL", "");                         // empty
    write_file("A/KESTREL.de", std::string(8191, '#'));     // too large
    fs::create_directories(root_ / "B" / "de" / "KESTREL"); // a directory
    write_file("B/KESTREL.de", "1.1:last\n");
    use("de", "C:\\A;C:\\B");
    ASSERT_EQ(catalog_open("KESTREL"), 1);
    EXPECT_EQ(lookup(1, 1), "last");
}

TEST_F(catalog_test, an_empty_element_is_the_root_of_the_current_drive) {
    write_file("de/KESTREL", "1.1:root\n");
    // The empty element stands first, last and in the middle, and the file sits in C:\de with C:
    // as the current drive. An NLSPATH that is empty as a whole is different: it searches nothing,
    // as tested above.
    for (const char *nlspath : {";C:\\NONE", "C:\\NONE;", "C:\\NONE;;C:\\NONE"}) {
        SCOPED_TRACE(nlspath);
        use("de", nlspath);
        ASSERT_EQ(catalog_open("KESTREL"), 1);
        EXPECT_EQ(lookup(1, 1), "root");
        catalog_close();
    }
}

TEST_F(catalog_test, nothing_found_gives_minus_one_and_defaults) {
    use("de", "C:\\A;C:\\B");
    captured_output out(1);
    EXPECT_EQ(catalog_open("KESTREL"), -1);
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(lookup(1, 1), fallback);
}

// "KESTREL" (7) + element + 6 must not exceed the 128-byte path buffer.
TEST_F(catalog_test, longest_element_that_fits_is_searched) {
    // 112 letters and "C:\" make 115, and 7 + 115 + 6 is 128, just within the limit.
    std::string directory(112, 'D');
    write_file(directory + "/KESTREL.de", "1.1:long\n");
    std::string element = "C:\\" + directory;
    ASSERT_EQ(element.size(), 115u);
    use("de", element.c_str());
    captured_output out(1);
    EXPECT_EQ(catalog_open("KESTREL"), 1);
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(lookup(1, 1), "long");
}

TEST_F(catalog_test, an_element_too_long_ends_the_search_with_a_message) {
    write_file("B/KESTREL.de", "1.1:beyond\n");
    // 113 letters make the element 116 long, and 7 + 116 + 6 = 129 is one too many. The search
    // stops there, so the catalog in C:\B is not reached although it exists.
    std::string nlspath = "C:\\A;C:\\" + std::string(113, 'D') + ";C:\\B";
    use("de", nlspath.c_str());
    captured_output out(1);
    // The result is 0 and not the -1 of a search that finds no file.
    EXPECT_EQ(catalog_open("KESTREL"), 0);
    EXPECT_EQ(out.finish(), std::string("NLSPATH overflow\r\n", 18));
    EXPECT_EQ(lookup(1, 1), fallback);
    // Nothing was loaded, so the catalog is not open and may be opened again.
    use("de", "C:\\B");
    EXPECT_EQ(catalog_open("KESTREL"), 1);
}

TEST_F(catalog_test, a_second_open_is_refused_until_the_catalog_is_closed) {
    write_file("NLS/de/KESTREL", "1.1:first\n");
    use("de", "C:\\NLS");
    ASSERT_EQ(catalog_open("KESTREL"), 1);
    write_file("NLS/de/KESTREL", "1.1:second\n");
    {
        captured_output out(1);
        EXPECT_EQ(catalog_open("KESTREL"), -1);
        EXPECT_EQ(out.finish(), std::string("cat already open\r\n", 18));
    }
    EXPECT_EQ(lookup(1, 1), "first");
    const char *kept = catalog_get(1, 1, fallback);
    catalog_close();
    EXPECT_STREQ(kept, "first"); // closing keeps the table and its texts
    EXPECT_EQ(lookup(1, 1), "first");
    ASSERT_EQ(catalog_open("KESTREL"), 1);
    EXPECT_EQ(lookup(1, 1), "second");
}

TEST_F(catalog_test, a_name_with_a_backslash_is_tried_as_a_path_first) {
    write_file("CAT/MY.CAT", "1.1:direct\n");
    captured_output out(1);
    EXPECT_EQ(catalog_open("C:\\CAT\\MY.CAT"), 1);
    EXPECT_EQ(out.finish(), std::string("found \\\r\n", 9));
    EXPECT_EQ(lookup(1, 1), "direct");
}

TEST_F(catalog_test, a_backslash_name_that_does_not_load_goes_on_to_the_search) {
    // The name is then used as it stands in the candidates: C:\ + "CAT\MY.CAT" + ".de".
    write_file("CAT/MY.CAT.de", "1.1:searched\n");
    use("de", "C:");
    captured_output out(1);
    EXPECT_EQ(catalog_open("CAT\\MY.CAT"), 1);
    // The line appears although no file exists under the plain name: it follows from the backslash
    // in the name, not from a successful load.
    EXPECT_EQ(out.finish(), std::string("found \\\r\n", 9));
    EXPECT_EQ(lookup(1, 1), "searched");
}

// ---------------------------------------------------------------- parsing

struct parse_case {
    std::string content;
    int16_t set;
    int16_t number;
    const char *expected; // null: the default
};

// Set and number are kept as bytes: 261 is stored as 261 - 256 = 5 and 65535 as 255. The key asked
// for is not reduced, so 261 and -255 match nothing, though their low bytes are 5 and 1. Of two
// lines with the same key the first counts, a missing number is 0, and a last line without a line
// feed is dropped.
TEST_F(catalog_test, file_lines_give_the_texts_they_should) {
    const parse_case cases[] = {
        {"1.1:A\n", 1, 1, "A"},
        {"1.1:A\r\n", 1, 1, "A"},
        {"1.1:A\rB\n", 1, 1, "A\rB"},
        {"1.1:A\n1.2:B", 1, 2, nullptr}, // after the last line feed
        {"5.1:\n", 5, 1, ""},
        {"5.1:\r\n", 5, 1, ""},
        {"5.1:A\n5.1:B\n", 5, 1, "A"},
        {"1.1:  A b  \n", 1, 1, "  A b  "},
        {"1.1:a:b.c\n", 1, 1, "a:b.c"},
        {"3.:zero\n", 3, 0, "zero"},
        {"007.010:padded\n", 7, 10, "padded"},
        {"261.1:A\n", 5, 1, "A"},
        {"1.261:A\n", 1, 5, "A"},
        {"65535.1:A\n", 255, 1, "A"},
        {"261.1:A\n", 261, 1, nullptr}, // keys above 255 never match
        {"1.1:A\n", -255, 1, nullptr},
        {"x1.1:A\n1 .1:A\n1.1A\n1:A\n 1.1:A\n1.x:A\n1.2.1:A\n;1.1:A\n", 1, 1, nullptr},
        {"1:A\n1.2.1:A\n", 1, 2, nullptr},
        {"# comment\n\n[header]\n1.1:after\n", 1, 1, "after"},
        {"1.1:a\\tb\\x41\\101\n", 1, 1, "a\tbAA"},
        {"1.1:a\\nb\n", 1, 1, "a\nb"},
        {"\n\n\n2.2:B\n", 2, 2, "B"},
        {std::string("1.1:A\0B\n2.2:C\n", 14), 2, 2, "C"},
    };
    int index = 0;
    for (const parse_case &c : cases) {
        SCOPED_TRACE(index++);
        write_file("CAT", c.content);
        // Unlike catalog_open, catalog_load can be called again with no close between; each call
        // replaces the table of the case before.
        ASSERT_EQ(catalog_load("C:\\CAT"), 1);
        if (c.expected) {
            EXPECT_EQ(lookup(c.set, c.number), c.expected);
        } else {
            // Compares the pointers, not the characters: the default must come back itself and not
            // as a copy.
            EXPECT_EQ(catalog_get(c.set, c.number, fallback), fallback);
        }
    }
}

TEST_F(catalog_test, a_catalog_without_valid_lines_still_loads) {
    write_file("CAT", "no message here\n");
    EXPECT_EQ(catalog_load("C:\\CAT"), 1);
    // Unused places in the table must not answer to the key 0.0.
    EXPECT_EQ(lookup(0, 0), fallback);
}

TEST_F(catalog_test, files_are_loaded_only_below_8191_bytes) {
    const std::string last = "9.9:last\n";
    // Pads with one comment line: '#', size - 11 dashes and a line feed, then the 9 bytes of last,
    // which add up to size. The message stands at the very end, so finding it shows that the whole
    // file was read.
    auto sized = [&](size_t size) {
        std::string filler = "#" + std::string(size - last.size() - 2, '-') + "\n";
        return filler + last;
    };
    write_file("CAT", sized(8190));
    ASSERT_EQ(sized(8190).size(), 8190u);
    EXPECT_EQ(catalog_load("C:\\CAT"), 1);
    EXPECT_EQ(lookup(9, 9), "last");

    write_file("CAT", sized(8191));
    EXPECT_EQ(catalog_load("C:\\CAT"), 0);
    EXPECT_EQ(lookup(9, 9), fallback); // a rejected file leaves no table behind

    write_file("CAT", sized(9000));
    EXPECT_EQ(catalog_load("C:\\CAT"), 0);
    write_file("CAT", "");
    EXPECT_EQ(catalog_load("C:\\CAT"), 0);
    EXPECT_EQ(catalog_load("C:\\MISSING"), 0);
}

TEST_F(catalog_test, only_the_first_128_messages_are_kept) {
    std::string content;
    // Writes 1.0 to 1.129. The 128 places are filled in file order, so t127 is the last one kept
    // and the two after it give the default; the load itself still succeeds.
    for (int i = 0; i < 130; ++i) {
        content += "1." + std::to_string(i) + ":t" + std::to_string(i) + "\n";
    }
    write_file("CAT", content);
    ASSERT_EQ(catalog_load("C:\\CAT"), 1);
    EXPECT_EQ(lookup(1, 0), "t0");
    EXPECT_EQ(lookup(1, 127), "t127");
    EXPECT_EQ(lookup(1, 128), fallback);
    EXPECT_EQ(lookup(1, 129), fallback);
}

// The table is filled without looking for equal keys: 128 copies of 1.1 take all its places and
// 2.2, the 129th line, is dropped.
TEST_F(catalog_test, duplicates_use_up_places_in_the_table) {
    std::string content;
    for (int i = 0; i < 128; ++i) {
        content += "1.1:same\n";
    }
    write_file("CAT", content + "2.2:late\n");
    ASSERT_EQ(catalog_load("C:\\CAT"), 1);
    EXPECT_EQ(lookup(1, 1), "same");
    EXPECT_EQ(lookup(2, 2), fallback);
}

// ---------------------------------------------------- numbers and escapes

TEST(catalog_parse_number, accumulates_exactly_length_digits_in_16_bits) {
    // A character that is no digit of the base gives -1, while a length of 0 gives 0 whatever the
    // text is. Digits past length are left alone, so "123" with 2 is 12. Sums wrap at 16 bits:
    // 70000 - 65536 = 4464, and hexadecimal 8000 comes out as -32768. Letters count in either
    // case, so "zZ" is 35 * 36 + 35 = 1295.
    struct {
        const char *text;
        int16_t base;
        int16_t length;
        int16_t expected;
    } cases[] = {
        {"123", 10, 3, 123},    {"123", 10, 2, 12},      {"", 10, 0, 0},
        {"x", 10, 0, 0},        {"12a", 10, 3, -1},      {"12a", 16, 3, 0x12A},
        {"9", 8, 1, -1},        {"777", 8, 3, 511},      {"zZ", 36, 2, 1295},
        {"7FFF", 16, 4, 32767}, {"8000", 16, 4, -32768}, {"70000", 10, 5, 4464},
        {"1 2", 10, 3, -1},     {"-1", 10, 2, -1},       {"G", 16, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(catalog_parse_number(c.text, c.base, c.length), c.expected);
    }
}

TEST(catalog_unescape, rewrites_escapes_in_place_never_longer_never_past_the_end) {
    // \x takes exactly two digits and an octal escape exactly three, so "\x414" is "A" and then
    // "4". Octal 777 is 511 and keeps its low byte, 255. Text made by an escape is not read again:
    // "\\x41" becomes "\x41" and stays so. An escape for zero ends the string, which is why
    // "a\x00b" comes out as "a".
    struct {
        const char *in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"\\\\", "\\"},
        {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
        {"\\x41\\x6a\\x6A", "Ajj"},
        {"\\x414", "A4"},
        {"\\101\\1011", "AA1"},
        {"\\777", "\xFF"},
        {"a\\x00b", std::string("a", 1)},
        // Anything else keeps its backslash and goes on as plain text.
        {"\\q", "\\q"},
        {"C:\\DOS\\", "C:\\DOS\\"},
        {"\\", "\\"},
        {"\\x", "\\x"},
        {"\\x4", "\\x4"},
        {"\\x4g", "\\x4g"},
        {"\\12", "\\12"},
        {"\\1", "\\1"},
        {"\\18", "\\18"},
        {"\\\\\\", "\\\\"},
        {"\\\\x41", "\\x41"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        // An exactly sized heap copy, so a read past the end is caught.
        size_t size = std::strlen(c.in) + 1;
        auto text = std::make_unique<char[]>(size);
        std::memcpy(text.get(), c.in, size);
        EXPECT_EQ(catalog_unescape(text.get()), text.get());
        EXPECT_EQ(std::string(text.get()), c.out);
    }
    EXPECT_EQ(catalog_unescape(nullptr), nullptr);
}

} // namespace
