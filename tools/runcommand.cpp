// runcommand: take the screen and wait for a key on the full-screen
// display, run one command line through the command interpreter with the
// terminal handed over, wait for a key in console mode, then wait for an
// event on the full-screen display (which is rebuilt) and give the screen
// back; then print the command's status and the key that ended the wait.
// Usage: runcommand "command line"
#include <cstdio>
#include <cstring>

#include "keyboard.h"
#include "platform/dos.h"
#include "screen.h"

namespace {

void draw_display() {
    screen_fill(0xB1, 7, 1);
    const char *banner = " RUNCOMMAND FULL SCREEN ";
    screen_put_text(28, 12, banner, static_cast<int16_t>(std::strlen(banner)), 15, 4);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: runcommand \"command line\"\n");
        return 2;
    }
    if (screen_init() != 0) {
        std::fprintf(stderr, "runcommand: no colour text display\n");
        return 1;
    }
    draw_display();
    event e;
    event_wait(&e); // the display is shown while this waits
    int status = dos_system(argv[1]);
    const char *prompt = "\r\nPress any key to return.";
    dos_write(1, prompt, static_cast<unsigned>(std::strlen(prompt)));
    int key = dos_getch();
    event_wait(&e); // and shown again after the command
    screen_restore_mode();
    std::printf("\ncommand status %d, key %02X\n", status, static_cast<unsigned>(key));
    return 0;
}
