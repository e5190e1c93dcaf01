// Paste and Delete on the disk, side by side with the host's own tools in
// the same run: a copied 1 GiB file against `cp`, a tree of 10,000 small
// files against `cp -r`, and the delete of such a tree against `rm -rf`.
// The *_watched runs are the file manager's own: the progress window
// watches them on a machine whose clock is the host's, so it opens after
// half a second and is repainted as the copy goes on. Every copy starts
// with the written data on the disk (a sync outside the timing) and its
// result is removed outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "progress.h"
#include "treeops.h"
#include "wm.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t BIG_FILE = size_t{1} << 30;
constexpr int TREE_DIRECTORIES = 100;
constexpr int FILES_PER_DIRECTORY = 100;

void write_file(const std::string &path, size_t size) {
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>(i * 7 + i / 4093);
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t done = 0; done < size;) {
        size_t part = std::min(block.size(), size - done);
        if (write(fd, block.data(), part) != static_cast<ssize_t>(part)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        done += part;
    }
    close(fd);
}

// The scratch drive C:, built once: the big file and the tree of small
// files (between 200 bytes and 8 KiB).
class scratch {
  public:
    scratch() {
        std::string pattern = "/tmp/kestrel-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "no scratch directory under /tmp\n");
            std::exit(1);
        }
        root_ = pattern;
        write_file(root_ + "/BIG.BIN", BIG_FILE);
        fs::create_directory(root_ + "/TREE");
        for (int d = 0; d < TREE_DIRECTORIES; ++d) {
            std::string dir = root_ + "/TREE/DIR" + std::to_string(d);
            fs::create_directory(dir);
            for (int f = 0; f < FILES_PER_DIRECTORY; ++f) {
                size_t size = 200 + static_cast<size_t>((d * 131 + f * 977) % 8000);
                write_file(dir + "/FILE" + std::to_string(f) + ".TXT", size);
            }
        }
        sync();
        std::string setting = "C=" + root_;
        dos_map_drives(setting.c_str());
    }
    ~scratch() { fs::remove_all(root_); }

    std::string host(const char *name) const { return root_ + "/" + name; }

  private:
    std::string root_;
};

scratch &drive() {
    static scratch instance;
    return instance;
}

// A machine that waits for nothing and keeps the host's time.
class host_clock_console : public scripted_console {
  public:
    uint32_t clock_ms() override { return pc_console::clock_ms(); }
};

// The screen the progress window is drawn on, set up once.
void screen_for_progress() {
    static host_clock_console *console = [] {
        auto *machine = new host_clock_console;
        drive();
        wm_init();
        return machine;
    }();
    (void)console;
}

void run_tool(std::vector<std::string> arguments) {
    std::vector<char *> argv;
    for (std::string &argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || status != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
}

// Outside the timing: the copy made is removed and everything written is
// on the disk before the next round.
void clean_up(benchmark::State &state, const std::string &made) {
    state.PauseTiming();
    fs::remove_all(made);
    sync();
    state.ResumeTiming();
}

void paste_copy_file(benchmark::State &state) {
    const std::string copy = drive().host("COPY.BIN");
    for (auto _ : state) {
        if (copy_file("C:\\BIG.BIN", "C:\\COPY.BIN") != 0) {
            state.SkipWithError("copy_file failed");
        }
        clean_up(state, copy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BIG_FILE));
}
BENCHMARK(paste_copy_file)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void paste_copy_file_watched(benchmark::State &state) {
    screen_for_progress();
    const std::string copy = drive().host("COPY.BIN");
    int shown = 0;
    for (auto _ : state) {
        progress watch("Paste", "Copying:", "BIG.BIN", PROGRESS_FILE, BIG_FILE);
        if (copy_file("C:\\BIG.BIN", "C:\\COPY.BIN", nullptr, &watch) != 0) {
            state.SkipWithError("copy_file failed");
        }
        shown += watch.shown() ? 1 : 0;
        clean_up(state, copy);
    }
    state.counters["window_shown"] = shown;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BIG_FILE));
}
BENCHMARK(paste_copy_file_watched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// What the window costs a copy at each look (once per block of a file and
// per entry of a tree): shown, and repainted a few times a second as the
// host's time goes by.
void progress_look(benchmark::State &state) {
    screen_for_progress();
    progress watch("Paste", "Copying:", "TREE", PROGRESS_TREE);
    tree_report so_far;
    while (!watch.shown()) {
        watch.go_on(so_far);
    }
    for (auto _ : state) {
        so_far.bytes += 4096;
        ++so_far.done;
        benchmark::DoNotOptimize(watch.go_on(so_far));
    }
}
BENCHMARK(progress_look)->Unit(benchmark::kNanosecond)->MinTime(2.0);

void cp_file(benchmark::State &state) {
    const std::string copy = drive().host("COPY.BIN");
    for (auto _ : state) {
        run_tool({"cp", drive().host("BIG.BIN"), copy});
        clean_up(state, copy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BIG_FILE));
}
BENCHMARK(cp_file)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void paste_copy_tree(benchmark::State &state) {
    const std::string copy = drive().host("TREECOPY");
    for (auto _ : state) {
        if (copy_directory("C:\\TREE", "C:\\TREECOPY") != 0) {
            state.SkipWithError("copy_directory failed");
        }
        clean_up(state, copy);
    }
    state.counters["files"] = TREE_DIRECTORIES * FILES_PER_DIRECTORY;
}
BENCHMARK(paste_copy_tree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void paste_copy_tree_watched(benchmark::State &state) {
    screen_for_progress();
    const std::string copy = drive().host("TREECOPY");
    for (auto _ : state) {
        progress watch("Paste", "Copying:", "TREE", PROGRESS_TREE);
        if (copy_directory("C:\\TREE", "C:\\TREECOPY", nullptr, &watch) != 0) {
            state.SkipWithError("copy_directory failed");
        }
        clean_up(state, copy);
    }
    state.counters["files"] = TREE_DIRECTORIES * FILES_PER_DIRECTORY;
}
BENCHMARK(paste_copy_tree_watched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void cp_r_tree(benchmark::State &state) {
    const std::string copy = drive().host("TREECOPY");
    for (auto _ : state) {
        run_tool({"cp", "-r", drive().host("TREE"), copy});
        clean_up(state, copy);
    }
    state.counters["files"] = TREE_DIRECTORIES * FILES_PER_DIRECTORY;
}
BENCHMARK(cp_r_tree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Outside the timing: a fresh tree to delete, on the disk.
void fresh_tree(benchmark::State &state) {
    state.PauseTiming();
    run_tool({"cp", "-r", drive().host("TREE"), drive().host("DOOMED")});
    sync();
    state.ResumeTiming();
}

void delete_tree(benchmark::State &state) {
    for (auto _ : state) {
        fresh_tree(state);
        if (delete_directory("C:\\DOOMED") != 0) {
            state.SkipWithError("delete_directory failed");
        }
    }
    state.counters["files"] = TREE_DIRECTORIES * FILES_PER_DIRECTORY;
}
BENCHMARK(delete_tree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void rm_rf_tree(benchmark::State &state) {
    for (auto _ : state) {
        fresh_tree(state);
        run_tool({"rm", "-rf", drive().host("DOOMED")});
    }
    state.counters["files"] = TREE_DIRECTORIES * FILES_PER_DIRECTORY;
}
BENCHMARK(rm_rf_tree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
