// Running part of a test as an ordinary user. CI runs the tests as root,
// which may write any file and any extended attribute: a case that must
// hold for users runs as one.
#pragma once

#include <functional>

// Runs body as an ordinary user and fails the calling test when it fails:
// in this process when it is not root; as root, in a child process that
// has become the user nobody (65534) and reports its failures as they
// happen. The body makes whatever files it needs itself, as that user.
// Skips the calling test when the child cannot become nobody.
void as_ordinary_user(const std::function<void()> &body);
