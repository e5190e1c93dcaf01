// The file manager's listing of a directory of 100,000 entries by the kind
// of their host names, side by side with `ls -la` on the same directory in
// the same run: plain ASCII names (their own DOS form), names in UTF-8 with
// accented letters (read in code page 437), and names only a stand-in can
// show (a letter code page 437 lacks).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "fm.h"
#include "platform/dos.h"
#include "platform/scripted_console.h"
#include "shell_bench.h"

namespace {

constexpr int ENTRIES = 100000;

struct kind {
    const char *folder; // on the drive, and its DOS name
    const char *dos_folder;
    const char *before; // the name: before, a number, after
    const char *after;
};

const kind KINDS[] = {
    {"ASCII", "C:\\ASCII", "ENTRY", ".TXT"},
    {"ACCENTED", "C:\\ACCENTED", "Grüße café ", " señal.txt"},
    {"STAND-INS", "C:\\STAND-INS", "Москва ", ".txt"},
};

// Built once: a drive with one big directory of each kind (every tenth
// entry a subdirectory), and the shell set up on the scripted console,
// the file manager shown.
class listed_directories {
  public:
    listed_directories() {
        std::string pattern = "/tmp/kestrel-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "no scratch directory under /tmp\n");
            std::exit(1);
        }
        root_ = pattern;
        for (const kind &k : KINDS) {
            std::string dir = root_ + "/" + k.folder;
            std::filesystem::create_directory(dir);
            for (int i = 0; i < ENTRIES; ++i) {
                std::string name = dir + "/" + k.before + std::to_string(i) + k.after;
                if (i % 10 == 0) {
                    std::filesystem::create_directory(name);
                } else {
                    close(open(name.c_str(), O_WRONLY | O_CREAT, 0644));
                }
            }
        }
        std::string setting = "C=" + root_;
        dos_map_drives(setting.c_str());
        shell_.emplace();
    }
    ~listed_directories() {
        shell_.reset();
        std::filesystem::remove_all(root_);
    }
    std::string host(const kind &k) const { return root_ + "/" + k.folder; }

  private:
    scripted_console console_;
    std::optional<bench_shell> shell_;
    std::string root_;
};

listed_directories &directories() {
    static listed_directories instance;
    return instance;
}

void fm_listing(benchmark::State &state) {
    directories();
    const kind &k = KINDS[state.range(0)];
    dos_chdir(k.dos_folder);
    for (auto _ : state) {
        fm_refresh();
    }
    state.counters["listed"] = fm_file_list->count();
    state.SetLabel(k.folder);
}
BENCHMARK(fm_listing)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void ls_la(benchmark::State &state) {
    const kind &k = KINDS[state.range(0)];
    run_ls_la(state, directories().host(k));
    state.SetLabel(k.folder);
}
BENCHMARK(ls_la)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
