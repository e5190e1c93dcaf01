// The shell on the scripted console: it starts on the desktop, whose menus
// hold its commands; Run asks for a command line and runs it, and Quit ends
// the program with status 0 and the screen and start directory restored.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "catalog.h"
#include "desktop.h"
#include "fm.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/scripted_console.h"
#include "skin.h"
#include "support/capture.h"
#include "support/failing_new.h"
#include "support/temp_drives.h"
#include "wm.h"

namespace {

// Screen columns of the two desktop titles on row 1.
constexpr int APPLICATIONS_COLUMN = 2;
constexpr int EXIT_COLUMN = 25;

// The video mode found at start is not the shell's own, so its return shows.
pc_config forty_columns() {
    pc_config config;
    config.video_mode = 1;
    return config;
}

class desktop_test : public ::testing::Test {
  protected:
    // Runs the shell until the script so far is used up; the main loop then
    // ends as if its last window had gone.
    int run_shell() {
        console.then([] { wm_quit = 1; }).key("F12");
        char name[] = "kestrel";
        char *argv[] = {name, nullptr};
        return app_main(1, argv);
    }

    bool shows(const std::string &text) const {
        for (const std::string &row : console.screen_text()) {
            if (row.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The Run command, chosen with keys or the mouse.
    void choose_run(bool mouse) {
        if (mouse) {
            console.press(APPLICATIONS_COLUMN + 3, 1).release(APPLICATIONS_COLUMN + 3, 1);
            console.press(APPLICATIONS_COLUMN + 2, 4).release(APPLICATIONS_COLUMN + 2, 4);
        } else {
            console.key("I").key("Down").key("Enter");
        }
    }

    temp_drives drives{1};
    scripted_console console{forty_columns()};
};

TEST_F(desktop_test, the_shell_starts_on_the_desktop) {
    bool checked = false;
    console.then([&] {
        checked = true;
        EXPECT_EQ(console.row_text(1).substr(0, 30), "  Internal Applications  Exit ");
        for (int column : {0, 79}) {
            for (int row : {0, 1, 2}) {
                EXPECT_EQ(console.bg_at(column, row), skin_window.background) << column << row;
            }
        }
        EXPECT_EQ(console.char_at(0, 0), skin_window.fill);
        EXPECT_EQ(console.fg_at(APPLICATIONS_COLUMN, 1), skin_menu.hotkey_foreground);
        EXPECT_EQ(console.fg_at(APPLICATIONS_COLUMN + 1, 1), skin_menu.text_foreground);
        EXPECT_EQ(console.bg_at(APPLICATIONS_COLUMN + 1, 1), skin_menu.text_background);
        EXPECT_EQ(console.fg_at(EXIT_COLUMN, 1), skin_menu.hotkey_foreground);
        for (int row = 3; row < 25; ++row) {
            EXPECT_EQ(console.char_at(40, row), skin_desktop.fill) << row;
            EXPECT_EQ(console.bg_at(40, row), skin_desktop.background) << row;
        }
        EXPECT_FALSE(console.cursor_visible());
        EXPECT_TRUE(console.pointer_shown());
    });
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(desktop_window, nullptr); // destroyed with the other windows
}

// Without its objects the shell stops as it does on a display it cannot
// use, before the screen is touched; the help needs none of them.
TEST_F(desktop_test, an_object_that_cannot_be_built_stops_the_start) {
    for (int failing : {0, 1}) {
        SCOPED_TRACE(failing);
        char name[] = "kestrel";
        char help[] = "/?";
        char *argv[] = {name, help, nullptr};
        captured_output out(1);
        failing_allocation = failing;
        int status = app_main(1, argv);
        failing_allocation = failing;
        int help_status = app_main(2, argv);
        failing_allocation = -1;
        std::string said = out.finish();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(help_status, 0);
        EXPECT_EQ(said.substr(0, 44), "Unable to initialize the QUARTZ subsystem.\nK");
        EXPECT_EQ(pc_video().mode, 1);
        EXPECT_FALSE(console.display_owned());
        EXPECT_EQ(desktop_window, nullptr);
        EXPECT_EQ(desktop_menubar, nullptr);
    }
}

TEST_F(desktop_test, the_menus_hold_the_desktop_commands) {
    struct {
        const char *name;
        std::function<void()> open;
        std::vector<std::string> items;
        int column;
    } cases[] = {
        {"I", [&] { console.key("I"); }, {"│ File Manager │", "│ Run          │"}, 2},
        {"E", [&] { console.key("e"); }, {"│ Quit │"}, 25},
        {"Right from the first title", [&] { console.key("I").key("Right"); }, {"│ Quit │"}, 25},
        {"a click on Exit",
         [&] { console.press(EXIT_COLUMN + 1, 1).release(EXIT_COLUMN + 1, 1); },
         {"│ Quit │"},
         25},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows;
        c.open();
        console.then([&] {
            for (size_t i = 0; i < c.items.size(); ++i) {
                rows.push_back(console.text_at(c.column, 3 + static_cast<int>(i),
                                               static_cast<int>(c.items[i].size())));
            }
        });
        console.key("Esc");
        EXPECT_EQ(run_shell(), 0);
        EXPECT_EQ(rows.size(), c.items.size());
        for (size_t i = 0; i < rows.size() && i < c.items.size(); ++i) {
            // text_at counts cells, the expected texts hold multi-byte glyphs
            EXPECT_EQ(rows[i].substr(0, c.items[i].size()), c.items[i]);
        }
    }
}

TEST_F(desktop_test, run_asks_for_a_command_line_and_runs_what_was_typed) {
    struct {
        const char *name;
        bool mouse;
        std::vector<const char *> keys; // "type:" types the rest
        const char *ran;                // what the command left in C:\OUT; null: nothing ran
    } cases[] = {
        {"typed and Ok", false, {"type:echo ran > OUT", "Tab", "Tab", "Enter"}, "ran\n"},
        {"chosen with the mouse",
         true,
         {"type:echo $((6*7)) > OUT", "Tab", "Tab", "Enter"},
         "42\n"},
        {"letters of the user's language reach the host in UTF-8",
         false,
         {"type:echo Gr\x81\xE1"
          "e > OUT",
          "Tab", "Tab", "Enter"},
         "Grüße\n"},
        {"Escape", false, {"type:echo ran > OUT", "Esc"}, nullptr},
        {"Cancel", true, {"type:echo ran > OUT", "Tab", "Enter"}, nullptr},
        {"Ok with nothing typed", false, {"Tab", "Tab", "Enter"}, nullptr},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(drives.host("C:\\OUT").c_str());
        int clears = console.console_clears();
        bool asked = false;
        choose_run(c.mouse);
        console.then([&] { asked = shows("Command to Run:") && shows(" Run "); });
        for (const char *k : c.keys) {
            if (std::string(k).rfind("type:", 0) == 0) {
                console.type(k + 5);
            } else {
                console.key(k);
            }
        }
        if (c.ran) {
            console.key("Space"); // the key the command runner waits for
        }
        std::string after;
        console.then([&] { after = console.row_text(1) + console.row_text(10); });
        captured_output out(1);
        EXPECT_EQ(run_shell(), 0);
        std::string said = out.finish();
        EXPECT_TRUE(asked);
        EXPECT_EQ(drives.read("C:\\OUT"), c.ran ? c.ran : "");
        EXPECT_EQ(console.console_clears() - clears, c.ran ? 1 : 0);
        EXPECT_EQ(said, c.ran ? "\r\nPress any key to return to the RARIRODA." : "");
        // Whatever happened, the desktop is back with nothing of the dialog.
        EXPECT_EQ(after.substr(0, 30), "  Internal Applications  Exit ");
        EXPECT_EQ(after.find("Command"), std::string::npos);
    }
}

TEST_F(desktop_test, the_labels_come_from_the_catalog) {
    drives.make_dir("C:\\de");
    drives.write("C:\\de\\KESTREL", "2.0:Programme\n2.1:Dateien\n2.2:Ausf\\x81hren\n"
                                    "3.0:Ende\n3.1:Beenden\n12.0:Befehl\n12.1:Befehlszeile:\n");
    setenv("LANG", "de", 1);
    setenv("NLSPATH", "C:", 1);
    std::string bar, menu, dialog;
    console.then([&] { bar = console.row_text(1); });
    console.key("P").then([&] { menu = console.row_text(3) + console.row_text(4); });
    console.key("Down").key("Enter").then(
        [&] { dialog = console.row_text(7) + console.row_text(9); });
    console.key("Esc").key("E").then([&] { menu += console.row_text(3); }).key("Esc");
    EXPECT_EQ(run_shell(), 0);
    unsetenv("LANG");
    unsetenv("NLSPATH");
    EXPECT_EQ(bar.substr(0, 17), "  Programme  Ende");
    EXPECT_NE(menu.find("Dateien"), std::string::npos);
    EXPECT_NE(menu.find("Ausführen"), std::string::npos);
    EXPECT_NE(menu.find("Beenden"), std::string::npos);
    EXPECT_NE(dialog.find("Befehl"), std::string::npos);
    EXPECT_NE(dialog.find("Befehlszeile:"), std::string::npos);
}

// What the process leaves behind, written by the last thing it runs.
scripted_console *quitting_console = nullptr;

void report_at_exit() {
    if (fm_path != nullptr) {
        std::fprintf(stderr, "the file manager's buffers were not freed\n");
    }
    char cwd[DOS_MAX_PATH];
    std::fprintf(stderr, "mode %d, %s, display %s\n", pc_video().mode,
                 dos_getcwd(cwd, sizeof cwd) ? cwd : "?",
                 quitting_console->display_owned() ? "kept" : "given back");
}

TEST_F(desktop_test, quit_ends_the_program_with_status_0_and_everything_restored) {
    drives.make_dir("C:\\START");
    ASSERT_EQ(dos_chdir("C:\\START"), 0);
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keys");
        auto quit = [&] {
            scripted_console &machine = console;
            quitting_console = &machine;
            std::atexit(report_at_exit);
            // The file manager, shown and made active, goes up from C:\START
            // (its file list holds ".." alone: Enter chooses it, Enter again opens it).
            machine.key("I").key("Enter").key("F6").key("Tab").key("Tab").key("Enter").key("Enter");
            machine.then([] { std::fprintf(stderr, "in %s, ", fm_path); });
            if (mouse) {
                // A click on the desktop activates it, the next opens Exit.
                machine.press(EXIT_COLUMN, 1).release(EXIT_COLUMN, 1);
                machine.press(EXIT_COLUMN, 1).release(EXIT_COLUMN, 1);
                machine.press(EXIT_COLUMN + 2, 3).release(EXIT_COLUMN + 2, 3);
            } else {
                machine.key("F6").key("E").key("Enter");
            }
            char name[] = "kestrel";
            char *argv[] = {name, nullptr};
            app_main(1, argv);
            std::fprintf(stderr, "the main loop returned\n");
            std::_Exit(1);
        };
        EXPECT_EXIT(quit(), ::testing::ExitedWithCode(0),
                    "^in C:\\\\, mode 1, C:\\\\START, display given back\n$");
    }
}

void exit_with_seven(int status) {
    std::fprintf(stderr, "dos_exit(%d)\n", status);
    std::_Exit(7);
}

// Quit ends the program through the DOS layer's exit, so a test that runs
// the whole shell in-process can take that end for its own.
TEST_F(desktop_test, quit_leaves_through_the_dos_exit) {
    auto quit = [&] {
        dos_set_exit_handler(exit_with_seven);
        console.key("E").key("Enter");
        char name[] = "kestrel";
        char *argv[] = {name, nullptr};
        app_main(1, argv);
        std::_Exit(1);
    };
    EXPECT_EXIT(quit(), ::testing::ExitedWithCode(7), "^dos_exit\\(0\\)\n$");
}

} // namespace
