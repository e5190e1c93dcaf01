// The kestrel program as a process: the help option, with and without a
// catalog, the refusal to start without a colour terminal, and the stop on
// a drive setting that cannot be used. The program
// runs in a session of its own with its output on pipes, so it never has a
// terminal and nothing but what it prints can appear.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct run_result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

run_result run_kestrel(const std::vector<std::string> &args, const std::vector<std::string> &env) {
    std::string program = std::string(KESTREL_BINARY_DIR) + "/kestrel";
    std::vector<char *> argv{program.data()};
    std::vector<std::string> arg_copies = args;
    for (std::string &arg : arg_copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env_copies = env;
    for (const char *keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "PATH"}) {
        if (const char *value = std::getenv(keep)) {
            env_copies.push_back(std::string(keep) + "=" + value);
        }
    }
    std::vector<char *> envp;
    for (std::string &entry : env_copies) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        setsid(); // no controlling terminal
        int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    run_result result;
    result.out = read_all(out[0]);
    result.err = read_all(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

const std::string default_help = "KESTREL 0.7\n"
                                 "\n"
                                 "  KESTREL is a TUI Shell for FreeDOS.\n"
                                 "\n"
                                 "  This program comes with ABSOLUTELY NO WARRANTY.\n"
                                 "  Usage: KESTREL [/?]    /? shows this help.\n";

const std::string default_refusal = "Unable to initialize the QUARTZ subsystem.\n";

// A temporary directory as drive C:, optionally holding a German catalog.
class app_process_test : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrel-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_catalog(const std::string &content) {
        fs::create_directories(root_ / "NLS" / "de");
        std::ofstream(root_ / "NLS" / "de" / "KESTREL", std::ios::binary) << content;
    }

    run_result run(const std::vector<std::string> &args, bool with_language = false) {
        std::vector<std::string> env{"KESTREL_DRIVES=C=" + root_.string(), "TERM=xterm"};
        if (with_language) {
            env.push_back("LANG=de-AT");
            env.push_back("NLSPATH=C:\\NLS");
        }
        return run_kestrel(args, env);
    }

    fs::path root_;
};

TEST_F(app_process_test, help_option_prints_the_default_help_and_nothing_else) {
    for (const char *option : {"/?", "/?x", "/??", "/?/?"}) {
        SCOPED_TRACE(option);
        run_result result = run({option});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, default_help);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(app_process_test, help_option_takes_its_lines_from_the_catalog) {
    write_catalog("0.0:  KESTREL ist eine TUI-Shell f\\x81r FreeDOS.\r\n"
                  "0.2:  Aufruf: KESTREL [/?]\n");
    run_result result = run({"/?"}, true);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "KESTREL 0.7\n"
                          "\n"
                          "  KESTREL ist eine TUI-Shell für FreeDOS.\n"
                          "\n"
                          "  This program comes with ABSOLUTELY NO WARRANTY.\n"
                          "  Aufruf: KESTREL [/?]\n");
    EXPECT_EQ(result.err, "");

    // Every line but the version comes from the catalog when it has them all.
    write_catalog("0.0:  KESTREL ist eine TUI-Shell f\\x81r FreeDOS.\n"
                  "0.1:  Ohne jede Gew\\x84hrleistung.\n"
                  "0.2:  Aufruf: KESTREL [/?]\n");
    result = run({"/?x"}, true);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "KESTREL 0.7\n"
                          "\n"
                          "  KESTREL ist eine TUI-Shell für FreeDOS.\n"
                          "\n"
                          "  Ohne jede Gewährleistung.\n"
                          "  Aufruf: KESTREL [/?]\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(app_process_test, anything_else_starts_the_shell_which_refuses_without_a_terminal) {
    const std::vector<std::vector<std::string>> argument_lists = {
        {}, {"/?", "x"}, {"x"}, {"/"}, {"?/"}, {""}, {"/x?"},
    };
    for (const auto &args : argument_lists) {
        SCOPED_TRACE(args.empty() ? "(none)" : "'" + args[0] + "'");
        run_result result = run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, default_refusal);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(app_process_test, the_refusal_comes_from_the_catalog) {
    write_catalog("1.0:QUARTZ kann nicht starten.\n");
    run_result result = run({}, true);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "QUARTZ kann nicht starten.\n");
}

// A drive setting that cannot be used stops the program before anything
// else, the help included: one line on the error stream naming the bad
// element, status 1, nothing on standard output. Unset or empty, the
// setting maps C: to the host's root and the shell starts (and refuses
// here, having no terminal).
TEST_F(app_process_test, a_drive_setting_that_cannot_be_used_stops_the_start) {
    const std::string typo = "C=" + root_.string() + "/typo";
    const std::string file = root_.string() + "/file";
    std::ofstream(file) << "x";
    struct {
        std::string setting;
        std::string said;
    } cases[] = {
        {typo, "\"" + typo + "\": no such folder"},
        {"C=" + file, "\"C=" + file + "\": not a folder"},
        {"C:/home", "\"C:/home\": not of the form L=/folder"},
    };
    for (const auto &c : cases) {
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{}, std::vector<std::string>{"/?"}}) {
            SCOPED_TRACE(c.setting + (args.empty() ? "" : " /?"));
            run_result result = run_kestrel(args, {"KESTREL_DRIVES=" + c.setting, "TERM=xterm"});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "kestrel: KESTREL_DRIVES: " + c.said + "\n");
            EXPECT_EQ(result.out, "");
        }
    }
    for (const std::vector<std::string> &env :
         {std::vector<std::string>{"TERM=xterm"},
          std::vector<std::string>{"TERM=xterm", "KESTREL_DRIVES="}}) {
        run_result result = run_kestrel({}, env);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, default_refusal);
        EXPECT_EQ(result.err, "");
    }
}

} // namespace
