// The progress window of long file manager commands, on the scripted
// console whose clock the tests move: none for a command that ends within
// half a second, shown after that and repainted a few times a second at
// most, and Escape or a click on Cancel stopping the command with the file
// being copied removed, the file it would replace intact, what was done
// kept, and the user told where it stopped.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fm.h"
#include "fmcommands.h"
#include "keyboard.h"
#include "platform/dos.h"
#include "progress.h"
#include "support/shell_session.h"

namespace {

// Where the window stands on the 80 x 25 screen, and its rows.
constexpr int BOX_X = (80 - PROGRESS_W) / 2, BOX_Y = (25 - PROGRESS_H) / 2;
constexpr int TEXT_X = BOX_X + 1;
constexpr int DOING_ROW = BOX_Y + 1, ENTRY_ROW = BOX_Y + 2, COUNT_ROW = BOX_Y + 3,
              BAR_ROW = BOX_Y + 4, CANCEL_ROW = BOX_Y + 6;

std::string line(const shell_session &s, int row) {
    std::string text = s.console.text_at(TEXT_X, row, PROGRESS_TEXT_W);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool window_shown(const shell_session &s) {
    return s.console.row_text(BOX_Y).find("│Paste│") != std::string::npos ||
           s.console.row_text(BOX_Y).find("│Delete│") != std::string::npos;
}

std::string bytes_of(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + i / 4093);
    }
    return bytes;
}

// The watch on its own, fed as a copy feeds it: the clock moves on by the
// step at every look.
class watched : public ::testing::Test {
  protected:
    void SetUp() override { s.open_file_manager(); }

    // go_on until it returns false or calls run out; the calls made.
    int run(progress &watch, int calls, uint64_t bytes_per_call = 0) {
        tree_report so_far;
        for (int i = 1; i <= calls; ++i) {
            so_far.bytes += bytes_per_call;
            if (!watch.go_on(so_far)) {
                return i;
            }
        }
        return calls;
    }

    shell_session s;
};

TEST_F(watched, a_command_ending_within_half_a_second_shows_no_window) {
    s.console.clock_step(10); // a hundredth of a second between two looks
    {
        progress watch("Paste", "Copying:", "BIG.BIN", PROGRESS_FILE, 1000);
        EXPECT_EQ(run(watch, 45), 45);
        EXPECT_FALSE(watch.shown());
        EXPECT_FALSE(window_shown(s));
        EXPECT_EQ(run(watch, 10), 10);
        EXPECT_TRUE(watch.shown());
        EXPECT_TRUE(window_shown(s));
    }
    EXPECT_FALSE(window_shown(s)); // gone with the command
}

TEST_F(watched, the_window_says_what_is_done_and_is_repainted_a_few_times_a_second) {
    s.console.clock_step(10);
    progress watch("Paste", "Copying:", "BIG.BIN", PROGRESS_FILE, 200 << 20);
    std::vector<std::string> counts;
    tree_report so_far;
    for (int call = 0; call < 300; ++call) { // three seconds
        so_far.bytes += 512 << 10;
        ASSERT_TRUE(watch.go_on(so_far));
        if (watch.shown() && (counts.empty() || counts.back() != line(s, COUNT_ROW))) {
            counts.push_back(line(s, COUNT_ROW));
        }
    }
    ASSERT_TRUE(watch.shown());
    EXPECT_EQ(line(s, DOING_ROW), "Copying:");
    EXPECT_EQ(line(s, ENTRY_ROW), "BIG.BIN");
    EXPECT_EQ(counts.front(), "25 MB of 200 MB"); // half a second in
    EXPECT_EQ(counts.back(), "150 MB of 200 MB");
    EXPECT_LE(counts.size(), 11u) << "repainted more than four times a second";
    EXPECT_GE(counts.size(), 8u);
    // Three quarters of the bar's 44 cells are done.
    EXPECT_EQ(line(s, BAR_ROW), [] {
        std::string bar;
        for (int i = 0; i < PROGRESS_TEXT_W; ++i) {
            bar += i < PROGRESS_TEXT_W * 3 / 4 ? "█" : "▒";
        }
        return bar;
    }());
    EXPECT_EQ(s.console.text_at(TEXT_X + (PROGRESS_TEXT_W - 6) / 2, CANCEL_ROW, 6), "Cancel");
}

TEST_F(watched, escape_or_a_click_on_cancel_stops_and_other_keys_are_dropped) {
    s.console.clock_step(100);
    {
        progress watch("Paste", "Copying:", "TREE", PROGRESS_TREE);
        EXPECT_EQ(run(watch, 6), 6);
        ASSERT_TRUE(watch.shown());
        s.console.key_now("x");
        s.console.key_now("Enter");
        EXPECT_EQ(run(watch, 3), 3);
        key_event key;
        EXPECT_EQ(keyboard_poll(&key), 0);
        s.console.key_now("Esc");
        EXPECT_EQ(run(watch, 3), 1);
        EXPECT_FALSE(watch.go_on(tree_report{})); // stopped stays stopped
    }
    {
        progress watch("Delete", "Deleting:", "TREE", PROGRESS_DELETE);
        EXPECT_EQ(run(watch, 6), 6);
        ASSERT_TRUE(watch.shown());
        int column = BOX_X;
        while (column < BOX_X + PROGRESS_W &&
               s.console.text_at(column, CANCEL_ROW, 6) != "Cancel") {
            ++column;
        }
        ASSERT_LT(column, BOX_X + PROGRESS_W);
        s.console.mouse_now(column, CANCEL_ROW, MOUSE_LEFT);
        s.console.mouse_now(column, CANCEL_ROW, 0);
        EXPECT_EQ(run(watch, 3), 1);
    }
}

