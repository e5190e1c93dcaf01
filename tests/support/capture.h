// Capture what a piece of code writes to a standard handle (1 or 2), at the
// file-descriptor level, so unbuffered writes and stdio both count.
#pragma once

#include <string>

class captured_output {
  public:
    explicit captured_output(int handle); // starts capturing
    ~captured_output();                   // stops, if still capturing
    captured_output(const captured_output &) = delete;
    captured_output &operator=(const captured_output &) = delete;

    std::string finish(); // stops capturing and returns the bytes written

  private:
    int handle_;
    int saved_ = -1;
    int file_ = -1;
    std::string path_;
};
