// Environment, the program's own path, running commands through the
// command interpreter, the DOS console and the critical-error hook.
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/dos_names.h"

extern char **environ;

namespace {

dos_critical_handler critical_handler = nullptr;
dos_interpreter stand_in_interpreter = nullptr;
dos_exit_handler exit_handler = nullptr;

std::string program_text;

struct interpreter {
    std::string program; // host path, or a bare name looked up in PATH
    const char *switch_text;
};

bool ends_with(const std::string &text, const char *tail) {
    size_t length = std::strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// COMSPEC names the interpreter as a DOS path ("C:\bin\sh") or a host path;
// a DOS-style interpreter (COMMAND.COM, CMD.EXE) takes "/C", others "-c".
bool find_interpreter(interpreter &found) {
    const char *comspec = std::getenv("COMSPEC");
    if (comspec == nullptr || *comspec == '\0') {
        found = {"/bin/sh", "-c"};
        return true;
    }
    std::string name = comspec;
    if (name.find_first_of(":\\") != std::string::npos) {
        dos_host::location where;
        if (!dos_host::resolve(dos_names::dos_text(comspec).c_str(), where)) {
            return false;
        }
        found.program = where.host;
    } else {
        found.program = name;
    }
    std::string base = name.substr(name.find_last_of("/\\:") + 1);
    for (char &c : base) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    found.switch_text = ends_with(base, ".com") || ends_with(base, ".exe") ? "/C" : "-c";
    return true;
}

int wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            dos_host::set_host_error(errno);
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// The child starts with every signal at its default and none blocked,
// whatever the program set for itself.
int spawn(const interpreter &shell, const char *command) {
    std::vector<char *> argv = {const_cast<char *>(shell.program.c_str()),
                                const_cast<char *>(shell.switch_text), const_cast<char *>(command),
                                nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // While the command runs, Ctrl+C and Ctrl+\ are the command's, not ours.
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    pc_console &console = pc_current_console();
    console.command_begins();
    pid_t child = 0;
    bool search = shell.program.find('/') == std::string::npos;
    int error = search ? posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ)
                       : posix_spawn(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    int result = -1;
    if (error != 0) {
        dos_host::set_host_error(error);
    } else {
        result = wait_for(child);
    }
    // The keys are the program's again before its own handlers are.
    console.command_ended();
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

// A POSIX locale ("de_DE.UTF-8", "fr_CA@euro") as the DOS language form the
// catalog reads ("de-DE", "fr-CA"); the codeset and modifier have no DOS
// form. A value that is already in DOS form, and the C and POSIX locales,
// stay as they are.
std::string dos_language(const std::string &posix) {
    size_t language_end = posix.find_first_of("_.@");
    if (language_end == std::string::npos || language_end == 0) {
        return posix;
    }
    std::string language = posix.substr(0, language_end);
    if (language == "C" || language == "POSIX") {
        return posix;
    }
    if (posix[language_end] != '_') {
        return language;
    }
    size_t territory_end = posix.find_first_of(".@", language_end);
    return language + "-" + posix.substr(language_end + 1, territory_end - language_end - 1);
}

// Where an installed program keeps its catalogs, beside its own directory.
constexpr char installed_catalogs[] = "/../share/kestrel/nls";

// The installed catalog directory as a DOS path, or "" when it is not
// there or lies outside every mapped drive.
std::string installed_catalog_path() {
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return "";
    }
    std::string program(buffer.data(), static_cast<size_t>(length));
    std::string directory = program.substr(0, program.find_last_of('/')) + installed_catalogs;
    char *real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) {
        return "";
    }
    std::string host = real;
    std::free(real);
    int drive = 0;
    std::string path;
    if (!dos_host::locate_host(host, drive, path)) {
        return "";
    }
    return dos_host::dos_text(drive, path);
}

// The environment the program sees: the host's, with LANG in its DOS form
// and, when the host sets no NLSPATH, the installed catalogs offered.
// Each presented value is kept until that variable is asked for again.
std::string presented_lang;
std::string presented_nlspath;
std::map<std::string, std::string> presented_values;

bool beyond_ascii(const char *text) {
    for (const char *c = text; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            return true;
        }
    }
    return false;
}

// The command line the last dos_run_file_command gave, with the host's own
// form of it: the name it runs may be a stand-in, which plain text would
// not bring back to its host name.
struct prepared_line {
    std::string dos;
    std::string host;
};
prepared_line prepared_run;

} // namespace

const char *dos_getenv(const char *name) {
    if (name == nullptr) {
        return nullptr;
    }
    const char *value = std::getenv(name);
    if (std::strcmp(name, "LANG") == 0 && value != nullptr) {
        presented_lang = dos_language(value);
        return presented_lang.c_str();
    }
    if (std::strcmp(name, "NLSPATH") == 0 && value == nullptr) {
        presented_nlspath = installed_catalog_path();
        return presented_nlspath.empty() ? nullptr : presented_nlspath.c_str();
    }
    // The program reads code page 437: a value in the host's character set
    // (a path with accented letters) reads in that form where it has one.
    if (value != nullptr && beyond_ascii(value)) {
        std::string &presented = presented_values[name];
        presented = dos_names::dos_text(value);
        return presented.c_str();
    }
    return value;
}

