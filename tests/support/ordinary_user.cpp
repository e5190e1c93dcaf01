#include "support/ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t NOBODY = 65534;

bool drop_root() {
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0);
}

} // namespace

std::string as_ordinary_user(const std::function<std::string()> &body) {
    int ends[2];
    if (pipe(ends) != 0) {
        return "skip: no pipe to a child process";
    }
    pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return "skip: no child process";
    }
    if (child == 0) {
        close(ends[0]);
        std::string result = drop_root() ? body() : "skip: the user nobody cannot be taken on";
        ssize_t written = write(ends[1], result.data(), result.size());
        // Straight out: the child runs none of the parent's tests or clean-up.
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(ends[1]);
    std::string result;
    char chunk[512];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) {
        result.append(chunk, static_cast<size_t>(n));
    }
    close(ends[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "failed: " + result;
    }
    return result;
}
