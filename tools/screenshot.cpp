// Pictures of the programs for the README: runs a program's own code on the
// scripted console with a script of keys and, at the scene's moment,
// renders the screen as an SVG file: every cell's code page 437 glyph in its
// foreground colour on its background, in the 16 colours of the PC's text
// mode, and the cursor where it shows.
//
//     screenshot SCENE FILE.svg      screenshot --list
//
// The shell's scenes run kestrel's own code; the demo's run the demo
// itself, compiled in here with its main renamed. So a picture always shows
// the programs as they are.
#define main quartz_demo_main
#include "../examples/quartz-demo.cpp"
#undef main

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "app.h"
#include "desktop.h"
#include "fm.h"
#include "platform/cp437.h"
#include "platform/scripted_console.h"
#include "screen.h"

namespace screenshot {

constexpr int CELL_WIDTH = 10;
constexpr int CELL_HEIGHT = 20;
constexpr int FONT_SIZE = 17;
constexpr int BASELINE = 15; // from the cell's top

// The text-mode palette, as a colour VGA shows it.
const char *const palette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

bool blank(uint8_t byte) {
    return byte == 0 || byte == ' ' || byte == 0xFF;
}

std::string xml_text(const uint8_t *bytes, int count) {
    std::string glyphs;
    cp437_append_utf8(glyphs, bytes, count);
    std::string out;
    for (char c : glyphs) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Runs of one background colour, as rectangles; black is the picture's own.
void backgrounds(std::string &svg, const scripted_console &console, int row) {
    for (int column = 0; column < screen_cols;) {
        uint8_t colour = console.bg_at(column, row);
        int end = column;
        while (end < screen_cols && console.bg_at(end, row) == colour) {
            ++end;
        }
        if (colour != 0) {
            svg += "<rect x=\"" + std::to_string(column * CELL_WIDTH) + "\" y=\"" +
                   std::to_string(row * CELL_HEIGHT) + "\" width=\"" +
                   std::to_string((end - column) * CELL_WIDTH) + "\" height=\"" +
                   std::to_string(CELL_HEIGHT) + "\" fill=\"" + palette[colour] + "\"/>\n";
        }
        column = end;
    }
}

// The line-drawing characters B3h to DAh as their arms from the cell's
// centre: up, down, left, right, each 0 (none), 1 (single) or 2 (double).
// They are drawn as lines, so frames join across cells whatever the font.
const uint8_t line_arms[][4] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, // B3-B8
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, // B9-BE
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, // BF-C4
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, // C5-CA
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1}, // CB-D0
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1}, // D1-D6
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},                             // D7-DA
};

bool is_line(uint8_t byte) {
    return byte >= 0xB3 && byte <= 0xDA;
}

// One arm from the centre to the edge; a double arm is two lines either side.
void arm(std::string &d, int cx, int cy, int dx, int dy, int kind) {
    static const int single[] = {0};
    static const int doubled[] = {-2, 2};
    const int *offsets = kind == 2 ? doubled : single;
    for (int i = 0; i < (kind == 2 ? 2 : 1); ++i) {
        int x = cx + (dy != 0 ? offsets[i] : 0);
        int y = cy + (dx != 0 ? offsets[i] : 0);
        d += "M" + std::to_string(x) + " " + std::to_string(y) + "l" +
             std::to_string(dx * CELL_WIDTH / 2) + " " + std::to_string(dy * CELL_HEIGHT / 2);
    }
}

void line_glyph(std::string &svg, int column, int row, uint8_t byte, const char *colour) {
    const uint8_t *arms = line_arms[byte - 0xB3];
    int cx = column * CELL_WIDTH + CELL_WIDTH / 2;
    int cy = row * CELL_HEIGHT + CELL_HEIGHT / 2;
    std::string d;
    const int directions[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        if (arms[i] != 0) {
            arm(d, cx, cy, directions[i][0], directions[i][1], arms[i]);
        }
    }
    svg += "<path d=\"" + d + "\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
}

