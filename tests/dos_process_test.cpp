// Running commands through the command interpreter, the DOS console, the
// time of day and the critical-error hook, on the scripted console.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "support/temp_drives.h"

namespace {

// An interpreter that records its arguments and where it ran, then runs
// the command with the host shell.
const char *const RECORDER = "#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > \"$RECORD\"\n"
                             "pwd >> \"$RECORD\"\n"
                             "exec /bin/sh -c \"$2\"\n";

class DosCommands : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
        had_ = std::getenv("COMSPEC") != nullptr;
        unsetenv("COMSPEC");
        setenv("RECORD", drives.host("D:\\record").c_str(), 1);
    }
    void TearDown() override {
        if (had_) {
            setenv("COMSPEC", saved_.c_str(), 1);
        } else {
            unsetenv("COMSPEC");
        }
        unsetenv("RECORD");
    }

    void install_recorder(const char *dos_name) {
        drives.write(dos_name, RECORDER);
        chmod(drives.host(dos_name).c_str(), 0755);
    }

    scripted_console console;
    temp_drives drives;
    std::string saved_;
    bool had_ = false;
};

TEST_F(DosCommands, ACommandRunsInTheCurrentDirectoryWithTheConsoleHandedOver) {
    drives.make_dir("C:\\work");
    ASSERT_EQ(dos_chdir("C:\\work"), 0);
    EXPECT_FALSE(console.suspended());
    EXPECT_EQ(dos_system("pwd > here.txt; exit 3"), 3);
    EXPECT_TRUE(console.suspended());
    EXPECT_EQ(drives.read("C:\\work\\here.txt"), drives.host("C:\\work") + "\n");
    EXPECT_EQ(dos_system("true"), 0);
    EXPECT_EQ(dos_system(nullptr), 1); // an interpreter is there
}

