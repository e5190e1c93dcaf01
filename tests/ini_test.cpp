/*
 * Checks an INI reader by writing bytes to a file on a temporary drive, loading it and comparing
 * both the stored values and the exact text sent to standard error. The configuration is itself a
 * hash table of sections, and each section has a table of its keys, so the tests can look at
 * either level. The reader's allocations go through the hash table's global hook, which lets the
 * tests fail them one at a time. Each load that needs a clean state is preceded by a free and a
 * new init.
 */
#include "ini.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/capture.h"
#include "support/temp_drives.h"

namespace {

using namespace std::string_literals;

struct ini_fixture : testing::Test {
    temp_drives drives{1};
    ini config{};

    void SetUp() override { ASSERT_EQ(ini_init(&config), 0); }
    // Puts the allocator back here as well, so that a test which stops early does not leave the
    // failing one to the tests after it.
    void TearDown() override {
        ini_free(&config);
        hash_allocate = std::malloc;
    }

    std::string write(const std::string &bytes) {
        drives.write("C:\\test.ini", bytes);
        return "C:\\test.ini";
    }

    // Loads bytes, returning the result and what went to standard error.
    int load(const std::string &bytes, std::string *errors) {
        std::string path = write(bytes);
        // Capturing starts after the file is written and ends right after the load, so only the
        // reader's own messages are compared.
        captured_output err(2);
        int result = ini_load(&config, path.c_str());
        *errors = err.finish();
        return result;
    }

    // "value", or "(none)" for a key without value, or "(absent)".
    std::string get(const char *section, const char *key) {
        // Starting from -1 exposes a lookup that does not set the flag: neither 0 nor 1 would then
        // be seen and the check below fails.
        int found = -1;
        const char *value = ini_get(&found, &config, section, key);
        if (found == 0) {
            EXPECT_EQ(value, nullptr);
            return "(absent)";
        }
        EXPECT_EQ(found, 1);
        return value != nullptr ? value : "(none)";
    }

