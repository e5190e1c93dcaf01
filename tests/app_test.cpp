// The program's frame in-process on the scripted console: the start and the
// orderly end of the toolkit, and running a command line with the screen
// handed over and taken back.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "app.h"
#include "button.h"
#include "catalog.h"
#include "menu.h"
#include "mouse.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/scripted_console.h"
#include "screen.h"
#include "skin.h"
#include "support/capture.h"
#include "support/temp_drives.h"
#include "window.h"
#include "wm.h"
#include "wmhelper.h"

namespace {

// Keeps COMSPEC as the test found it.
class saved_comspec {
  public:
    saved_comspec() {
        if (const char *value = std::getenv("COMSPEC")) {
            value_ = value;
        }
    }
    ~saved_comspec() {
        if (value_) {
            setenv("COMSPEC", value_->c_str(), 1);
        } else {
            unsetenv("COMSPEC");
        }
    }

  private:
    std::optional<std::string> value_;
};

pc_config machine(uint8_t mode, pc_mouse mouse = pc_mouse::driver) {
    pc_config config;
    config.video_mode = mode;
    config.mouse = mouse;
    return config;
}

// The catalog is the program's one, and its texts outlive a close: a test
// that loads one leaves the program with none when it ends (a search that
// finds no catalog empties the table), as the next test expects.
struct no_catalog_at_end {
    ~no_catalog_at_end() {
        catalog_close();
        unsetenv("LANG");
        unsetenv("NLSPATH");
        catalog_open("KESTREL");
        catalog_close();
    }
};

const std::string key_prompt = "\r\nPress any key to return to the RARIRODA.";

TEST(app_main, when_the_main_loop_ends_the_screen_and_directory_are_restored) {
    temp_drives drives(1);
    drives.make_dir("C:\\WORK");
    drives.make_dir("C:\\ELSEWHERE");
    ASSERT_EQ(dos_chdir("C:\\WORK"), 0);
    scripted_console console(machine(1));
    console.then([] {
        dos_chdir("C:\\ELSEWHERE");
        wm_quit = 1;
    });
    console.key("F12");
    char name[] = "kestrel";
    char *argv[] = {name, nullptr};
    captured_output out(1);
    EXPECT_EQ(app_main(1, argv), 0);
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(pc_video().mode, 1);
    EXPECT_FALSE(console.display_owned());
    EXPECT_EQ(mouse_present, 0);
    char cwd[DOS_MAX_PATH];
    EXPECT_STREQ(dos_getcwd(cwd, sizeof cwd), "C:\\WORK");
}

// The window frame's state is the first program-wide object, there even
// when only the help is printed, and it brings the frame into the dispatch.
// It lasts as long as the program, so only a program that has not made it
// yet can show it being made: the case runs in a fresh process of its own.
TEST(app_main, the_window_frame_state_is_built_first_and_joins_the_dispatch) {
    auto help_run = [] {
        bool fresh = wm_helper == nullptr;
        char name[] = "kestrel", help[] = "/?";
        char *argv[] = {name, help, nullptr};
        captured_output out(1);
        int status = app_main(2, argv);
        out.finish();
        bool joined = wm_helper != nullptr && wm_frame.frame_mouse == wm_frame_mouse;
        std::fprintf(stderr, "fresh %d, status %d, joined %d\n", fresh, status, joined);
        std::_Exit(fresh && status == 0 && joined ? 0 : 1);
    };
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts the test program anew
    EXPECT_EXIT(help_run(), ::testing::ExitedWithCode(0), "fresh 1, status 0, joined 1");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(app_main, a_monochrome_display_is_refused_untouched) {
    temp_drives drives(1);
    scripted_console console(machine(7));
    char name[] = "kestrel";
    char *argv[] = {name, nullptr};
    captured_output out(1);
    EXPECT_EQ(app_main(1, argv), 1);
    EXPECT_EQ(out.finish(), "Unable to initialize the QUARTZ subsystem.\n");
    EXPECT_EQ(pc_video().mode, 7);
    EXPECT_FALSE(console.display_owned());
    EXPECT_EQ(mouse_present, 0);
}

// The catalog found at start serves the run and is closed on every way out,
// so it could be opened again.
TEST(app_main, every_ending_closes_the_catalog) {
    no_catalog_at_end no_catalog;
    struct {
        const char *name;
        uint8_t mode;
        const char *option; // null: none
        int status;
        std::string output;
    } cases[] = {
        {"help", 3, "/?", 0, "KESTREL 0.7\n\nHilfe\n\n"},
        {"run", 3, nullptr, 0, ""},
        {"refused", 7, nullptr, 1, "Kein Start.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        temp_drives drives(1);
        drives.make_dir("C:\\de");
        drives.write("C:\\de\\KESTREL", "0.0:Hilfe\n1.0:Kein Start.\n");
        setenv("LANG", "de", 1);
        setenv("NLSPATH", "C:", 1);
        scripted_console console(machine(c.mode));
        console.then([] { wm_quit = 1; }).key("F12"); // the shell's run ends at once
        char name[] = "kestrel";
        char option[] = "/?";
        char *argv[] = {name, c.option ? option : nullptr, nullptr};
        captured_output out(1);
        EXPECT_EQ(app_main(c.option ? 2 : 1, argv), c.status);
        EXPECT_EQ(out.finish().substr(0, c.output.size()), c.output);
        captured_output reopen(1);
        int16_t reopened = catalog_open("KESTREL");
        std::string said = reopen.finish();
        catalog_close();
        EXPECT_EQ(reopened, 1);
        EXPECT_EQ(said, "");
        unsetenv("LANG");
        unsetenv("NLSPATH");
    }
}

struct command_case {
    const char *name;
    pc_mouse mouse;
    const char *comspec; // null: unset (the host shell)
    const char *command;
    const char *expected_file; // what the command leaves in C:\OUT; null: nothing
};

TEST(run_command, hands_the_screen_over_and_takes_it_back) {
    const command_case cases[] = {
        {"host shell, quoting kept", pc_mouse::driver, nullptr,
         "printf '%s|' \"a b\" 'c;d' '$HOME' > OUT", "a b|c;d|$HOME|"},
        {"no mouse", pc_mouse::absent, nullptr, "echo ran > OUT", "ran\n"},
        {"failing command", pc_mouse::driver, nullptr, "exit 3", nullptr},
        {"no interpreter", pc_mouse::driver, "C:\\NONE\\COMMAND.COM", "echo ran > OUT", nullptr},
    };
    for (const command_case &c : cases) {
        SCOPED_TRACE(c.name);
        saved_comspec comspec;
        if (c.comspec) {
            setenv("COMSPEC", c.comspec, 1);
        } else {
            unsetenv("COMSPEC");
        }
        temp_drives drives(1);
        scripted_console console(machine(3, c.mouse));
        bool mouse = c.mouse == pc_mouse::driver;
        // At the key wait the command has ended on a cleared screen with the
        // mouse handler removed; the mouse comes back only after the key.
        struct {
            bool reached = false;
            int16_t mouse_present = -1;
            bool pointer_shown = true;
            int clears = -1;
            std::string file;
        } at_wait;
        console.then([&] {
            at_wait = {true, mouse_present, console.pointer_shown(), console.console_clears(),
                       drives.read("C:\\OUT")};
        });
        console.key("x"); // the key that ends the wait after the command
        ASSERT_EQ(wm_init(), 0);
        ASSERT_EQ(mouse_present, mouse ? 1 : 0);
        screen_put_text(0, 0, "Q", 1, 15, 0); // must be repainted away
        captured_output out(1);
        run_command(c.command);
        EXPECT_EQ(out.finish(), key_prompt);
        EXPECT_EQ(drives.read("C:\\OUT"), c.expected_file ? c.expected_file : "");
        EXPECT_EQ(console.console_clears(), 1);
        EXPECT_EQ(console.steps_left(), 0u);
        EXPECT_EQ(console.char_at(0, 0), skin_desktop.fill);
        EXPECT_TRUE(at_wait.reached);
        EXPECT_EQ(at_wait.mouse_present, 0);
        EXPECT_FALSE(at_wait.pointer_shown);
        EXPECT_EQ(at_wait.clears, 1);
        EXPECT_EQ(at_wait.file, c.expected_file ? c.expected_file : "");
        EXPECT_FALSE(console.cursor_visible());
        EXPECT_EQ(mouse_present, mouse ? 1 : 0);
        EXPECT_EQ(console.pointer_shown(), mouse);
        wm_shutdown();
    }
}

// Menu items and buttons act on the press, so a command they start runs
// with the button down and its release happens on the normal screen, unseen.
// Back on the display, the next click must still be a click.
void run_true(menuitem *, uint16_t) {
    run_command("true");
}

TEST(run_command, the_first_click_after_a_command_started_by_a_press_is_a_click) {
    temp_drives drives(1);
    scripted_console console;
    ASSERT_EQ(wm_init(), 0);
    menuitem items[] = {{"Run", 0, nullptr, 0, 0, run_true, 0}, {}};
    menubaritem titles[] = {{"File", 0, 0, items}, {}};
    window *win = new window(0, 0, 80, 25);
    menubar *bar = new menubar(0, 0, 78, 1);
    bar->set_menus(titles);
    button *after = new button(2, 10, 10, 1);
    after->set_callback([](widget *, void *) { wm_quit = 1; });
    ASSERT_EQ(win->add(bar), 0);
    ASSERT_EQ(win->add(after), 0);
    wm_quit = 0;
    wm_add(win);
    wm_redraw_all(nullptr);

    console.press(2, 1).release(2, 1); // File opens
    console.press(4, 3);               // Run: the command starts on the press
    console.release(4, 3).key("x");    // let go during the command; the key ends its wait
    console.press(5, 11).release(5, 11);
    captured_output out(1);
    EXPECT_NO_THROW(wm_run()) << "the press on the button after the command was not a click";
    EXPECT_EQ(out.finish(), key_prompt);
    EXPECT_EQ(wm_quit, 1);
    wm_shutdown();
}

TEST(run_command, the_key_prompt_comes_from_the_catalog) {
    no_catalog_at_end no_catalog;
    temp_drives drives(1);
    drives.make_dir("C:\\de");
    drives.write("C:\\de\\KESTREL", "1.1:\\r\\nWeiter mit einer Taste.\n");
    setenv("LANG", "de", 1);
    setenv("NLSPATH", "C:", 1);
    ASSERT_EQ(catalog_open("KESTREL"), 1);
    unsetenv("LANG");
    unsetenv("NLSPATH");
    scripted_console console;
    console.key("Enter");
    ASSERT_EQ(wm_init(), 0);
    captured_output out(1);
    run_command("true");
    EXPECT_EQ(out.finish(), "\r\nWeiter mit einer Taste.");
    wm_shutdown();
}

} // namespace
