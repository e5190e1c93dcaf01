/*
 * Swaps a temporary file in for the handle with dup2, keeping a duplicate of the old target, then
 * swaps back and reads the file from its start. A second finish finds saved_ at -1 and returns an
 * empty string.
 */
#include "support/capture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

captured_output::captured_output(int handle) : handle_(handle) {
    char name[] = "/tmp/kestrel-capture-XXXXXX";
    file_ = mkstemp(name);
    path_ = name;
    // Text buffered before the capture belongs to the old target, not the file.
    std::fflush(handle == 1 ? stdout : stderr);
    saved_ = dup(handle);
    dup2(file_, handle);
}

captured_output::~captured_output() { finish(); }

std::string captured_output::finish() {
    if (saved_ < 0) {
        return {};
    }
    std::fflush(handle_ == 1 ? stdout : stderr);
    dup2(saved_, handle_);
    close(saved_);
    saved_ = -1;
    std::string text;
    lseek(file_, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(file_, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(file_);
    unlink(path_.c_str());
    return text;
}