// Blocks and shades fill their part of the cell.
bool block_glyph(std::string &svg, int column, int row, uint8_t byte, const char *colour) {
    int x = column * CELL_WIDTH, y = row * CELL_HEIGHT, w = CELL_WIDTH, h = CELL_HEIGHT;
    const char *opacity = "1";
    switch (byte) {
    case 0xB0:
        opacity = "0.25";
        break;
    case 0xB1:
        opacity = "0.5";
        break;
    case 0xB2:
        opacity = "0.75";
        break;
    case 0xDB:
        break;
    case 0xDC:
        y += h / 2;
        h /= 2;
        break;
    case 0xDD:
        w /= 2;
        break;
    case 0xDE:
        x += w / 2;
        w /= 2;
        break;
    case 0xDF:
        h /= 2;
        break;
    default:
        return false;
    }
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour +
           "\" fill-opacity=\"" + opacity + "\"/>\n";
    return true;
}

bool drawn_as_shape(uint8_t byte) {
    return is_line(byte) || (byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF);
}

// Runs of glyphs in one foreground colour, every glyph placed at its own
// column so the grid stays exact whatever the font.
void glyph_runs(std::string &svg, const scripted_console &console, int row) {
    for (int column = 0; column < screen_cols;) {
        uint8_t byte = console.char_at(column, row);
        const char *colour = palette[console.fg_at(column, row)];
        if (blank(byte)) {
            ++column;
            continue;
        }
        if (is_line(byte)) {
            line_glyph(svg, column++, row, byte, colour);
            continue;
        }
        if (block_glyph(svg, column, row, byte, colour)) {
            ++column;
            continue;
        }
        std::string bytes, positions;
        int end = column;
        while (end < screen_cols) {
            uint8_t next = console.char_at(end, row);
            if (blank(next) || drawn_as_shape(next) || palette[console.fg_at(end, row)] != colour) {
                break;
            }
            bytes += static_cast<char>(next);
            positions += (positions.empty() ? "" : " ") + std::to_string(end * CELL_WIDTH);
            ++end;
        }
        svg += "<text x=\"" + positions + "\" y=\"" + std::to_string(row * CELL_HEIGHT + BASELINE) +
               "\" fill=\"" + colour + "\">" +
               xml_text(reinterpret_cast<const uint8_t *>(bytes.data()), end - column) +
               "</text>\n";
        column = end;
    }
}

// The hardware cursor covers its scan lines (0 to 15) of the cell.
void cursor(std::string &svg, const scripted_console &console) {
    if (!console.cursor_visible()) {
        return;
    }
    int column = console.cursor_column();
    int row = console.cursor_row();
    int top = (console.cursor_start() & 0x0F) * CELL_HEIGHT / 16;
    int bottom = ((console.cursor_end() & 0x0F) + 1) * CELL_HEIGHT / 16;
    if (bottom <= top) {
        return;
    }
    svg += "<rect x=\"" + std::to_string(column * CELL_WIDTH) + "\" y=\"" +
           std::to_string(row * CELL_HEIGHT + top) + "\" width=\"" + std::to_string(CELL_WIDTH) +
           "\" height=\"" + std::to_string(bottom - top) + "\" fill=\"" +
           palette[console.fg_at(column, row)] + "\"/>\n";
}

std::string svg_of(const scripted_console &console) {
    int width = screen_cols * CELL_WIDTH;
    int height = screen_rows * CELL_HEIGHT;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) +
                      "\" font-family=\"DejaVu Sans Mono, Consolas, Menlo, monospace\" "
                      "font-size=\"" +
                      std::to_string(FONT_SIZE) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(palette[0]) + "\"/>\n";
    for (int row = 0; row < screen_rows; ++row) {
        backgrounds(svg, console, row);
    }
    for (int row = 0; row < screen_rows; ++row) {
        glyph_runs(svg, console, row);
    }
    cursor(svg, console);
    return svg + "</svg>\n";
}

