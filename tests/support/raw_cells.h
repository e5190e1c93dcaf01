// Screen cells as raw bytes, for checks that must tell a drawn blank (32)
// from an untouched or filled cell (0, shown as '.').
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scripted_console.h"

std::string raw_cells(const scripted_console &console, int column, int row, int count);

// Every cell of the page on display, character and attribute bytes, for
// checks that the screen is exactly as it was.
std::vector<uint8_t> video_cells();