// The interpreter's directory is the host folder the current directory
// names: its UTF-8 name, or the name a stand-in stands for.
TEST_F(DosCommands, ACommandRunsInTheHostFolderOfANameInUtf8OrAStandIn) {
    ASSERT_EQ(mkdir((drives.root(0) + "/Größe").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((drives.root(0) + "/Größe/a:b").c_str(), 0755), 0);
    ASSERT_EQ(dos_chdir("C:\\Gr\x94\xE1"
                        "e"),
              0);
    EXPECT_EQ(dos_system("pwd > here.txt"), 0);
    EXPECT_EQ(drives.read("C:\\Größe\\here.txt"), drives.root(0) + "/Größe\n");
    std::string stand_in;
    dos_dir *dir = dos_opendir(".");
    while (dos_dirent *entry = dir ? dos_readdir(dir) : nullptr) {
        if (entry->name[0] == 'a') {
            stand_in = entry->name;
        }
    }
    dos_closedir(dir);
    ASSERT_EQ(dos_chdir(stand_in.c_str()), 0) << stand_in;
    EXPECT_EQ(dos_system("pwd > here.txt"), 0);
    EXPECT_EQ(drives.read("C:\\Größe\\a:b\\here.txt"), drives.root(0) + "/Größe/a:b\n");
}

TEST_F(DosCommands, TheInterpreterComesFromComspec) {
    install_recorder("C:\\shell");
    install_recorder("C:\\COMMAND.COM");
    struct {
        std::string comspec;
        const char *switch_text;
    } cases[] = {
        {drives.host("C:\\shell"), "-c"}, // a host path
        {"C:\\shell", "-c"},              // a DOS path, mapped
        {"C:\\COMMAND.COM", "/C"},        // a DOS-style interpreter
    };
    for (const auto &c : cases) {
        setenv("COMSPEC", c.comspec.c_str(), 1);
        EXPECT_EQ(dos_system("echo ran > out.txt"), 0) << c.comspec;
        EXPECT_EQ(drives.read("D:\\record"),
                  std::string(c.switch_text) + "\necho ran > out.txt\n" + drives.root(0) + "\n")
            << c.comspec;
        EXPECT_EQ(drives.read("C:\\out.txt"), "ran\n");
    }
    for (const char *missing : {"C:\\nothing.com", "/no/such/shell", "Q:\\SHELL"}) {
        setenv("COMSPEC", missing, 1);
        EXPECT_EQ(dos_system("true"), -1) << missing;
        EXPECT_EQ(dos_system(nullptr), 0) << missing;
    }
}

// The one name listed in the current directory, as the program sees it.
std::string only_listed_name() {
    std::string found;
    dos_dir *dir = dos_opendir(".");
    while (dos_dirent *entry = dir ? dos_readdir(dir) : nullptr) {
        if (std::strcmp(entry->name, ".") != 0 && std::strcmp(entry->name, "..") != 0) {
            found = entry->name;
        }
    }
    dos_closedir(dir);
    return found;
}

// Each file records that it ran; a name read as shell syntax would run
// something else as well, which leaves a file behind. Names with control
// characters run by their stand-ins, names in UTF-8 by their DOS form.
TEST_F(DosCommands, AFileOfTheCurrentDirectoryRunsByItsNameAlone) {
    drives.make_dir("C:\\work");
    drives.make_dir("C:\\bin");
    ASSERT_EQ(dos_chdir("C:\\work"), 0);
    const std::string names[] = {
        "plain",
        "a;touch INJECTED",
        "$(touch INJECTED)",
        "`touch INJECTED`",
        "it's mine",
        "-dash",
        "two  words",
        "star*",
        "new\nline",
        "tab\there",
        "pipe|cat",
        "amp&",
        "quote\"d",
        "dollar$HOME",
        "~tilde",
        "semi;colon;",
        "Grüße",
        "back\\slash",
        "\xff\xfe bytes",
    };
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        std::string host = drives.root(0) + "/work/" + name;
        std::string script = "#!/bin/sh\necho \"ran $0\" > \"$RECORD\"\n";
        std::FILE *file = std::fopen(host.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(script.c_str(), file);
        std::fclose(file);
        chmod(host.c_str(), 0755);
        char line[DOS_MAX_PATH];
        std::string listed = only_listed_name();
        ASSERT_NE(dos_run_file_command(listed.c_str(), line, sizeof line), nullptr);
        EXPECT_EQ(dos_system(line), 0) << line;
        EXPECT_EQ(drives.read("D:\\record"), "ran ./" + name + "\n");
        EXPECT_FALSE(drives.exists("C:\\work\\INJECTED"));
        std::remove(host.c_str());
    }
    // Never a program of the same name found elsewhere.
    drives.write("C:\\bin\\elsewhere", "#!/bin/sh\necho wrong > \"$RECORD\"\n");
    chmod(drives.host("C:\\bin\\elsewhere").c_str(), 0755);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (drives.host("C:\\bin") + ":" + path).c_str(), 1);
    char line[DOS_MAX_PATH];
    EXPECT_NE(dos_system(dos_run_file_command("elsewhere", line, sizeof line)), 0);
    setenv("PATH", path.c_str(), 1);
    EXPECT_NE(drives.read("D:\\record"), "wrong\n");

    for (const char *refused : {"", ".", "..", "sub/file", "sub\\file", "C:file", "new\nline"}) {
        EXPECT_EQ(dos_run_file_command(refused, line, sizeof line), nullptr) << refused;
    }
    EXPECT_EQ(dos_run_file_command("plain", line, 8), nullptr); // "'./plain'" does not fit
    EXPECT_NE(dos_run_file_command("plain", line, 10), nullptr);
}

TEST_F(DosCommands, ADosInterpreterIsHandedOnlyNamesItCannotMisread) {
    install_recorder("C:\\COMMAND.COM");
    setenv("COMSPEC", "C:\\COMMAND.COM", 1);
    char line[DOS_MAX_PATH];
    ASSERT_NE(dos_run_file_command("PROG.EXE", line, sizeof line), nullptr);
    EXPECT_STREQ(line, ".\\PROG.EXE");
    for (const char *refused : {"A&B.EXE", "A B.EXE", "A>B", "%PATH%", "A|B", "A^B", "A;B"}) {
        EXPECT_EQ(dos_run_file_command(refused, line, sizeof line), nullptr) << refused;
    }
}

TEST_F(DosCommands, TheCommandGetsDefaultSignalsAndTheProgramSurvivesIt) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR1, &ignore, &old);
    // Ignored here, the signal must still end the command.
    EXPECT_EQ(dos_system("kill -USR1 $$; exit 0"), 128 + SIGUSR1);
    // Ctrl+C at the terminal reaches the command, never the program.
    EXPECT_EQ(dos_system("kill -INT $PPID; exit 7"), 7);
    sigaction(SIGUSR1, &old, nullptr);
}

std::vector<std::string> stand_in_lines;

int record_line(const char *command) {
    stand_in_lines.push_back(command);
    return 5;
}

