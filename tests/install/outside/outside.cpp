// A window with a button on the scripted console, built outside the tree
// against the installed package: Enter presses the button, whose result
// ends the window's modal loop. Prints the screen row with the button and
// the result; exit status 0 when both are as they should be.
#include <cstdio>
#include <string>

#include <quartz/button.h>
#include <quartz/window.h>
#include <quartz/wm.h>

#include "platform/scripted_console.h"

int main() {
    scripted_console console;
    if (wm_init() != 0) {
        return 2;
    }
    window *win = new window(20, 8, 40, 8);
    win->wflags = window::border | window::titled;
    win->set_title("Outside");
    button *hello = new button(14, 2, 10, 3);
    hello->set_text("Hello");
    hello->set_style(BUTTON_STYLE_FRAME);
    hello->set_result_code(RESULT_OK);
    win->add(hello);
    wm_redraw_all(win);
    std::string title = console.row_text(8);
    std::string face = console.row_text(12);
    console.key("Enter");
    uint8_t result = wm_run_modal(win);
    delete win;
    wm_shutdown();
    std::printf("%s\n%s\nresult %d\n", title.c_str(), face.c_str(), result);
    bool shown = title.find("Outside") != std::string::npos && face.find("Hello") != std::string::npos;
    return shown && result == RESULT_OK ? 0 : 1;
}
