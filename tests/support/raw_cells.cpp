#include "support/raw_cells.h"

std::string raw_cells(const scripted_console &console, int column, int row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        uint8_t ch = console.char_at(column + i, row);
        out += ch == 0 ? '.' : static_cast<char>(ch);
    }
    return out;
}
