/*
 * Checks how skin text becomes bytes in the program-wide skin records, from single colour words up
 * to the search for the file itself. The file-based tests write a small skin file, let the loader
 * apply it and compare the records with expected bytes. all_records and set_all_records flatten
 * and refill the records in one shared order, and the fixture uses them to put the defaults back.
 * The layout table names sections and keys in that same order, so a key's place there is its
 * byte's place in the flattened records. The directory search runs this binary again as a child
 * and reads one printed line.
 */
#include "skin.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/capture.h"

namespace {

namespace fs = std::filesystem;

// One text goes through both the foreground and the background reader with the same current
// colour. The two results differ where a word counts for one column only: with 9 current, "grey"
// leaves the foreground at 9 but gives background 7, and "yellow" gives foreground 14 but leaves
// the background at 9.
struct colour_case {
    const char *text;
    uint8_t current;
    uint8_t foreground;
    uint8_t background;
};

TEST(skin_colour, value_texts_become_colour_numbers_or_keep_the_current_one) {
    // The current colour is picked to differ from what an accepted text would give, so a kept
    // colour can be told from a parsed one. Numbers are cut to a byte, so "300" gives 300 - 256 =
    // 44 and "256" gives 0, while a text that starts with neither a digit nor a known word keeps
    // the current colour.
    const colour_case cases[] = {
        {"black", 9, 0, 0},
        {"blue", 9, 1, 1},
        {"green", 9, 2, 2},
        {"cyan", 9, 3, 3},
        {"red", 9, 4, 4},
        {"magenta", 9, 5, 5},
        {"grey", 9, 9, 7},
        {"yellow", 9, 14, 9},
        {"white", 9, 15, 9},
        {"Blue", 9, 9, 9},
        {"blue ", 9, 9, 9},
        {"", 9, 9, 9},
        {"9", 3, 9, 9},
        {"15", 3, 15, 15},
        {"12abc", 3, 12, 12},
        {"300", 3, 44, 44},
        {"256", 3, 0, 0},
        {"007", 3, 7, 7},
        {"99999999999", 3, static_cast<uint8_t>(99999999999ull),
         static_cast<uint8_t>(99999999999ull)},
        {"-1", 3, 3, 3},
        {" 4", 3, 3, 3},
        {"light blue", 3, 3, 3},
    };
    for (const colour_case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(skin_foreground_colour(c.text, c.current), c.foreground);
        EXPECT_EQ(skin_background_colour(c.text, c.current), c.background);
    }
}

TEST(skin_glyph_table, frame_set_comes_first_in_draw_box_order) {
    const uint8_t frame[] = {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
    // The position in the table is part of the contract here, so the loop compares by plain index
    // and prints the index that fails.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(skin_glyphs[i], frame[i]) << i;
    }
    EXPECT_EQ(skin_glyphs[SKIN_GLYPH_SHADE], 0xB1);
    EXPECT_EQ(skin_glyphs[SKIN_GLYPH_SUBMENU], 0x10);
}

// Every record as its bytes, in key order.
std::vector<uint8_t> all_records() {
    std::vector<uint8_t> bytes;
    // Copies the raw object, so padding would show up as extra bytes. The tests count on one byte
    // per key, 40 in all, and every_key_sets_its_own_byte fails if a record grows without a
    // matching layout entry.
    auto add = [&](const auto &record) {
        const auto *p = reinterpret_cast<const uint8_t *>(&record);
        bytes.insert(bytes.end(), p, p + sizeof record);
    };
    add(skin_desktop);
    add(skin_window);
    add(skin_menu);
    add(skin_button);
    add(skin_label);
    add(skin_slider);
    add(skin_listbox);
    add(skin_edit);
    add(skin_tree);
    return bytes;
}

// The reverse of all_records: the records must be taken in exactly the order they were added
// there, or bytes land in the wrong record. The vector must hold at least as many bytes as all
// records together, since the copy does not check its length.
void set_all_records(const std::vector<uint8_t> &bytes) {
    size_t at = 0;
    auto take = [&](auto &record) {
        std::memcpy(&record, bytes.data() + at, sizeof record);
        at += sizeof record;
    };
    take(skin_desktop);
    take(skin_window);
    take(skin_menu);
    take(skin_button);
    take(skin_label);
    take(skin_slider);
    take(skin_listbox);
    take(skin_edit);
    take(skin_tree);
}

// The records are program-wide: each test starts from the defaults and puts
// them back, so the cases hold in one process too.
struct skin_fixture : testing::Test {
    // Filled when the fixture object is built, which is before SetUp and the test body, so it
    // holds the records as they were before this test loaded anything.
    std::vector<uint8_t> defaults = all_records();
    fs::path directory;

    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/kestrel-skin-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
    }
    void TearDown() override {
        set_all_records(defaults);
        fs::remove_all(directory);
    }