    // Searches the configuration directly, since the sections are entries of that table. Unlike
    // get(), this also finds a section without keys.
    bool has_section(const char *name) {
        int found;
        hash_find(&found, &config, name);
        return found == 1;
    }
};

// One query after a load; expected uses the notation of get(), so "" is an empty value while
// "(none)" is a key whose value was removed.
struct lookup {
    const char *section;
    const char *key;
    const char *expected;
};

// errors holds the complete expected output, so an empty string also means that no warning may
// appear.
struct load_case {
    const char *name;
    std::string bytes;
    std::string errors;
    std::vector<lookup> lookups;
};

TEST_F(ini_fixture, an_empty_file_holds_only_an_empty_defaults_section) {
    std::string errors;
    EXPECT_EQ(load("", &errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(has_section("defaults"));
    int sections = 0;
    // Walks every bucket instead of looking up one name, so an unexpected extra section would be
    // counted too.
    for (uint16_t i = 0; i < config.bucket_count; ++i) {
        for (hash_node *node = config.buckets[i]; node != nullptr; node = node->next) {
            ++sections;
            auto *section = static_cast<ini_section *>(node->value);
            EXPECT_STREQ(section->name, "defaults");
            for (uint16_t k = 0; k < section->keys.bucket_count; ++k) {
                EXPECT_EQ(section->keys.buckets[k], nullptr);
            }
        }
    }
    EXPECT_EQ(sections, 1);
}

TEST_F(ini_fixture, lines_become_sections_keys_and_values) {
    const load_case cases[] = {
        {"implicit section", "key = Value\n", "", {{"defaults", "key", "Value"}}},
        {"headers merge by trimmed lower-case name",
         "[Window]\na=1\n[ window ]\nB=2\n",
         "",
         {{"window", "a", "1"},
          {"window", "b", "2"},
          {"Window", "a", "(absent)"},
          {"window", "B", "(absent)"}}},
        {"empty value, empty key, comments, semicolon inside a value",
         "[s]\nfill=\n=x\n# c=1\n; d=2\n  ;e=3\na=b ; c\n",
         "",
         {{"s", "fill", ""},
          {"s", "a", "b ; c"},
          {"s", "", "(absent)"},
          {"s", "#", "(absent)"},
          {"s", "# c", "(absent)"},
          {"s", "e", "(absent)"},
          {"s", ";e", "(absent)"}}},
        {"a repeated key takes the later value", "[s]\nfill=1\nfill=2\n", "", {{"s", "fill", "2"}}},
        {"a key without = removes a known value and is ignored otherwise",
         "[s]\nk=1\nk\nj\nm=x\nm = \n",
         "",
         {{"s", "k", "(none)"}, {"s", "j", "(absent)"}, {"s", "m", ""}}},
        {"a removed value comes back with the next assignment",
         "[s]\nk=1\nk\nk=3\n",
         "",
         {{"s", "k", "3"}}},
        {"only the first = splits", "[s]\nk = a=b\n", "", {{"s", "k", "a=b"}}},
        {"carriage returns vanish wherever they are",
         "[s]\r\nk\r = v\r\r\nw=x\ry\r\n",
         "",
         {{"s", "k", "v"}, {"s", "w", "xy"}}},
        {"blanks are NUL, tab to CR, space and DEL",
         "\t[\v S \f]\x7f\n \x7f K \t= \x01V\x01 \0\n"s,
         "",
         {{"s", "k", "\x01V\x01"}}},
        {"inner blanks stay", "[a b]\nx y = p  q\n", "", {{"a b", "x y", "p  q"}}},
        {"a NUL with text after it discards the line, trailing NULs are blanks",
         "[s]\nk=1\nk\0=v\nj=2\0x\n\0m=4\n; c\0=d\nn=5\0 \t\0\n"s,
         "INI(LOAD) NUL byte in line, discarding line=3\n"
         "INI(LOAD) NUL byte in line, discarding line=4\n"
         "INI(LOAD) NUL byte in line, discarding line=5\n",
         {{"s", "k", "1"}, {"s", "j", "(absent)"}, {"s", "m", "(absent)"}, {"s", "n", "5"}}},
        {"a header with a NUL inside names no section",
         "[a]\nk=1\n[b\0]\nk=2\n[c]\nk=3\n"s,
         "INI(LOAD) NUL byte in line, discarding line=3\n"
         "INI(LOAD) section not found, discarding line=4\n",
         {{"a", "k", "1"}, {"b", "k", "(absent)"}, {"c", "k", "3"}}},
        {"text after the last line feed is not used",
         "[s]\nk=1\nj=2",
         "",
         {{"s", "k", "1"}, {"s", "j", "(absent)"}}},
        {"malformed headers discard the lines after them",
         "[window] x\nk=1\n\n[]\nk=2\n[window\nk=3\n# note\n[ok]\nk=4\n",
         "INI(LOAD) malformed section, discarding line=1\n"
         "INI(LOAD) section not found, discarding line=2\n"
         "INI(LOAD) malformed section, discarding line=4\n"
         "INI(LOAD) section not found, discarding line=5\n"
         "INI(LOAD) malformed section, discarding line=6\n"
         "INI(LOAD) section not found, discarding line=7\n",
         {{"ok", "k", "4"}, {"window", "k", "(absent)"}, {"defaults", "k", "(absent)"}}},
        {"a header with nothing but blanks inside is malformed",
         "[ \t ]\nk=1\n",
         "INI(LOAD) malformed section, discarding line=1\n"
         "INI(LOAD) section not found, discarding line=2\n",
         {}},
        {"a second ] after the name is malformed",
         "[a]]\nk=1\n",
         "INI(LOAD) malformed section, discarding line=1\n"
         "INI(LOAD) section not found, discarding line=2\n",
         {{"a", "k", "(absent)"}}},
        {"the defaults section can be reopened",
         "a=1\n[x]\nb=2\n[DEFAULTS]\nc=3\n",
         "",
         {{"defaults", "a", "1"}, {"defaults", "c", "3"}, {"x", "b", "2"}}},
    };
    for (const load_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty configuration; otherwise sections from earlier cases
        // could make an "(absent)" check fail.
        ini_free(&config);
        ASSERT_EQ(ini_init(&config), 0);
        std::string errors;
        // Discarded lines only cause messages; the load as a whole still returns 0.
        EXPECT_EQ(load(c.bytes, &errors), 0);
        EXPECT_EQ(errors, c.errors);
        for (const lookup &l : c.lookups) {
            EXPECT_EQ(get(l.section, l.key), l.expected) << l.section << "/" << l.key;
        }
    }
}

TEST_F(ini_fixture, a_line_of_4096_characters_stops_the_load_and_4095_pass) {
    std::string longest(4095, 'v');
    std::string errors;
    // Carriage returns do not count towards the length.
    EXPECT_EQ(load("[s]\nk=" + longest.substr(2) + "\r\n", &errors), 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(get("s", "k"), longest.substr(2));

    ini_free(&config);
    ASSERT_EQ(ini_init(&config), 0);
    // The message gives the number of lines completed, here "[s]" and "a=1", hence line=2 for a
    // failure in the third. Reading stops there, so "b=2" is not reached.
    EXPECT_EQ(load("[s]\na=1\n" + std::string(4096, 'x') + "\nb=2\n", &errors), 2);
    EXPECT_EQ(errors, "INI(READLINE) maximum line capacity reached line=2\n");
    EXPECT_EQ(get("s", "a"), "1"); // what was read before stays
    EXPECT_EQ(get("s", "b"), "(absent)");

    // Even as the last line without a line feed.
    ini_free(&config);
    ASSERT_EQ(ini_init(&config), 0);
    // Text without a final line feed is normally ignored, but the length limit applies while the
    // characters are being read, so 5000 blanks still fail. No line was completed, hence line=0.
    EXPECT_EQ(load(std::string(5000, ' '), &errors), 2);
    EXPECT_EQ(errors, "INI(READLINE) maximum line capacity reached line=0\n");
}

TEST_F(ini_fixture, a_file_that_cannot_be_opened_is_reported_with_its_error) {
    captured_output err(2);
    int result = ini_load(&config, "C:\\missing.ini");
    std::string errors = err.finish();
    EXPECT_EQ(result, DOS_ENOENT);
    EXPECT_EQ(errors,
              "INI(LOAD) Unable to open 'C:\\missing.ini':error[1]='No such file or directory'\n");
    // The open comes before the defaults section is created, so a missing file leaves the
    // configuration empty.
    EXPECT_FALSE(has_section("defaults"));
}

TEST_F(ini_fixture, a_read_error_is_reported_with_the_lines_completed) {
    ini_line line{};
    // An arbitrary count set by hand; the message must repeat it, which shows that a read error
    // reports the lines already completed and not the one in progress.
    line.line_number = 7;
    int end_of_file = 1;
    captured_output err(2);
    int result = ini_read_line(&end_of_file, &line, 99); // no such handle
    std::string errors = err.finish();
    EXPECT_EQ(result, DOS_EBADF);
    EXPECT_EQ(errors, "INI(READLINE) read error line=7:error[4]='Bad file number'\n");
}

// Allocation fails after a given number of successes.
int allocations_left;
// Each success uses up one of the allowed allocations; once they are gone, every further call
// returns null.
void *failing_allocate(size_t size) {
    return allocations_left-- > 0 ? std::malloc(size) : nullptr;
}

// Lists the messages in the order in which a load allocates: the line buffer, five steps for each
// of two sections, then five for the tuple, 16 in all. Allowing n allocations makes the next one
// fail, so its message is expected[n]. With n = 3, for example, the buffer, the section and its
// key table succeed and the name of "[defaults]" fails. With n = 16 nothing fails and the value is
// found.
TEST_F(ini_fixture, every_failed_allocation_ends_the_load_with_its_message) {
    const std::string memory = ":error[5]='Not enough memory'\n";
    const std::string section_messages[] = {
        "INI(SECTION) Unable to allocate section" + memory, // the section
        "INI(SECTION) Unable to allocate section" + memory, // its key table
        "INI(SECTION) Unable to allocate key" + memory,     // its name
        "INI(SECTION) Unable to insert hash" + memory,      // the node
        "INI(SECTION) Unable to insert hash" + memory,      // the node's key
    };
    // This failure prints nothing, so the returned DOS_ENOMEM is the only sign of it.
    std::vector<std::string> expected = {""};    // the line buffer, silently
    for (int header = 0; header < 2; ++header) { // "[defaults]", then "[s]"
        expected.insert(expected.end(), std::begin(section_messages), std::end(section_messages));
    }
    for (const char *what :
         {"allocate value", "allocate tuple", "allocate key", "insert hash", "insert hash"}) {
        expected.push_back(std::string("INI(TUPLE) Unable to ") + what + memory);
    }
    std::string path = write("[s]\nk=v\n");
    for (size_t n = 0; n <= expected.size(); ++n) {
        SCOPED_TRACE(n);
        ini_free(&config);
        // Done before the failing allocator is installed, so that the allocations of ini_init()
        // are not counted.
        ASSERT_EQ(ini_init(&config), 0);
        hash_allocate = failing_allocate;
        allocations_left = static_cast<int>(n);
        captured_output err(2);
        int result = ini_load(&config, path.c_str());
        std::string errors = err.finish();
        // Restored before the checks, so that only the load runs short of memory.
        hash_allocate = std::malloc;
        if (n < expected.size()) {
            EXPECT_EQ(result, DOS_ENOMEM);
            EXPECT_EQ(errors, expected[n]);
            EXPECT_EQ(get("s", "k"), "(absent)");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(errors, "");
            EXPECT_EQ(get("s", "k"), "v");
        }
    }
    // A known key's new value is the only allocation on a repeat.
    hash_allocate = failing_allocate;
    allocations_left = 0;
    // A writable array, since the parser is given the line as a buffer and not as a constant.
    char line[] = "k=w";
    int found;
    auto *section = static_cast<ini_section *>(hash_find(&found, &config, "s"));
    ini_tuple *tuple;
    captured_output err(2);
    EXPECT_EQ(ini_parse_tuple(&tuple, section, line), DOS_ENOMEM);
    EXPECT_EQ(err.finish(), "INI(TUPLE) Unable to allocate value" + memory);
    hash_allocate = std::malloc;
    // The old value survives the failure, which requires the new copy to be made before the old
    // one is released.
    EXPECT_EQ(get("s", "k"), "v");
}

TEST_F(ini_fixture, init_fails_cleanly_without_memory) {
    // Releases what SetUp allocated, since the init below starts the record afresh.
    ini_free(&config);
    hash_allocate = failing_allocate;
    allocations_left = 0;
    EXPECT_EQ(ini_init(&config), DOS_ENOMEM);
    // A failed init must leave a record that can still be searched, and that TearDown can free
    // once more.
    EXPECT_EQ(get("defaults", "k"), "(absent)");
}

} // namespace
