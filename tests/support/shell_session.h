// The shell set up as its entry point sets it up (desktop and hidden file
// manager window registered, the toolkit started) on the scripted console,
// with drives C: and D: on temporary directories, and the main loop's
// steps run by hand: the test scripts keys and mouse actions and runs them
// through the window manager until the script is used up.
#pragma once

#include <string>
#include <vector>

#include "platform/scripted_console.h"
#include "support/temp_drives.h"

std::string without_blanks(const std::string &text);
std::vector<std::string> without_blanks(const std::vector<std::string> &texts);

class shell_session {
  public:
    explicit shell_session(int drives = 2);
    ~shell_session();
    shell_session(const shell_session &) = delete;
    shell_session &operator=(const shell_session &) = delete;

    // The main loop's turns until every scripted step has been taken.
    void run_script();
    // Keys by name ("Enter", "Alt+F", "x"); "type:text" types the text.
    void keys(const std::vector<std::string> &names);

    // Shows the file manager and makes it the active window (F6).
    void open_file_manager();

    // The file list's entry texts, in order.
    std::vector<std::string> listing() const;
    // Index of the entry "<DIR>  name" or "<FILE> name"; -1 when not listed.
    int index_of(const std::string &name) const;
    // The entry chosen once by the user: marked, its attributes shown.
    void mark(const std::string &name);
    // A rebuilt listing: what the DOS layer lists now.
    void refresh();

    bool screen_shows(const std::string &text) const;
    // The message box on the screen as "Title: text"; "" when none is
    // shown. The text is wrapped at blanks and after punctuation: compare
    // it without its blanks (without_blanks).
    std::string message_box_text() const;

    temp_drives drives;
    scripted_console console;
};