    // Applies a file of these bytes; returns what went to standard error.
    std::string apply(const std::string &bytes) {
        fs::path path = directory / "quartz.ini";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it. A named stream could still hold the bytes in its
        // buffer. Each call replaces the file of the call before.
        std::ofstream(path, std::ios::binary) << bytes;
        captured_output err(2);
        skin_load_file(path.string().c_str());
        return err.finish();
    }
};

// Every section and its keys, in the order they are applied.
const char *const layout[][12] = {
    {"desktop", "fill", "foreground", "background"},
    {"window", "fill", "foreground", "background", "text.foreground", "text.background"},
    {"menu", "fill", "foreground", "background", "text.foreground", "text.background",
     "selected.foreground", "selected.background", "disabled.foreground", "disabled.background",
     "hotkey.foreground", "hotkey.background"},
    {"button", "foreground", "background", "focused.foreground", "shadow.background"},
    {"label", "foreground", "background"},
    {"slider", "fill", "foreground", "background"},
    {"listbox", "foreground", "background", "highlight.foreground", "highlight.background",
     "selected.foreground", "selected.background"},
    {"edit", "foreground", "background"},
    {"tree", "foreground", "background", "selected.foreground", "selected.background"},
};

TEST_F(skin_fixture, every_key_sets_its_own_byte) {
    // Each byte gets a value of its own: a letter for a fill, a number for a colour.
    std::string file;
    std::vector<uint8_t> expected;
    int number = 20;
    for (const auto &section : layout) {
        file += std::string("[") + section[0] + "]\n";
        // The menu row fills all twelve places and has no null at its end, so the bound on k is
        // needed as well as the null check.
        for (int k = 1; k < 12 && section[k] != nullptr; ++k) {
            bool fill = std::strcmp(section[k], "fill") == 0;
            // The numbers run from 20 to 59 and the letters lie between 65 and 90, so no two keys
            // share a value and a swapped pair is noticed. The first key, the desktop's fill, gets
            // 'A' + 20 = 'U', and the window's fill at number 23 gets 'X'.
            uint8_t value = static_cast<uint8_t>(fill ? 'A' + number % 26 : number);
            file += std::string(section[k]) + "=" +
                    (fill ? std::string(1, static_cast<char>(value)) : std::to_string(value)) +
                    "\n";
            expected.push_back(value);
            ++number;
        }
    }
    EXPECT_EQ(apply(file), "");
    EXPECT_EQ(all_records(), expected);
}

// The pointers lead into the live records, so they are read after the file has been applied. Bytes
// that a case does not list are not checked.
struct apply_case {
    const char *name;
    const char *file;
    std::vector<std::pair<const uint8_t *, uint8_t>> bytes;
};

