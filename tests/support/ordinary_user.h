// Running part of a test as an ordinary user: to root every directory is
// readable, so a case about permissions must drop root's rights to show
// what users meet.
#pragma once

#include <functional>
#include <string>

// Runs body in a child process as an ordinary user: as uid and gid 65534
// (nobody, no supplementary groups) when the test runs as root, as the
// user it runs as otherwise. What the body returns comes back; a text
// starting with "skip:" when no such child could be had (or the body
// itself says so), "failed:" when the child did not finish.
std::string as_ordinary_user(const std::function<std::string()> &body);
