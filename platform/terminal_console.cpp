#include "platform/terminal_console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/input_parser.h"
#include "platform/pc.h"
#include "platform/terminal_display.h"
#include "platform/terminal_probe.h"

namespace {

constexpr int ESC_WAIT_MS = 10; // how long a lone Esc waits to become an Alt prefix
// A program busy between two waits (a long copy that only checks for a key)
// still has its screen shown, this often at most.
constexpr long BUSY_SHOW_MS = 50;
constexpr int INPUT_FD = 0;
constexpr char MOUSE_ON[] = "\x1b[?1003h\x1b[?1006h"; // any motion, SGR reports
constexpr char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1003l";

// What the terminal can do, found out without writing anything to it.
struct terminal_facts {
    bool usable = false; // both ends a terminal, of a type terminfo knows
    bool colour = false;
    bool mouse = false;
    std::string term;
};

bool term_reports_mouse(const std::string &term, bool has_kmous) {
    static const char *const families[] = {"xterm",   "tmux",    "screen",    "rxvt",
                                           "vte",     "foot",    "alacritty", "kitty",
                                           "wezterm", "konsole", "gnome"};
    if (has_kmous) {
        return true;
    }
    for (const char *family : families) {
        if (term.compare(0, std::strlen(family), family) == 0) {
            return true;
        }
    }
    return false;
}

terminal_facts probe_terminal() {
    terminal_facts probe;
    const char *term = std::getenv("TERM");
    if (!isatty(INPUT_FD) || !isatty(STDOUT_FILENO) || term == nullptr || *term == 0) {
        return probe;
    }
    terminal_abilities abilities = terminal_probe(term, STDOUT_FILENO);
    probe.usable = abilities.known;
    probe.term = term;
    probe.colour = abilities.colour;
    probe.mouse = term_reports_mouse(probe.term, abilities.mouse_key);
    return probe;
}

// Set the character locale for the display; true when it writes UTF-8.
bool choose_locale() {
    if (!host_charset().empty()) {
        if (std::setlocale(LC_CTYPE, "") == nullptr) {
            std::setlocale(LC_CTYPE, "C");
        }
    } else if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr &&
               std::setlocale(LC_CTYPE, "en_US.UTF-8") == nullptr) {
        std::setlocale(LC_CTYPE, "");
    }
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// State the signal handlers use: set up before they are installed.
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;     // SIGCONT came: take the terminal again
volatile sig_atomic_t display_shown = 0; // the full-screen display is on the terminal
int restore_fd = -1;
termios restore_modes;
bool restore_modes_valid = false;
char restore_text[256];
size_t restore_length = 0;

void wake_main_loop() {
    if (wake_pipe[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);
    }
}

void on_resize(int) {
    int saved = errno;
    resized = 1;
    wake_main_loop();
    errno = saved;
}

// Leave the display at once, the way the program leaves it at exit.
void give_terminal_back() {
    if (restore_fd >= 0) {
        [[maybe_unused]] ssize_t n = ::write(restore_fd, restore_text, restore_length);
    }
    if (restore_modes_valid) {
        tcsetattr(INPUT_FD, TCSAFLUSH, &restore_modes);
    }
}

// Killed while the display is taken: give the user the terminal back, then die
// of the signal as if nothing had been caught.
void on_fatal_signal(int sig) {
    give_terminal_back();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void on_stop(int sig);

void catch_stop() {
    struct sigaction stop {};
    stop.sa_handler = on_stop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
}

// Stopped from outside (kill -TSTP): the user's shell gets the terminal as
// it would after an exit, then the process stops as it would have without
// the handler. SIGCONT lets it go on from here.
void on_stop(int sig) {
    int saved = errno;
    if (display_shown) {
        give_terminal_back();
    }
    std::signal(sig, SIG_DFL);
    sigset_t stop_signal;
    sigemptyset(&stop_signal);
    sigaddset(&stop_signal, sig);
    sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr); // blocked while its handler runs
    std::raise(sig);
    catch_stop();
    errno = saved;
}

// Continued (fg): the main loop takes the terminal again and repaints.
void on_continue(int) {
    int saved = errno;
    continued = 1;
    wake_main_loop();
    errno = saved;
}

class terminal_console : public pc_console {
  public:
    ~terminal_console() override { release(); }