TEST_F(skin_fixture, values_are_read_as_the_file_means_them) {
    const apply_case cases[] = {
        {"names are exact, lower case and per column",
         "[window]\nforeground=Blue\nbackground=white\ntext.foreground=grey\n"
         "text.background=grey\n",
         {{&skin_window.foreground, 15},
          {&skin_window.background, 0},
          {&skin_window.text_foreground, 15},
          {&skin_window.text_background, 7}}},
        {"numbers are decimal, above 15 stored as read",
         "[window]\nforeground=9\nbackground=200\n",
         {{&skin_window.foreground, 9}, {&skin_window.background, 200}}},
        {"a fill is the value's first character",
         "[desktop]\nfill=176\n[window]\nfill=\n[slider]\nfill=\xb1\xb1\n",
         {{&skin_desktop.fill, '1'}, {&skin_window.fill, 0}, {&skin_slider.fill, 0xB1}}},
        {"a listbox's selected entries follow the cursor row's foreground",
         "[listbox]\nhighlight.foreground=red\n",
         {{&skin_listbox.highlight_foreground, 4}, {&skin_listbox.selected_foreground, 4}}},
        {"unless selected.foreground is given",
         "[listbox]\nselected.foreground=green\nhighlight.foreground=red\n",
         {{&skin_listbox.highlight_foreground, 4}, {&skin_listbox.selected_foreground, 2}}},
        {"the menu reads the window's keys from its own section",
         "[window]\nforeground=red\n[menu]\nfill=x\ntext.background=cyan\nhotkey.foreground=9\n",
         {{&skin_window.foreground, 4},
          {&skin_menu.foreground, 1},
          {&skin_menu.fill, 'x'},
          {&skin_menu.text_background, 3},
          {&skin_menu.hotkey_foreground, 9}}},
        {"a key without value, unknown keys and sections change nothing",
         "[window]\nforeground=red\nforeground\ncolour=red\n[Button]\nforeground=green\n"
         "[screen]\nforeground=red\n[defaults]\nforeground=red\nforeground=red\n",
         {{&skin_window.foreground, 15},
          {&skin_button.foreground, 2},
          {&skin_label.foreground, 15},
          {&skin_desktop.foreground, 15}}},
    };
    for (const apply_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases expect a default to survive, such as the window's foreground 15 after
        // "Blue" or after a bare "foreground" that follows "foreground=red". Colours left by the
        // case before would spoil that.
        set_all_records(defaults);
        EXPECT_EQ(apply(c.file), "");
        for (const auto &[byte, value] : c.bytes) {
            EXPECT_EQ(*byte, value);
        }
    }
}

TEST_F(skin_fixture, a_file_that_fails_to_load_applies_nothing) {
    // The good lines come first on purpose: had they been applied while reading, red and 'x' would
    // show in the records. The overlong line is the fifth, and the message gives 4, the number of
    // lines before it.
    std::string errors =
        apply("[window]\nforeground=red\n[desktop]\nfill=x\n" + std::string(4096, 'a') + "\n");
    EXPECT_EQ(errors, "INI(READLINE) maximum line capacity reached line=4\n");
    EXPECT_EQ(all_records(), defaults);

    std::string missing = (directory / "none.ini").string();
    // Captured by hand, because apply would create the file that has to be missing.
    captured_output err(2);
    skin_load_file(missing.c_str());
    EXPECT_EQ(err.finish(),
              "INI(LOAD) Unable to open '" + missing + "':error[1]='No such file or directory'\n");
    EXPECT_EQ(all_records(), defaults);
}

// The sample quartz.ini that is installed lists every key in its section,
// commented out, with the built-in value: with the comment marks taken off
// it changes nothing. The menu's fill is the one key left out, since its
// built-in character 14 is no character a user types and menus never draw it.
TEST_F(skin_fixture, the_sample_file_lists_every_key_with_its_built_in_value) {
    std::ifstream sample(std::string(KESTREL_TEST_DATA) + "/../../doc/quartz.ini");
    ASSERT_TRUE(sample.good());
    std::string uncommented, section;
    std::vector<std::string> listed;
    for (std::string line; std::getline(sample, line);) {
        // A semicolon directly followed by a letter, with an equals sign later on, marks a key
        // that is switched off. Prose with a space after the semicolon stays a comment. The size
        // check comes first so that line[1] exists.
        if (line.size() > 1 && line[0] == ';' &&
            std::isalpha(static_cast<unsigned char>(line[1])) &&
            line.find('=') != std::string::npos) {
            line.erase(0, 1);
            listed.push_back(section + " " + line.substr(0, line.find('=')));
        } else if (!line.empty() && line[0] == '[') {
            // For "[menu]" the bracket is found at 5, so four characters are taken from position
            // 1: "menu".
            section = line.substr(1, line.find(']') - 1);
        }
        uncommented += line + "\n";
    }
    std::vector<std::string> keys;
    for (const auto &entry : layout) {
        for (int k = 1; k < 12 && entry[k] != nullptr; ++k) {
            if (std::strcmp(entry[0], "menu") != 0 || std::strcmp(entry[k], "fill") != 0) {
                keys.push_back(std::string(entry[0]) + " " + entry[k]);
            }
        }
    }
    // Compares order as well as content, so a key that is missing, listed twice or under the wrong
    // section fails here.
    EXPECT_EQ(listed, keys);

    const uint8_t menu_fill = skin_menu.fill;
    // Starting from the defaults would hide a key that sets nothing. With 0xEE everywhere, a
    // colour word that is not understood keeps 0xEE and the last comparison fails. The menu's fill
    // is put back by hand, as the sample leaves it out.
    set_all_records(std::vector<uint8_t>(defaults.size(), 0xEE));
    skin_menu.fill = menu_fill;
    EXPECT_EQ(apply(uncommented), "");
    EXPECT_EQ(all_records(), defaults);
}

