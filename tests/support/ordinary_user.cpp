/*
 * Runs the body directly unless the process is root; then a forked child drops its identity, runs
 * it and passes the outcome back as an exit status, which the parent turns into a pass, failure or
 * skip.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr uid_t NOBODY = 65534;
constexpr int CANNOT_BECOME_NOBODY = 77;

bool become_nobody() {
    // Groups go before the user ID: once that is dropped, the process may no longer change them.
    return setgroups(0, nullptr) == 0 && setresgid(NOBODY, NOBODY, NOBODY) == 0 &&
           setresuid(NOBODY, NOBODY, NOBODY) == 0 && geteuid() == NOBODY;
}

} // namespace

void as_ordinary_user(const std::function<void()> &body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    // Otherwise the child would inherit buffered output and print it a second time.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork";
    if (child == 0) {
        if (!become_nobody()) {
            _exit(CANNOT_BECOME_NOBODY);
        }
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the part run as nobody did not end by itself";
    int exit_status = WEXITSTATUS(status);
    if (exit_status == CANNOT_BECOME_NOBODY) {
        GTEST_SKIP() << "cannot become the user nobody here";
    }
    EXPECT_EQ(exit_status, 0) << "the part run as nobody failed (its failures above)";
}
