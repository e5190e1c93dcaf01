// Screen cells as raw bytes, for checks that must tell a drawn blank (32)
// from an untouched or filled cell (0, shown as '.').
#pragma once

#include <string>

#include "platform/scripted_console.h"

std::string raw_cells(const scripted_console &console, int column, int row, int count);
