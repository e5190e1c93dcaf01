// A directory search with attributes over 100,000 entries, and `ls -la` on
// the same directory for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/dos.h"

namespace {

constexpr int ENTRIES = 100000;

// Built once: a drive holding one directory of plain files, every tenth
// one hidden through its stored attribute.
class big_directory {
  public:
    big_directory() {
        std::string pattern = "/tmp/kestrel-bench-XXXXXX";
        // mkdtemp replaces the X's in pattern in place, so after a successful call pattern holds
        // the real path.
        root_ = mkdtemp(pattern.data()) ? pattern : "";
        std::string dir = root_ + "/big";
        mkdir(dir.c_str(), 0777);
        for (int i = 0; i < ENTRIES; ++i) {
            std::string name = dir + "/file" + std::to_string(i) + ".txt";
            FILE *f = std::fopen(name.c_str(), "w");
            std::fclose(f);
            // i = 0, 10, 20 and so on get the attribute: 10,000 of the 100,000 files. The length 4
            // counts the characters of "0x22" without the terminating null.
            if (i % 10 == 0) {
                setxattr(name.c_str(), "user.DOSATTRIB", "0x22", 4, 0);
            }
        }
        // With this mapping C:\big in the searches is the host's root_/big, so it has to be set
        // before either of them runs.
        std::string setting = "C=" + root_;
        dos_map_drives(setting.c_str());
    }
    ~big_directory() {
        std::string command = "rm -rf '" + root_ + "'";
        // An empty root_ short-circuits the test, so rm is not run when there is no scratch
        // directory.
        if (!root_.empty() && std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not remove %s\n", root_.c_str());
        }
    }
    const std::string &root() const { return root_; }

  private:
    std::string root_;
};

// The first call builds the directory and later calls reuse it; the static's destructor removes it
// at normal exit.
big_directory &directory() {
    static big_directory instance;
    return instance;
}

void find_with_attributes(benchmark::State &state) {
    // Called for its side effect ahead of the loop, which keeps creating the files out of the
    // timing.
    directory();
    for (auto _ : state) {
        int found = 0;
        dos_find_t find;
        unsigned code =
            dos_findfirst("C:\\big\\*.*", DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_SUBDIR, &find);
        // A nonzero code, from the first search or a later one, ends the round.
        while (code == 0) {
            ++found;
            code = dos_findnext(&find);
        }
        benchmark::DoNotOptimize(found);
        // Assigned, not added, so the counter shows one round's count however many rounds run.
        state.counters["entries"] = found;
    }
}
BENCHMARK(find_with_attributes)->Unit(benchmark::kMillisecond);

void directory_stream(benchmark::State &state) {
    directory();
    for (auto _ : state) {
        int found = 0;
        dos_dir *dir = dos_opendir("C:\\big");
        while (dos_readdir(dir)) {
            ++found;
        }
        // Each round opens and closes its own stream, so each count starts from the first entry.
        dos_closedir(dir);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(directory_stream)->Unit(benchmark::kMillisecond);

void ls_la(benchmark::State &state) {
    // ls needs the host path, as the drive letter means nothing to it. The timed part includes
    // starting the shell that std::system uses.
    std::string command = "ls -la '" + directory().root() + "/big' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ls failed");
        }
    }
}
BENCHMARK(ls_la)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