// With a stand-in in the interpreter's place nothing runs, whatever the
// interpreter would have been; without it the real one runs again.
TEST_F(DosCommands, AStandInInterpreterGetsEveryLineAndNothingRuns) {
    install_recorder("C:\\shell");
    stand_in_lines.clear();
    dos_set_interpreter(record_line);
    for (const char *comspec : {"", "C:\\shell", "/no/such/shell"}) {
        setenv("COMSPEC", comspec, 1);
        EXPECT_EQ(dos_system("echo ran > out.txt"), 5) << comspec;
        EXPECT_EQ(dos_system(nullptr), 1) << comspec;
    }
    EXPECT_TRUE(console.suspended());
    dos_set_interpreter(nullptr);
    EXPECT_EQ(stand_in_lines, std::vector<std::string>(3, "echo ran > out.txt"));
    EXPECT_FALSE(drives.exists("C:\\out.txt"));
    EXPECT_FALSE(drives.exists("D:\\record"));
    unsetenv("COMSPEC");
    EXPECT_EQ(dos_system("echo ran > out.txt"), 0);
    EXPECT_EQ(drives.read("C:\\out.txt"), "ran\n");
}

struct left_with {
    int status;
};

void unwind_with_status(int status) {
    throw left_with{status};
}

void return_anyway(int) {}

TEST(DosExit, TheProgramEndsWithItsStatusAndItsOutputFlushed) {
    auto finish = [] {
        static char buffer[64];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("still buffered", stderr);
        dos_exit(3);
    };
    EXPECT_EXIT(finish(), testing::ExitedWithCode(3), "^still buffered$");
}

TEST(DosExit, AnExitHandlerLeavesTheProgramItsOwnWay) {
    dos_set_exit_handler(unwind_with_status);
    int status = -1;
    try {
        dos_exit(4);
    } catch (const left_with &left) {
        status = left.status;
    }
    EXPECT_EQ(status, 4);
    // A handler that returns does not bring the program back.
    dos_set_exit_handler(return_anyway);
    EXPECT_EXIT(dos_exit(6), testing::ExitedWithCode(6), "");
    dos_set_exit_handler(nullptr);
    EXPECT_EXIT(dos_exit(0), testing::ExitedWithCode(0), "");
}

TEST(DosConsole, ClearingAndReadingAKeyUseTheConsole) {
    scripted_console console;
    console.key("x");
    dos_clrscr();
    EXPECT_EQ(console.console_clears(), 1);
    EXPECT_TRUE(console.suspended());
    EXPECT_EQ(dos_getch(), 'x');
}

int answer_fail(unsigned, unsigned, unsigned *) {
    return DOS_HARDERR_FAIL;
}

std::string time_of_day() {
    dos_time_t t;
    dos_gettime(&t);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", t.hour, t.minute, t.second, t.hsecond);
    return text;
}

// The time comes from the console's clock; the scripted one stands still
// unless the test sets it or has it step on with every read, and runs what
// is due at the read that reaches it.
TEST(DosTime, TheTimeOfDayIsTheConsolesClock) {
    scripted_console console;
    EXPECT_EQ(time_of_day(), "00:00:00.00");
    EXPECT_EQ(time_of_day(), "00:00:00.00");
    console.set_clock(((13 * 60 + 4) * 60 + 5) * 1000 + 678);
    EXPECT_EQ(time_of_day(), "13:04:05.67");
    console.set_clock(86400000 - 10);
    EXPECT_EQ(time_of_day(), "23:59:59.99");

    std::vector<std::string> ran;
    console.set_clock(0);
    console.clock_step(1000);
    console.at_clock(3000, [&] { ran.push_back("3 at " + std::to_string(console.clock())); })
        .at_clock(2000, [&] { ran.push_back("2 at " + std::to_string(console.clock())); });
    std::vector<std::string> read;
    for (int i = 0; i < 4; ++i) {
        read.push_back(time_of_day());
    }
    EXPECT_EQ(read, (std::vector<std::string>{"00:00:00.00", "00:00:01.00", "00:00:02.00",
                                              "00:00:03.00"}));
    EXPECT_EQ(ran, (std::vector<std::string>{"2 at 3000", "3 at 4000"}));
}

TEST(DosConsole, TheCriticalErrorHookIsKept) {
    EXPECT_EQ(dos_critical_error_handler(), nullptr);
    dos_harderr(answer_fail);
    EXPECT_EQ(dos_critical_error_handler(), &answer_fail);
    // Host errors simply fail the call; the hook is never asked.
    EXPECT_EQ(dos_open("Q:\\none", DOS_O_RDONLY), -1);
    dos_harderr(nullptr);
}

} // namespace
