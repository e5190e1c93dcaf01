/*
 * Reads cells back from the scripted console or straight from the video page, where 80 columns of
 * character and attribute take 160 bytes a row.
 */
#include "support/raw_cells.h"

#include "platform/pc.h"
#include "screen.h"

std::string raw_cells(const scripted_console &console, int column, int row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        uint8_t ch = console.char_at(column + i, row);
        out += ch == 0 ? '.' : static_cast<char>(ch);
    }
    return out;
}

std::vector<uint8_t> video_cells() {
    const uint8_t *page = pc_video_page();
    return std::vector<uint8_t>(page, page + 80 * 2 * screen_rows);
}
