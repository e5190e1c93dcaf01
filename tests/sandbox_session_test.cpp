// Whole sessions of the shell in its sandbox, the way the fuzz target runs
// them: command lines reach only the stand-in interpreter, Quit and a used
// up input are sound ends however deep the shell is in its menus, and a
// shell that stops by itself is told apart.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keycodes.h"
#include "platform/scripted_console.h"
#include "support/sandbox_session.h"
#include "support/shell_sandbox.h"
#include "wm.h"

namespace {

// A feed of key names ("type:" types the rest) and mouse clicks ("click
// C R"), then the end of the input.
class scripted_feed {
  public:
    explicit scripted_feed(std::vector<std::string> steps) {
        for (const std::string &step : steps) {
            if (step.rfind("type:", 0) == 0) {
                for (char c : step.substr(5)) {
                    pc_key k{};
                    pc_key_for_char(static_cast<uint8_t>(c), k);
                    add_key(k);
                }
            } else if (step.rfind("click ", 0) == 0) {
                shell_event e{shell_event::press};
                std::sscanf(step.c_str(), "click %d %d", &e.column, &e.row);
                events_.push_back(e);
                e.kind = shell_event::release;
                events_.push_back(e);
            } else {
                pc_key k{};
                EXPECT_TRUE(pc_key_by_name(step.c_str(), k)) << step;
                add_key(k);
            }
        }
    }

    bool operator()(shell_event &next) {
        if (events_.empty()) {
            return false;
        }
        next = events_.front();
        events_.erase(events_.begin());
        return true;
    }

  private:
    void add_key(pc_key k) {
        shell_event e{shell_event::key};
        e.ascii = k.ascii;
        e.scan = k.scan;
        events_.push_back(e);
    }

    std::vector<shell_event> events_;
};

class sandbox_session_test : public ::testing::Test {
  protected:
    void SetUp() override { sandbox.build(); }

    session_result run(std::vector<std::string> steps) {
        scripted_feed feed(std::move(steps));
        return run_shell_session(sandbox, std::ref(feed));
    }

    shell_sandbox sandbox;
};

TEST_F(sandbox_session_test, a_command_line_reaches_only_the_stand_in) {
    session_result result =
        run({"i", "Down", "Enter", "type:echo ran > OUT", "Tab", "Tab", "Enter", "Space"});
    EXPECT_EQ(result.end, session_end::input_used_up);
    EXPECT_TRUE(session_sound(result));
    EXPECT_EQ(result.commands, std::vector<std::string>{"echo ran > OUT"});
    EXPECT_EQ(result.events, 21);
    EXPECT_EQ(sandbox.check(), std::vector<std::string>{});
}

// Wherever the input runs out, Escape brings the shell back to its main
// loop, which then ends; Quit ends it at once, with status 0.
TEST_F(sandbox_session_test, the_input_ends_soundly_wherever_the_shell_is) {
    struct {
        const char *name;
        std::vector<std::string> steps;
        session_end end;
    } cases[] = {
        {"on the desktop", {}, session_end::input_used_up},
        {"in a menu", {"i"}, session_end::input_used_up},
        {"in the Run dialog",
         {"i", "Down", "Enter", "type:half typed"},
         session_end::input_used_up},
        {"waiting for the key after a command",
         {"i", "Down", "Enter", "type:x", "Tab", "Tab", "Enter"},
         session_end::input_used_up},
        {"Quit with keys", {"e", "Enter", "i"}, session_end::quit},
        {"Quit with the mouse", {"click 26 1", "click 27 3"}, session_end::quit},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.build();
        session_result result = run(c.steps);
        EXPECT_EQ(result.end, c.end) << session_end_name(result.end);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(session_sound(result));
    }
}

// Each session is the program started afresh on a machine of its own. Quit
// is chosen on the press, so a session that quits with the mouse ends with
// the button down, its release never seen: the next session's first click
// must still be a click, or a failing input would not fail when run alone.
TEST_F(sandbox_session_test, a_session_ended_with_the_button_down_leaves_the_next_clicks_alone) {
    for (const char *run_number : {"first", "second"}) {
        SCOPED_TRACE(run_number);
        sandbox.build();
        session_result result = run({"click 26 1", "click 27 3"});
        EXPECT_EQ(result.end, session_end::quit) << session_end_name(result.end);
    }
}

// A main loop that ends before the input does, without Quit, is the shell
// stopping by itself.
TEST_F(sandbox_session_test, a_shell_that_stops_by_itself_is_told) {
    bool first = true;
    session_result result = run_shell_session(sandbox, [&](shell_event &next) {
        if (!first) {
            return false;
        }
        first = false;
        wm_quit = 1; // as if the last window had gone
        next = shell_event{shell_event::key};
        return true;
    });
    EXPECT_EQ(result.end, session_end::main_loop_ended);
    EXPECT_FALSE(session_sound(result));
}

} // namespace
