// The file manager's listing of a directory of 100,000 entries (the
// directory read with every entry's status, the list filled, the drive
// list rebuilt and the screen composed), side by side with `ls -la` on the
// same directory in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

#include "event.h"
#include "fm.h"
#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "shell_bench.h"

namespace {

constexpr int ENTRIES = 100000;

// Built once: a drive with one big directory (every tenth entry a
// subdirectory, every seventh file hidden through its stored attribute),
// and the shell set up on the scripted console, the file manager shown in
// that directory.
class listed_directory {
  public:
    listed_directory() {
        std::string pattern = "/tmp/kestrel-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "no scratch directory under /tmp\n");
            std::exit(1);
        }
        root_ = pattern;
        dir_ = root_ + "/BIG";
        std::filesystem::create_directory(dir_);
        for (int i = 0; i < ENTRIES; ++i) {
            std::string name = dir_ + "/ENTRY" + std::to_string(i) + ".TXT";
            if (i % 10 == 0) {
                std::filesystem::create_directory(name);
                continue;
            }
            close(open(name.c_str(), O_WRONLY | O_CREAT, 0644));
            if (i % 7 == 0) {
                setxattr(name.c_str(), "user.DOSATTRIB", "0x22", 4, 0);
            }
        }
        std::string setting = "C=" + root_;
        dos_map_drives(setting.c_str());
        dos_chdir("C:\\BIG");
        shell_.emplace();
    }
    ~listed_directory() {
        shell_.reset();
        std::filesystem::remove_all(root_);
    }
    const std::string &dir() const { return dir_; }

  private:
    scripted_console console_;
    std::optional<bench_shell> shell_;
    std::string root_;
    std::string dir_;
};

listed_directory &directory() {
    static listed_directory instance;
    return instance;
}

void fm_refresh_listing(benchmark::State &state) {
    directory();
    for (auto _ : state) {
        fm_refresh();
    }
    state.counters["listed"] = fm_file_list->count();
}
BENCHMARK(fm_refresh_listing)->Unit(benchmark::kMillisecond)->UseRealTime();

// A move in the listing of 100,000 entries, as the Down and Up keys make
// it: the list's rows and the attribute line (the terminal's part is
// terminal_output_bench's list_move).
void fm_move_in_listing(benchmark::State &state) {
    directory();
    fm_file_list->cursor_row = 0;
    fm_file_list->choose(fm_file_list->top());
    bool down = true;
    for (auto _ : state) {
        fm_file_list->key_event({0, static_cast<uint8_t>(down ? SCAN_DOWN : SCAN_UP)});
        down = !down;
    }
}
BENCHMARK(fm_move_in_listing)->Unit(benchmark::kMicrosecond);

void ls_la(benchmark::State &state) {
    run_ls_la(state, directory().dir());
}
BENCHMARK(ls_la)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