const char *dos_program_path() {
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    int drive = 0;
    std::string path;
    if (length <= 0 || !dos_host::locate_host(std::string(buffer.data(), length), drive, path)) {
        dos_host::set_error(DOS_ENOENT);
        return nullptr;
    }
    std::string text = dos_host::dos_text(drive, path);
    if (text != program_text) {
        program_text = text;
    }
    return program_text.c_str();
}

// The host's form of a command line: the run of a file as it was
// prepared, any other line in the host's character set.
bool host_command(const char *command, std::string &host) {
    if (command == prepared_run.dos) {
        host = prepared_run.host;
        return true;
    }
    if (!dos_names::host_text(command, host)) {
        dos_host::set_error(DOS_EINVAL);
        return false;
    }
    return true;
}

int dos_system(const char *command) {
    std::string line;
    if (command != nullptr && !host_command(command, line)) {
        return -1;
    }
    if (stand_in_interpreter != nullptr) {
        if (command == nullptr) {
            return 1;
        }
        std::fflush(nullptr);
        pc_current_console().suspend();
        return stand_in_interpreter(line.c_str());
    }
    interpreter shell;
    if (!find_interpreter(shell)) {
        return command == nullptr ? 0 : -1;
    }
    if (command == nullptr) { // is there an interpreter at all?
        return shell.program.find('/') == std::string::npos ||
               access(shell.program.c_str(), X_OK) == 0;
    }
    std::fflush(nullptr);
    pc_current_console().suspend();
    // Commands run where the user is: the current drive's directory.
    int drive = dos_host::current_drive();
    if (!dos_host::change_working_directory(dos_host::drive_cwd_host(drive).c_str())) {
        dos_host::set_host_error(errno);
        return -1;
    }
    return spawn(shell, line.c_str());
}

void dos_gettime(dos_time_t *time) {
    uint32_t ms = pc_current_console().clock_ms() % 86400000u;
    time->hour = static_cast<uint8_t>(ms / 3600000);
    time->minute = static_cast<uint8_t>(ms / 60000 % 60);
    time->second = static_cast<uint8_t>(ms / 1000 % 60);
    time->hsecond = static_cast<uint8_t>(ms / 10 % 100);
}

void dos_set_interpreter(dos_interpreter stand_in) {
    stand_in_interpreter = stand_in;
}

void dos_exit(int status) {
    if (exit_handler != nullptr) {
        exit_handler(status);
    }
    std::exit(status);
}

void dos_set_exit_handler(dos_exit_handler handler) {
    exit_handler = handler;
}

namespace {

// A POSIX shell takes everything between single quotes as it stands; a
// quote itself is closed, given escaped, and opened again.
std::string posix_run_line(const char *name) {
    std::string line = "'./";
    for (const char *c = name; *c; ++c) {
        line += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    }
    return line + "'";
}

// A DOS interpreter has no quoting that covers everything: only a name
// free of its separators, redirections and variables is handed over.
bool dos_safe_name(const char *name) {
    for (const char *c = name; *c; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || std::strchr(" ;,=<>|&^\"%()+[]", *c)) {
            return false;
        }
    }
    return true;
}

} // namespace

char *dos_run_file_command(const char *name, char *buffer, size_t size) {
    interpreter shell;
    if (name == nullptr || *name == '\0' || std::strpbrk(name, "/\\:") != nullptr ||
        dos_host::is_dot_name(name)) {
        dos_host::set_error(DOS_EINVAL);
        return nullptr;
    }
    dos_host::location where;
    if (!find_interpreter(shell) || !dos_host::resolve(name, where)) {
        return nullptr;
    }
    std::string host_name = where.host.substr(where.host.find_last_of('/') + 1);
    bool dos_style = std::strcmp(shell.switch_text, "/C") == 0;
    if (dos_style && (!dos_safe_name(name) || !dos_safe_name(host_name.c_str()) ||
                      host_name.find_first_of("\\:") != std::string::npos)) {
        dos_host::set_error(DOS_EINVAL);
        return nullptr;
    }
    std::string line = dos_style ? std::string(".\\") + name : posix_run_line(name);
    if (buffer == nullptr || line.size() >= size) {
        dos_host::set_error(DOS_ERANGE);
        return nullptr;
    }
    prepared_run.dos = line;
    prepared_run.host = dos_style ? ".\\" + host_name : posix_run_line(host_name.c_str());
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    return buffer;
}

void dos_clrscr() {
    pc_console &console = pc_current_console();
    console.suspend();
    console.console_clear();
}

int dos_getch() {
    pc_console &console = pc_current_console();
    console.suspend();
    return console.console_read_key();
}

void dos_harderr(dos_critical_handler handler) {
    critical_handler = handler;
}

dos_critical_handler dos_critical_error_handler() {
    return critical_handler;
}