    pc_config machine() override {
        if (!probed_) {
            probe_ = probe_terminal();
            probed_ = true;
        }
        pc_config config;
        if (probe_.usable && probe_.colour) {
            config.adapter = 9;
            config.video_mode = 3;
            config.mouse = probe_.mouse ? pc_mouse::driver : pc_mouse::absent;
            config.wheel = probe_.mouse; // the terminal reports the wheel with the mouse
        } else {
            config.adapter = 1;
            config.video_mode = 7;
            config.mouse = pc_mouse::absent;
        }
        return config;
    }

    void poll_input() override {
        if (taken_ && suspended_) {
            return; // the terminal belongs to the DOS console now
        }
        read_ready(0);
        expire_esc();
        deliver();
        if (now_ms() - last_show_ms_ >= BUSY_SHOW_MS) {
            show();
        }
    }

    void idle() override {
        bool released = false; // a held button let go: input for the program
        if (taken_ && suspended_) {
            released = resume();
        }
        show();
        read_ready(0);
        expire_esc();
        if (deliver() || released) {
            return;
        }
        wait_for_input();
    }

    void display_taken() override {
        if (!taken_ && probe_.usable && probe_.colour) {
            take();
        }
    }

    void display_released() override { release(); }

    void suspend() override {
        if (!taken_ || suspended_) {
            return;
        }
        display_shown = 0;
        mouse_modes(false);
        display_.leave();
        parser_.reset();
        parser_.expect_reports(true); // the command may have asked the terminal for one
        pending_scan_ = -1;
        set_console_modes(TCSAFLUSH); // also drops what was typed or reported meanwhile
        suspended_ = true;
        key_read_ = false;
    }

    void command_begins() override {
        if (taken_ && suspended_) {
            tcsetattr(INPUT_FD, TCSANOW, &user_modes_);
        }
    }

    void command_ended() override {
        if (taken_ && suspended_) {
            set_console_modes(TCSANOW); // what was typed meanwhile stays for the program
        }
    }

    void console_clear() override {
        suspend();
        if (isatty(STDOUT_FILENO)) {
            static const char clear[] = "\x1b[H\x1b[2J";
            terminal_write_all(STDOUT_FILENO, clear, sizeof clear - 1);
        }
    }

    int console_read_key() override {
        if (pending_scan_ >= 0) {
            int scan = pending_scan_;
            pending_scan_ = -1;
            return scan;
        }
        suspend();
        termios before{};
        bool tty = tcgetattr(INPUT_FD, &before) == 0;
        termios keys = console_modes(before);
        if (tty) {
            tcsetattr(INPUT_FD, TCSANOW, &keys);
        }
        pc_key key{};
        while (!take_key(key)) {
            wait_once();
            if (continued && tty) { // the shell had the terminal meanwhile
                continued = 0;
                tcsetattr(INPUT_FD, TCSANOW, &keys);
            }
        }
        if (tty) {
            tcsetattr(INPUT_FD, TCSANOW, &before);
        }
        if (key.ascii == 0) {
            pending_scan_ = key.scan;
        }
        key_read_ = taken_ && suspended_;
        return key.ascii;
    }

  private:
    void take() {
        if (tcgetattr(INPUT_FD, &user_modes_) != 0) {
            return;
        }
        // Commands run meanwhile get the terminal as their own 0, 1 and 2, not this copy.
        out_fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (out_fd_ < 0) {
            return;
        }
        bool utf8 = choose_locale();
        // Typed letters come in the terminal's own set where it is not UTF-8.
        uint8_t typed[128];
        std::string set = host_charset();
        if (!utf8 && !set.empty() && cp437_single_byte_input(set, typed)) {
            parser_.use_single_byte_set(&typed);
        }
        install_signals();
        int rows = 0, columns = 0;
        terminal_size(rows, columns);
        if (!display_.open(probe_.term.c_str(), out_fd_, rows, columns, utf8)) {
            ::close(out_fd_);
            out_fd_ = -1;
            return;
        }
        taken_ = true;
        prepare_restore_text();
        set_program_modes();
        mouse_modes(true);
        fit_to_terminal();
        display_shown = 1;
    }

    void release() {
        if (!taken_) {
            return;
        }
        display_shown = 0;
        if (!suspended_) {
            mouse_modes(false);
        }
        display_.close();
        restore_user_modes();
        restore_fd = -1;
        restore_modes_valid = false;
        ::close(out_fd_);
        out_fd_ = -1;
        taken_ = false;
        suspended_ = false;
        parser_.reset();
    }