// The whole command, as the user runs it.
class long_commands : public ::testing::Test {
  protected:
    void SetUp() override {
        s.drives.make_dir("C:\\WORK");
        ASSERT_EQ(dos_chdir("C:\\WORK"), 0);
        fm_read_start_directory();
        s.open_file_manager();
    }

    void take(const char *name, menuitem_callback command) {
        s.refresh();
        s.mark(name);
        command(nullptr, 0);
    }

    void go(const char *path) {
        dos_setdrive(static_cast<unsigned>((path[0] & ~0x20) - 'A' + 1));
        fm_navigate(path, NAV_GO);
    }

    // The message box that follows is read and closed.
    void expect_told() {
        s.console.then([this] { told.push_back(without_blanks(s.message_box_text())); })
            .key("Enter");
    }

    shell_session s;
    std::vector<std::string> told;
};

TEST_F(long_commands, escape_stops_a_paste_and_the_file_it_would_replace_stays_as_it_was) {
    const size_t size = (16 << 20) + 1; // five blocks
    std::string bytes = bytes_of(size);
    s.drives.write("C:\\WORK\\BIG.BIN", bytes);
    s.drives.write("D:\\BIG.BIN", "the old file");
    take("BIG.BIN", fm_copy);
    go("D:\\");
    s.console.clock_step(200);
    std::vector<std::string> seen;
    // The window opens at the look that finds half a second gone; at the
    // next, the user has seen it and presses Escape.
    s.console.at_clock(s.console.clock() + 800, [&] {
        seen = {s.console.row_text(BOX_Y), line(s, DOING_ROW), line(s, ENTRY_ROW),
                line(s, COUNT_ROW)};
        s.console.key_now("Esc");
    });
    expect_told();
    fm_paste(nullptr, 0);
    s.console.clock_step(0);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[0].find("│Paste│"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1], "Copying:");
    EXPECT_EQ(seen[2], "BIG.BIN");
    EXPECT_EQ(seen[3], "8 MB of 16 MB");
    EXPECT_EQ(told,
              without_blanks(std::vector<std::string>{
                  "Paste: Paste stopped at BIG.BIN, which was not copied. Entries copied: 0."}));
    std::vector<std::string> expected = {"<FILE> BIG.BIN"};
    EXPECT_EQ(s.listing(), expected); // no temporary beside it
    EXPECT_EQ(s.drives.read("D:\\BIG.BIN"), "the old file");
    EXPECT_FALSE(window_shown(s));
}

TEST_F(long_commands, a_stopped_tree_copy_keeps_what_was_copied_and_a_stopped_delete_what_is_left) {
    s.drives.make_dir("C:\\WORK\\TREE");
    for (int i = 0; i < 20; ++i) {
        s.drives.write("C:\\WORK\\TREE\\F" + std::to_string(i), "file " + std::to_string(i));
    }
    take("TREE", fm_copy);
    go("D:\\");
    s.console.clock_step(100);
    std::string entry_shown;
    s.console.at_clock(s.console.clock() + 1000, [&] {
        entry_shown = line(s, ENTRY_ROW);
        s.console.key_now("Esc");
    });
    expect_told();
    fm_paste(nullptr, 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(without_blanks("Paste: Paste stopped at TREE\\F"), 0), 0u) << told[0];
    EXPECT_EQ(entry_shown.rfind("TREE\\F", 0), 0u) << entry_shown;
    std::vector<std::string> copied;
    for (int i = 0; i < 20; ++i) {
        std::string path = "D:\\TREE\\F" + std::to_string(i);
        if (s.drives.exists(path)) {
            EXPECT_EQ(s.drives.read(path), "file " + std::to_string(i));
            copied.push_back(path);
        }
    }
    EXPECT_GT(copied.size(), 0u);
    EXPECT_LT(copied.size(), 20u);
    EXPECT_NE(
        told[0].find(without_blanks("Entries copied: " + std::to_string(copied.size()) + ".")),
        std::string::npos)
        << told[0];

    told.clear();
    go("C:\\WORK");
    s.console.at_clock(s.console.clock() + 1000, [&] { s.console.key_now("Esc"); });
    expect_told();
    take("TREE", fm_delete);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(without_blanks("Delete: Delete stopped at TREE\\F"), 0), 0u) << told[0];
    int left = 0;
    for (int i = 0; i < 20; ++i) {
        left += s.drives.exists("C:\\WORK\\TREE\\F" + std::to_string(i)) ? 1 : 0;
    }
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 20);
    EXPECT_GE(s.index_of("TREE"), 0);
}

} // namespace