// skin_load looks in the current directory and then in the program's own,
// so it is run in a second process: this test binary linked into a directory
// of its own, started in another. The child reports the records it ended with.
const char *const child_setting = "KESTREL_SKIN_CHILD";

TEST(skin_load_child, reports_the_records_after_loading) {
    // In an ordinary run the variable is not set and the test skips itself. Only run_child sets
    // it.
    if (std::getenv(child_setting) == nullptr) {
        GTEST_SKIP() << "runs as the child of skin_load_search";
    }
    skin_load();
    // run_child finds this line by its "records: " prefix among the test framework's own output,
    // so the prefix and the order of the numbers must match what it and the search test expect.
    std::printf("records: desktop %d %d %d window %d listbox %d %d\n", skin_desktop.fill,
                skin_desktop.foreground, skin_desktop.background, skin_window.foreground,
                skin_listbox.highlight_foreground, skin_listbox.highlight_background);
}

struct skin_load_search : skin_fixture {
    fs::path program_directory, current_directory, program;

    void SetUp() override {
        skin_fixture::SetUp();
        program_directory = directory / "apps";
        current_directory = directory / "work";
        fs::create_directory(program_directory);
        fs::create_directory(current_directory);
        program = program_directory / "shell";
        fs::path self = fs::read_symlink("/proc/self/exe");
        std::error_code error;
        // A hard link gives the binary a second real name in apps, while a symbolic link would
        // resolve back to the build directory. Hard links cannot cross file systems, so the error
        // is taken as a code and a copy is made instead.
        fs::create_hard_link(self, program, error);
        if (error) {
            fs::copy_file(self, program);
        }
    }

    static void write(const fs::path &path, const char *text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Runs the program from the work directory with the filter set to the reporting test, and
    // returns the text after the prefix with its newline. The result is empty if no such line was
    // printed.
    std::string run_child() {
        std::string command = "cd '" + current_directory.string() + "' && " + child_setting +
                              "=1 KESTREL_DRIVES= '" + program.string() +
                              "' --gtest_filter=skin_load_child.* 2>&1";
        FILE *output = popen(command.c_str(), "r");
        std::string text;
        char buffer[512];
        // Reads on to the end even after the line is found, so the child can finish writing before
        // pclose waits for it.
        while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
            if (std::strncmp(buffer, "records: ", 9) == 0) {
                text = buffer + 9;
            }
        }
        EXPECT_EQ(pclose(output), 0);
        return text;
    }
};

TEST_F(skin_load_search, current_directory_first_then_the_program_directory_then_its_data) {
    // Nowhere: the desktop is blank white on black, the cursor row black on grey.
    EXPECT_EQ(run_child(), "desktop 0 15 0 window 15 listbox 0 7\n");

    // An installed program's data directory, beside its own: ..\share\kestrel.
    fs::create_directories(directory / "share" / "kestrel");
    write(directory / "share" / "kestrel" / "quartz.ini", "[listbox]\nhighlight.background=3\n");
    EXPECT_EQ(run_child(), "desktop 0 15 0 window 15 listbox 0 3\n");

    // The data directory's file stays in place, yet the listbox background returns from 3 to 7:
    // the first file found is used alone, and files further down the search are not merged in.
    write(program_directory / "quartz.ini", "[window]\nforeground=red\n");
    EXPECT_EQ(run_child(), "desktop 0 15 0 window 4 listbox 0 7\n");

    // 0xB0 is 176. The window's foreground goes back to 15 because the program directory's file is
    // now passed over.
    write(current_directory / "quartz.ini", "[desktop]\nfill=\xb0\n");
    EXPECT_EQ(run_child(), "desktop 176 15 0 window 15 listbox 0 7\n");
}

} // namespace