    // Back from the DOS console; true when that let go of a held button.
    // The line that asked for the key (the cursor's) is wiped first, so the
    // normal screen keeps what commands wrote and the user's prompt comes
    // back on a clean line at exit.
    bool resume() {
        if (key_read_) {
            const std::string &erase = display_.erase_line_text();
            terminal_write_all(out_fd_, erase.data(), erase.size());
            key_read_ = false;
        }
        set_program_modes();
        mouse_modes(true);
        parser_.expect_reports(false);
        suspended_ = false;
        display_shown = 1;
        fit_to_terminal(); // it may have been resized while the command ran
        return console_release_held_buttons();
    }

    void set_program_modes() {
        termios modes = user_modes_;
        modes.c_iflag &= static_cast<tcflag_t>(
            ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
        modes.c_oflag &= static_cast<tcflag_t>(~ONLCR);
        modes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
        modes.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB));
        modes.c_cflag |= CS8;
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        tcsetattr(INPUT_FD, TCSAFLUSH, &modes);
        restore_modes = user_modes_;
        restore_modes_valid = true;
    }

    void restore_user_modes() { tcsetattr(INPUT_FD, TCSAFLUSH, &user_modes_); }

    // The DOS console's modes while the program has the terminal without
    // its display: the user's output settings, keys one at a time, unseen,
    // and Ctrl+C and Ctrl+\ plain keys that never end the program.
    static termios console_modes(const termios &from) {
        termios keys = from;
        keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
        keys.c_iflag &= static_cast<tcflag_t>(~ICRNL);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        return keys;
    }

    void set_console_modes(int when) {
        termios keys = console_modes(user_modes_);
        tcsetattr(INPUT_FD, when, &keys);
    }

    void mouse_modes(bool on) {
        if (pc_configuration().mouse != pc_mouse::driver) {
            return;
        }
        if (on) {
            terminal_write_all(out_fd_, MOUSE_ON, sizeof MOUSE_ON - 1);
        } else {
            terminal_write_all(out_fd_, MOUSE_OFF, sizeof MOUSE_OFF - 1);
        }
    }

    // What a signal handler writes to leave the display: mouse reports off,
    // the normal screen, the cursor and attributes as they were.
    void prepare_restore_text() {
        std::string text = pc_configuration().mouse == pc_mouse::driver ? MOUSE_OFF : "";
        text += display_.exit_text();
        restore_length = text.size() < sizeof restore_text ? text.size() : 0;
        std::memcpy(restore_text, text.data(), restore_length);
        restore_fd = out_fd_;
    }