struct scene {
    const char *name;
    const char *about;
    // Scripts the console, with a step that takes the picture, and runs
    // the program; its result is the program's.
    std::function<int(scripted_console &, const std::function<void()> &)> run;
};

// The shell's scenes run kestrel itself, in the language and on the drives
// the environment gives. Their keys are worked out once the shell has built
// its menus (titles are opened by their first letter, in any language), so
// the first step only adds the rest; the last one quits the shell.
int run_shell(scripted_console &console, std::function<void()> steps) {
    console.then(std::move(steps));
    char name[] = "kestrel";
    char *argv[] = {name, nullptr};
    return app_main(1, argv);
}

std::string title_key(const menubar *bar, int title) {
    const char *label = bar->titles[title].entry->label;
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(label[0]))));
}

void quit() {
    quit_shell(nullptr, 0);
}

// Shows the file manager from the desktop's menu, makes it the active
// window and moves to the third entry of its listing, which chooses it
// and shows its attributes.
void open_file_manager(scripted_console &console) {
    console.key(title_key(desktop_menubar, 0).c_str()).key("Enter").key("F6");
    console.key("Tab").key("Tab").key("Down").key("Down");
}

const scene scenes[] = {
    {"desktop", "kestrel's desktop with its first menu open",
     [](scripted_console &console, const std::function<void()> &take) {
         return run_shell(console, [&console, take] {
             console.key(title_key(desktop_menubar, 0).c_str()).then(take).then(quit);
         });
     }},
    {"file-manager", "kestrel's file manager, an entry chosen",
     [](scripted_console &console, const std::function<void()> &take) {
         return run_shell(console, [&console, take] {
             open_file_manager(console);
             console.then(take).then(quit);
         });
     }},
    {"file-manager-edit", "kestrel's file manager, Edit and Change Attribute opened by mouse",
     [](scripted_console &console, const std::function<void()> &take) {
         return run_shell(console, [&console, take] {
             open_file_manager(console);
             console.then([&console, take] {
                 // A click on the Edit title, then down to Change Attribute.
                 int16_t x, y;
                 fm_menubar->screen_position(x, y);
                 int column = x - fm_menubar->x + fm_menubar->titles[1].x;
                 console.press(column, y).release(column, y);
                 console.key("Down").key("Down").key("Down").key("Down").key("Right");
                 console.then(take).then(quit);
             });
         });
     }},
    {"demo-controls", "quartz-demo's window of controls",
     [](scripted_console &console, const std::function<void()> &take) {
         // Controls, Show controls; the picture; Escape closes the window,
         // Exit and Quit end the demo.
         console.key("c").key("s").then(take).key("Esc").key("e").key("Enter");
         return quartz_demo_main();
     }},
};

int list() {
    for (const scene &s : scenes) {
        std::printf("%-16s %s\n", s.name, s.about);
    }
    return 0;
}

int take_picture(const scene &s, const char *path) {
    scripted_console console;
    bool taken = false;
    bool written = false;
    auto take = [&] {
        std::ofstream out(path, std::ios::binary);
        out << svg_of(console);
        written = static_cast<bool>(out);
        taken = true;
    };
    int status = 0;
    try {
        status = s.run(console, take);
    } catch (const script_exhausted &) {
        std::fprintf(stderr, "screenshot: %s waited for more than its script\n", s.name);
        return 1;
    }
    if (!taken || !written) {
        std::fprintf(stderr, "screenshot: %s: %s\n", s.name,
                     taken ? "the picture could not be written" : "the picture was never taken");
        return 1;
    }
    return status;
}

} // namespace screenshot

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        return screenshot::list();
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot SCENE FILE.svg (screenshot --list names them)\n");
        return 2;
    }
    for (const screenshot::scene &s : screenshot::scenes) {
        if (std::strcmp(s.name, argv[1]) == 0) {
            return screenshot::take_picture(s, argv[2]);
        }
    }
    std::fprintf(stderr, "screenshot: no scene %s\n", argv[1]);
    return 2;
}
