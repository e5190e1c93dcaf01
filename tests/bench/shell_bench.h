// What the benchmarks of the file manager share: the shell started as its
// entry point starts it, with the file manager shown, and `ls -la` run on
// the same directory for the figure beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#include "desktop.h"
#include "fm.h"
#include "wm.h"

extern char **environ;

// The shell on the console the caller made, once its drives are mapped and
// the process is where the file manager starts; ended in the order the
// program ends it.
class bench_shell {
  public:
    bench_shell() {
        if (!desktop_construct() || !fm_construct() || wm_init() != 0) {
            std::fprintf(stderr, "the shell cannot start\n");
            std::exit(1);
        }
        fm_read_start_directory();
        desktop_start();
        fm_start();
        fm_show_window();
    }
    ~bench_shell() {
        wm_close_all();
        wm_shutdown();
        fm_free_buffers();
        fm_release();
        desktop_release();
    }
    bench_shell(const bench_shell &) = delete;
    bench_shell &operator=(const bench_shell &) = delete;
};

// `ls -la dir`, its listing thrown away, once per round.
inline void run_ls_la(benchmark::State &state, std::string dir) {
    for (auto _ : state) {
        char ls[] = "ls", la[] = "-la";
        char *argv[] = {ls, la, dir.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        int status = 0;
        if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0) {
            state.SkipWithError("ls failed");
        }
        posix_spawn_file_actions_destroy(&actions);
    }
}