    void install_signals() {
        if (signals_installed_) {
            return;
        }
        signals_installed_ = true;
        if (pipe(wake_pipe) == 0) {
            for (int fd : wake_pipe) {
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
                fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
        }
        struct sigaction resize_action {};
        resize_action.sa_handler = on_resize;
        sigemptyset(&resize_action.sa_mask);
        sigaction(SIGWINCH, &resize_action, nullptr);
        for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGTSTP}) {
            struct sigaction old {};
            sigaction(sig, nullptr, &old);
            if (old.sa_handler != SIG_DFL) {
                continue; // ignored or handled by whoever started us: left so
            }
            if (sig == SIGTSTP) {
                catch_stop();
                continue;
            }
            struct sigaction fatal {};
            fatal.sa_handler = on_fatal_signal;
            sigemptyset(&fatal.sa_mask);
            sigaction(sig, &fatal, nullptr);
        }
        struct sigaction cont {};
        cont.sa_handler = on_continue;
        sigemptyset(&cont.sa_mask);
        sigaction(SIGCONT, &cont, nullptr);
    }

    void terminal_size(int &rows, int &columns) const {
        winsize size{};
        rows = 25;
        columns = 80;
        if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows = size.ws_row;
            columns = size.ws_col;
        }
    }

    void fit_to_terminal() {
        resized = 0;
        int rows = 0, columns = 0;
        terminal_size(rows, columns);
        if (rows != display_.rows() || columns != display_.columns()) {
            display_.resize(rows, columns);
        }
    }

    // Continued after a stop: the terminal is the user's as at exit (or, after
    // an uncatchable stop, the shell may have used it). Take it as after a
    // command: the program's modes, mouse reports, the display repainted whole.
    void take_back_after_stop() {
        continued = 0;
        if (!taken_ || suspended_) {
            return; // the DOS console has it; the display comes back after that
        }
        set_program_modes();
        mouse_modes(true);
        display_.given_back();
        fit_to_terminal();
    }

    // Show the screen as the program left it.
    void show() {
        if (continued) {
            take_back_after_stop();
        }
        if (!taken_ || suspended_) {
            return;
        }
        if (resized) {
            fit_to_terminal();
        }
        pc_video_state video = pc_video();
        pc_pointer_state pointer = pc_pointer();
        terminal_frame frame;
        frame.cells = pc_video_page();
        frame.columns = video.columns;
        frame.rows = video.rows;
        frame.blink = video.blink;
        uint8_t start = video.cursor_start & 0x1F;
        if ((video.cursor_start & 0x20) || start > video.cursor_end) {
            frame.cursor_shape = 0;
        } else {
            frame.cursor_shape = video.cursor_end - start >= 3 ? 2 : 1;
        }
        frame.cursor_column = video.cursor_column;
        frame.cursor_row = video.cursor_row;
        frame.pointer = pointer.shown;
        frame.pointer_column = pointer.x * video.columns / 640;
        frame.pointer_row = pointer.y / 8;
        display_.draw(frame);
        last_show_ms_ = now_ms();
    }

    // Read what has arrived, waiting up to wait_ms for it; false at the end
    // of input.
    bool read_ready(int wait_ms) {
        pollfd fds[2] = {{INPUT_FD, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        int ready = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, wait_ms);
        if (ready < 0) {
            return errno == EINTR;
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t bytes[4096];
            ssize_t n = ::read(INPUT_FD, bytes, sizeof bytes);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                end_of_input();
            }
            if (n > 0) {
                parser_.feed(bytes, static_cast<size_t>(n));
                last_byte_ms_ = now_ms();
            }
        }
        return true;
    }

    // A held Esc whose wait has run out is the Esc key.
    void expire_esc() {
        if (parser_.waiting() && now_ms() - last_byte_ms_ >= ESC_WAIT_MS) {
            parser_.timeout();
        }
    }

    int wait_ms() const {
        if (!parser_.waiting()) {
            return -1;
        }
        long left = ESC_WAIT_MS - (now_ms() - last_byte_ms_);
        return left < 0 ? 0 : static_cast<int>(left);
    }

    void wait_once() {
        read_ready(wait_ms());
        expire_esc();
    }

    // Block until input arrives that the machine takes; repaint on resizes.
    void wait_for_input() {
        for (;;) {
            wait_once();
            if (resized || continued) {
                show();
            }
            if (deliver()) {
                return;
            }
        }
    }

    // Hand decoded input to the machine, in order; keys wait while the
    // keyboard buffer is full. True when anything was handed over.
    bool deliver() {
        bool any = false;
        while (const input_event *e = parser_.peek()) {
            if (e->kind == input_kind::key) {
                if (!pc_keyboard_put(e->key.ascii, e->key.scan)) {
                    break;
                }
            } else {
                int columns = pc_video().columns;
                int16_t x = static_cast<int16_t>(e->column * (640 / columns));
                int16_t y = static_cast<int16_t>(e->row * 8);
                if (e->kind == input_kind::wheel) {
                    pc_mouse_wheel(x, y, e->notches);
                } else {
                    pc_mouse_input(x, y, e->buttons);
                }
            }
            parser_.pop();
            any = true;
        }
        return any;
    }

    // The next key for the DOS console; mouse reports are not for it.
    bool take_key(pc_key &key) {
        while (const input_event *e = parser_.peek()) {
            bool is_key = e->kind == input_kind::key;
            key = e->key;
            parser_.pop();
            if (is_key) {
                return true;
            }
        }
        return false;
    }

    // The terminal is gone or input has ended: leave it as the user had
    // it and end the program the way a quit would.
    [[noreturn]] void end_of_input() {
        release();
        std::exit(0);
    }

    terminal_facts probe_;
    bool probed_ = false;
    bool taken_ = false;
    bool suspended_ = false;
    bool signals_installed_ = false;
    int out_fd_ = -1;
    termios user_modes_{};
    terminal_display display_;
    input_parser parser_;
    long last_byte_ms_ = 0;
    long last_show_ms_ = 0;
    int pending_scan_ = -1; // second half of an extended key read by the DOS console
    bool key_read_ = false; // the DOS console read a key since the display was left
};

} // namespace

pc_console &terminal_console_instance() {
    static terminal_console console;
    return console;
}
