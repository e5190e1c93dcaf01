// One tree operation of the file manager's Paste or Delete as a program of
// its own, so that a script can time it, count its system calls and set it
// beside `cp -r`, `cp` and `rm -rf` run on the same files.
// Usage: treeops_run DRIVES copy SOURCE DESTINATION
//        treeops_run DRIVES copyfile SOURCE DESTINATION
//        treeops_run DRIVES delete PATH
// DRIVES is a drive map in the form of KESTREL_DRIVES ("C=/tmp/scratch");
// the paths are DOS paths on it ("C:\TREE"). The status is the
// operation's: 0 when everything was done.
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "treeops.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: treeops_run DRIVES copy|copyfile SOURCE DESTINATION\n"
                         "       treeops_run DRIVES delete PATH\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4 || dos_map_drives(argv[1]) != 0) {
        return usage();
    }
    const char *operation = argv[2];
    if (std::strcmp(operation, "delete") == 0 && argc == 4) {
        return delete_directory(argv[3]) == 0 ? 0 : 1;
    }
    if (std::strcmp(operation, "copy") == 0 && argc == 5) {
        return copy_directory(argv[3], argv[4]) == 0 ? 0 : 1;
    }
    if (std::strcmp(operation, "copyfile") == 0 && argc == 5) {
        return copy_file(argv[3], argv[4]) == 0 ? 0 : 1;
    }
    return usage();
}
