/*
 * Emulates the parts of a PC that a text mode program touches: video, keyboard and mouse
 * interrupts, display controller ports and a few memory ranges. One static machine holds the
 * state, and the screen mode, cursor and key ring live as bytes in its BIOS data area, so
 * interrupt calls and direct memory access see the same values. The console feeds keys and mouse
 * events in and reads the screen state out. Entry points other than pc_power_on and
 * pc_update_equipment go through pc(), which powers the machine on at first use; the internal
 * helpers use the_pc directly and rely on that having happened.
 */
#include "platform/pc.h"

#include <cstring>

#include "platform/console.h"
#include "platform/dos.h"

namespace {

constexpr uint16_t VIDEO_RAM_SIZE = 0x8000;
constexpr uint16_t DRIVER_SEGMENT = 0xC800;
constexpr int KEY_SLOTS = 16; // the BIOS ring keeps one slot free: 15 keys
// Mouse events beyond this many are dropped while interrupts stay off.
constexpr int HELD_CALLS = 64;

// The mouse driver's wheel extension.
constexpr uint16_t WHEEL_SIGNATURE = 0x574D; // "WM"
constexpr uint16_t WHEEL_CAPABLE = 0x0001;   // capability bit: a wheel
constexpr uint16_t MASK_WHEEL = 0x0080;      // condition: the wheel moved
constexpr int WHEEL_HOLD = 32767;            // notches kept for a program that reads none

// BIOS data area offsets (segment 0040h).
enum : uint16_t {
    BDA_EQUIPMENT = 0x10,
    BDA_KEY_HEAD = 0x1A,
    BDA_KEY_TAIL = 0x1C,
    BDA_KEY_BUFFER = 0x1E, // 16 words, to 3Eh
    BDA_VIDEO_MODE = 0x49,
    BDA_COLUMNS = 0x4A,
    BDA_PAGE_SIZE = 0x4C,
    BDA_CURSOR_POS = 0x50, // 8 words, one per page: column, row
    BDA_CURSOR_SHAPE = 0x60,
    BDA_ACTIVE_PAGE = 0x62,
    BDA_MODE_CONTROL = 0x65,
    BDA_ROWS_MINUS_ONE = 0x84,
};

// A snapshot of one event, taken when it happens, so a call that is held back still reports the
// position and buttons of that moment.
struct mouse_call {
    uint16_t mask, buttons;
    int16_t x, y;
};

// The index keeps the full byte written to it; it is masked to 0..31 only when a register is
// accessed.
struct crt_controller {
    uint8_t index = 0;
    uint8_t regs[32] = {};
};

// pc_far_ptr and pc_video_page hand out pointers into these arrays, so the machine has to stay at
// one address. Powering on again assigns over it in place, which keeps such pointers valid.
struct machine {
    pc_config config;
    uint8_t video_ram[VIDEO_RAM_SIZE];
    uint8_t bios_data[256];
    uint8_t driver_code[16];

    uint16_t scan_lines = 400;
    uint16_t next_scan_lines = 0; // chosen with AX=1202h for the next mode set
    bool row_switch = false;      // a scan-line choice precedes the next mode set
    // True from take_display until a mode set returns to the configured mode.
    bool display_owned = false;

    crt_controller colour_crtc, mono_crtc;
    uint32_t status_reads = 0;

    bool mouse_reset = false;
    // A count, not a flag: hides go below zero without limit and each needs its own show, so two
    // hides from 0 reach -2 and take two shows to undo.
    int mouse_counter = -1; // the pointer shows at 0
    int16_t mouse_x = 0, mouse_y = 0;
    uint16_t mouse_buttons = 0;
    bool wheel_on = false; // the program asked for the wheel
    int wheel_count = 0;   // notches not yet reported
    uint16_t handler_mask = 0;
    pc_far_proc handler = nullptr;

    bool interrupts = true;
    mouse_call held[HELD_CALLS];
    int held_count = 0;
};

machine the_pc;
bool powered = false;

// The second test covers a console that leaves the machine off; it then starts with the default
// configuration.
machine &pc() {
    if (!powered) {
        pc_current_console(); // attaching a console powers the machine on
        if (!powered) {
            pc_power_on(pc_config{});
        }
    }
    return the_pc;
}

// Words are stored low byte first, as on the PC, so a program reading them through pc_far_ptr
// finds the usual layout. The offset must be at most FEh, because two bytes are read.
uint16_t bda_word(uint16_t offset) {
    return static_cast<uint16_t>(the_pc.bios_data[offset] | (the_pc.bios_data[offset + 1] << 8));
}

void set_bda_word(uint16_t offset, uint16_t value) {
    the_pc.bios_data[offset] = static_cast<uint8_t>(value);
    the_pc.bios_data[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint8_t adapter() { return the_pc.config.adapter; }

// These adapters answer at ports 3B4h, 3B5h and 3BAh; values from 5 up answer at 3D4h and 3D5h.
bool is_mono_adapter() { return adapter() >= 1 && adapter() <= 4; }

uint16_t default_scan_lines() {
    if (adapter() >= 7) {
        return 400;
    }
    return adapter() == 6 ? 350 : 200;
}

uint8_t text_columns(uint8_t mode) { return mode <= 1 ? 40 : 80; }

// 80 columns by 25 rows is 4000 bytes and rounds up to 4096; 50 rows take 8000 and round up to
// 8192.
uint16_t page_size(uint8_t columns, uint8_t rows) {
    uint16_t bytes = static_cast<uint16_t>(columns * 2 * rows);
    return static_cast<uint16_t>((bytes + 0x7FF) & ~0x7FF); // whole 2 KiB blocks
}

// ---------------------------------------------------------------- video BIOS

void take_display() {
    the_pc.display_owned = true;
    pc_current_console().display_taken();
}

// The page size depends on the column count in the BIOS data area, so that has to be set first.
void set_rows(uint8_t rows) {
    the_pc.bios_data[BDA_ROWS_MINUS_ONE] = static_cast<uint8_t>(rows - 1);
    set_bda_word(BDA_PAGE_SIZE, page_size(the_pc.bios_data[BDA_COLUMNS], rows));
}

void set_cursor_shape(uint8_t start, uint8_t end) {
    set_bda_word(BDA_CURSOR_SHAPE, static_cast<uint16_t>((start << 8) | end));
    the_pc.colour_crtc.regs[0x0A] = start;
    the_pc.colour_crtc.regs[0x0B] = end;
    the_pc.mono_crtc.regs[0x0A] = start;
    the_pc.mono_crtc.regs[0x0B] = end;
}

void set_video_mode(uint8_t mode, bool clear) {
    machine &m = the_pc;
    // A scan line choice lasts for one mode set: it is used here and then cleared, and zero means
    // that none was made.
    m.scan_lines = m.next_scan_lines ? m.next_scan_lines : default_scan_lines();
    m.next_scan_lines = 0;
    m.bios_data[BDA_VIDEO_MODE] = mode;
    set_bda_word(BDA_COLUMNS, text_columns(mode));
    // A mode set always returns to 25 rows; more rows need a font load afterwards.
    set_rows(25);
    m.bios_data[BDA_ACTIVE_PAGE] = 0;
    m.bios_data[BDA_MODE_CONTROL] = 0x29; // blink on
    for (int page = 0; page < 8; ++page) {
        set_bda_word(static_cast<uint16_t>(BDA_CURSOR_POS + 2 * page), 0);
    }
    if (mode == 7) {
        set_cursor_shape(0x0B, 0x0C);
    } else {
        set_cursor_shape(0x06, 0x07);
    }
    if (clear) {
        // Fills the whole video memory, not just the first page, with spaces in attribute 07h.
        for (uint16_t i = 0; i < VIDEO_RAM_SIZE; i += 2) {
            m.video_ram[i] = 0x20;
            m.video_ram[i + 1] = 0x07;
        }
    }
}

void vesa_information(pc_regs &r) {
    // Leaving AX as it was tells the caller there is no VESA BIOS, since only 004Fh means success.
    if (adapter() < 9) {
        return;
    }
    // The buffer must have room for 512 bytes. Without a buffer the call still reports success.
    if (r.es_buffer) {
        uint8_t *info = static_cast<uint8_t *>(r.es_buffer);
        std::memset(info, 0, 512);
        std::memcpy(info, "VESA", 4);
        info[4] = 0x00; // version 2.0
        info[5] = 0x02;
    }
    r.ax = 0x004F;
}

void alternate_select(pc_regs &r) {
    switch (r.bl()) {
    case 0x10: // EGA information
        if (adapter() >= 6) {
            r.bx = 0x0003; // colour, 256 KiB
            r.cx = 0x0009;
        }
        break;
    case 0x30: // scan lines for the next mode set
        // Set before the checks below, so even a request that is refused makes the next mode set
        // count as a row change and take the display.
        the_pc.row_switch = true;
        if (adapter() >= 8 && r.al() <= 2) {
            static const uint16_t lines[] = {200, 350, 400};
            the_pc.next_scan_lines = lines[r.al()];
            // AL = 12h is how these functions tell the caller that they are supported.
            r.set_al(0x12);
        }
        break;
    case 0x32: // video addressing
        if (adapter() >= 7) {
            r.set_al(0x12);
        }
        break;
    case 0x36: // screen refresh
        if (adapter() >= 8) {
            r.set_al(0x12);
        }
        break;
    default:
        break;
    }
}

void load_font(pc_regs &r) {
    if (adapter() < 6) {
        return;
    }
    if (r.al() == 0x12 || r.al() == 0x02) { // 8x8
        set_rows(static_cast<uint8_t>(the_pc.scan_lines / 8));
        take_display();
    } else if (r.al() == 0x14 || r.al() == 0x04) { // 8x16
        set_rows(static_cast<uint8_t>(the_pc.scan_lines / 16));
        take_display();
    } else if (r.al() == 0x11 || r.al() == 0x01) { // 8x14
        set_rows(static_cast<uint8_t>(the_pc.scan_lines / 14));
        take_display();
    }
}

void video_bios(pc_regs &r) {
    machine &m = the_pc;
    switch (r.ah()) {
    case 0x00: {
        // Bit 7 of AL asks to keep the screen contents; it is stripped here so that the stored
        // mode is the plain number.
        uint8_t mode = r.al() & 0x7F;
        bool row_switch = m.row_switch;
        m.row_switch = false;
        set_video_mode(mode, (r.al() & 0x80) == 0);
        // Going back to the configured mode without a scan line choice is taken as the program
        // giving up the screen. The console is told only if the display had been taken, and after
        // the new mode is in place.
        if (mode == m.config.video_mode && !row_switch) {
            if (m.display_owned) {
                m.display_owned = false;
                pc_current_console().display_released();
            }
        } else {
            take_display();
        }
        break;
    }
    case 0x01:
        set_cursor_shape(r.ch(), r.cl());
        break;
    case 0x02:
        // The mask keeps the page within the eight stored positions; page 7 ends at 5Fh, just
        // before the cursor shape. The row is the high byte and the column the low one, as in DX.
        set_bda_word(static_cast<uint16_t>(BDA_CURSOR_POS + 2 * (r.bh() & 7)),
                     static_cast<uint16_t>((r.dh() << 8) | r.dl()));
        break;
    case 0x03:
        r.cx = bda_word(BDA_CURSOR_SHAPE);
        r.dx = bda_word(static_cast<uint16_t>(BDA_CURSOR_POS + 2 * (r.bh() & 7)));
        break;
    case 0x05:
        m.bios_data[BDA_ACTIVE_PAGE] = r.al() & 7;
        take_display();
        break;
    case 0x0F:
        r.set_al(m.bios_data[BDA_VIDEO_MODE]);
        r.set_ah(m.bios_data[BDA_COLUMNS]);
        r.set_bh(m.bios_data[BDA_ACTIVE_PAGE]);
        break;
    case 0x10:
        if (r.al() == 0x03 && adapter() >= 6) {
            if (r.bl() == 0) {
                // Bit 20h is the blink bit that pc_video reports.
                m.bios_data[BDA_MODE_CONTROL] &= static_cast<uint8_t>(~0x20);
            } else {
                m.bios_data[BDA_MODE_CONTROL] |= 0x20;
            }
            take_display();
        }
        break;
    case 0x11:
        load_font(r);
        break;
    case 0x12:
        alternate_select(r);
        break;
    case 0x4F:
        if (r.al() == 0x00) {
            vesa_information(r);
        }
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------- keyboard BIOS

int keys_waiting() {
    int head = (bda_word(BDA_KEY_HEAD) - BDA_KEY_BUFFER) / 2;
    int tail = (bda_word(BDA_KEY_TAIL) - BDA_KEY_BUFFER) / 2;
    return (tail - head + KEY_SLOTS) % KEY_SLOTS;
}

uint16_t peek_key() { return bda_word(bda_word(BDA_KEY_HEAD)); }

// The ring must not be empty; callers check keys_waiting first.
uint16_t take_key() {
    uint16_t head = bda_word(BDA_KEY_HEAD);
    uint16_t key = bda_word(head);
    head = static_cast<uint16_t>(head + 2);
    // The ring ends at 3Eh, so a head moved on from the last slot at 3Ch returns to 1Eh.
    if (head >= BDA_KEY_BUFFER + 2 * KEY_SLOTS) {
        head = BDA_KEY_BUFFER;
    }
    set_bda_word(BDA_KEY_HEAD, head);
    return key;
}

void keyboard_bios(pc_regs &r) {
    pc_console &console = pc_current_console();
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        console.poll_input();
        // Blocks until a key is in the ring, so idle() has to give input a chance to arrive.
        while (keys_waiting() == 0) {
            console.idle();
        }
        r.ax = take_key();
        break;
    case 0x01:
    case 0x11:
        console.poll_input();
        if (keys_waiting() == 0) {
            // The zero flag means no key, and AX is then left alone. Otherwise AX gets a copy
            // while the key stays in the ring, so a following read returns the same one.
            r.flags |= PC_FLAG_ZERO;
        } else {
            r.flags &= static_cast<uint16_t>(~PC_FLAG_ZERO);
            r.ax = peek_key();
        }
        break;
    case 0x02:
        r.set_al(0);
        break;
    default:
        break;
    }
}

// -------------------------------------------------------------- mouse driver

bool mouse_answers() { return the_pc.config.mouse == pc_mouse::driver; }

// The mouse works on a width of 640 whatever the mode: 8 units per column at 80 columns, 16 at 40.
int16_t pixels_per_column() { return static_cast<int16_t>(640 / the_pc.bios_data[BDA_COLUMNS]); }

void call_handler(const mouse_call &call) {
    // Checked at call time because the program may have removed its handler while calls were held
    // back.
    if (the_pc.handler == nullptr) {
        return;
    }
    pc_regs regs;
    regs.ax = call.mask;
    regs.bx = call.buttons;
    regs.cx = static_cast<uint16_t>(call.x);
    regs.dx = static_cast<uint16_t>(call.y);
    the_pc.handler(regs);
}

// The notches since the last report as the signed byte BH carries; what
// does not fit a byte waits for the next report.
uint8_t take_wheel_count() {
    // With 200 notches waiting this returns 127 and leaves 73; a single notch the other way, -1,
    // is returned as FFh.
    int count = the_pc.wheel_count;
    if (count > 127) {
        count = 127;
    } else if (count < -128) {
        count = -128;
    }
    the_pc.wheel_count -= count;
    return static_cast<uint8_t>(count);
}

// Drops the handler, any held calls and the wheel request, so a program must set these up again
// after a reset. The pointer starts hidden in the middle of a 640 by 200 screen.
void reset_mouse(pc_regs &r) {
    machine &m = the_pc;
    m.mouse_reset = true;
    m.mouse_counter = -1;
    m.handler = nullptr;
    m.handler_mask = 0;
    m.held_count = 0;
    m.mouse_x = 320;
    m.mouse_y = 100;
    m.wheel_on = false;
    m.wheel_count = 0;
    // AX = FFFFh reports an installed driver and BX the number of buttons.
    r.ax = 0xFFFF;
    r.bx = 2;
}

void mouse_driver(pc_regs &r) {
    machine &m = the_pc;
    if (m.config.mouse == pc_mouse::absent || m.config.mouse == pc_mouse::iret_stub) {
        return; // nothing behind the vector (or an interrupt return): registers unchanged
    }
    if (!mouse_answers()) {
        // A driver that is present but doesn't answer reports AX = 0 on reset, which callers read
        // as no mouse; other functions change nothing.
        if (r.ax == 0x0000 || r.ax == 0x0021) {
            r.ax = 0;
        }
        return;
    }
    switch (r.ax) {
    case 0x0000:
    case 0x0021:
        reset_mouse(r);
        break;
    case 0x0001:
        // Stops at 0, so extra shows can't build up and outweigh a later hide.
        if (m.mouse_counter < 0) {
            ++m.mouse_counter;
        }
        break;
    case 0x0002:
        --m.mouse_counter;
        break;
    case 0x0003:
        r.bx = m.mouse_buttons;
        if (m.wheel_on) {
            // Reading consumes the notches. BH is free for them because the button state uses only
            // the low three bits.
            r.set_bh(take_wheel_count());
        }
        r.cx = static_cast<uint16_t>(m.mouse_x);
        r.dx = static_cast<uint16_t>(m.mouse_y);
        break;
    case 0x0011:
        if (m.config.wheel) { // an older driver leaves the registers as they are
            m.wheel_on = true;
            r.ax = WHEEL_SIGNATURE;
            r.bx = 0;
            r.cx = WHEEL_CAPABLE;
        }
        break;
    case 0x000C:
        m.handler = r.far_proc;
        m.handler_mask = r.cx;
        break;
    // Swaps instead of replacing, so the caller gets the old handler and mask back and can restore
    // them later.
    case 0x0014: {
        pc_far_proc old_handler = m.handler;
        uint16_t old_mask = m.handler_mask;
        m.handler = r.far_proc;
        m.handler_mask = r.cx;
        r.far_proc = old_handler;
        r.cx = old_mask;
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------------ DOS bits

void dos_interrupt(pc_regs &r) {
    switch (r.ah()) {
    case 0x35:
        // The vector leads to driver_code through pc_far_ptr, so a program can look at the first
        // byte there to tell a real driver from a bare interrupt return. Other vectors read as
        // 0000:0000.
        if (r.al() == 0x33 && the_pc.config.mouse != pc_mouse::absent) {
            r.es = DRIVER_SEGMENT;
            r.bx = 0x0000;
        } else {
            r.es = 0;
            r.bx = 0;
        }
        break;
    case 0x29:
        dos_parse_filename(r);
        break;
    default:
        break;
    }
}

uint16_t equipment_word() {
    machine &m = the_pc;
    // A negative setting means that DOS is asked for the count.
    int floppies = m.config.floppies >= 0 ? m.config.floppies : dos_floppy_count();
    uint16_t word = is_mono_adapter() || m.config.video_mode == 7 ? 0x0030 : 0x0020;
    if (floppies > 0) {
        word |= 0x0001;
        // Bits 6 and 7 hold the number of drives less one. Two drives on a colour machine with a
        // mouse give 20h + 01h + 40h + 04h = 65h.
        word |= static_cast<uint16_t>(((floppies - 1) & 3) << 6);
    }
    if (m.config.mouse != pc_mouse::absent) {
        word |= 0x0004; // pointing device
    }
    return word;
}

} // namespace

// ------------------------------------------------------------------- the API

void pc_power_on(const pc_config &config) {
    machine &m = the_pc;
    m = machine{};
    m.config = config;
    powered = true;
    std::memset(m.video_ram, 0, sizeof m.video_ram);
    std::memset(m.bios_data, 0, sizeof m.bios_data);
    std::memset(m.driver_code, 0, sizeof m.driver_code);
    m.driver_code[0] = config.mouse == pc_mouse::iret_stub ? 0xCF : 0xEB; // IRET or JMP SHORT
    // Both pointers must name the buffer start: that makes the ring empty, and a zero would point
    // outside it.
    set_bda_word(BDA_KEY_HEAD, BDA_KEY_BUFFER);
    set_bda_word(BDA_KEY_TAIL, BDA_KEY_BUFFER);
    set_video_mode(config.video_mode, true);
    // Follows the mode set, which forces 25 rows and chooses the scan lines: adapter 6 with 350
    // lines ends up with 43 rows, later ones with 50.
    if (config.rows == 50 && adapter() >= 6) {
        set_rows(static_cast<uint8_t>(m.scan_lines / 8));
    }
    set_bda_word(BDA_EQUIPMENT, equipment_word());
}

const pc_config &pc_configuration() { return pc().config; }

void pc_update_equipment() {
    // Does nothing before power on, which computes the word itself; calling pc() here would start
    // the machine early.
    if (powered) {
        set_bda_word(BDA_EQUIPMENT, equipment_word());
    }
}

void pc_int(uint8_t number, pc_regs &regs) {
    pc();
    switch (number) {
    case 0x10:
        video_bios(regs);
        break;
    case 0x11:
        regs.ax = bda_word(BDA_EQUIPMENT);
        break;
    case 0x16:
        keyboard_bios(regs);
        break;
    case 0x21:
        dos_interrupt(regs);
        break;
    case 0x2F:
        // A program giving up its time slice lets the console idle; AL = 0 confirms that the call
        // is supported.
        if (regs.ax == 0x1680) {
            pc_current_console().idle();
            regs.set_al(0x00);
        }
        break;
    case 0x33:
        mouse_driver(regs);
        break;
    default:
        break;
    }
}

// Ports without hardware behind them read as FFh, so a program probing for an adapter finds only
// the configured kind.
uint8_t pc_inp(uint16_t port) {
    machine &m = pc();
    bool colour = adapter() >= 5;
    bool mono = is_mono_adapter();
    switch (port) {
    case 0x3D4:
        return colour ? m.colour_crtc.index : 0xFF;
    case 0x3D5:
        return colour ? m.colour_crtc.regs[m.colour_crtc.index & 0x1F] : 0xFF;
    case 0x3B4:
        return mono ? m.mono_crtc.index : 0xFF;
    case 0x3B5:
        return mono ? m.mono_crtc.regs[m.mono_crtc.index & 0x1F] : 0xFF;
    case 0x3BA: {
        if (!mono) {
            return 0xFF;
        }
        if (adapter() == 1) {
            return 0x80 | 0x08; // the MDA's retrace bit never drops
        }
        static const uint8_t model_bits[] = {0, 0, 0x00, 0x10, 0x50};
        // Bit 7 flips on each read, starting set, so a program waiting for it to change sees that
        // on its next read. Adapter 4 reads D0h, then 50h.
        uint8_t retrace = (m.status_reads++ & 1) ? 0x00 : 0x80;
        return static_cast<uint8_t>(retrace | model_bits[adapter()]);
    }
    default:
        return 0xFF;
    }
}

void pc_outp(uint16_t port, uint8_t value) {
    machine &m = pc();
    bool colour = adapter() >= 5;
    bool mono = is_mono_adapter();
    switch (port) {
    case 0x3D4:
        if (colour) {
            m.colour_crtc.index = value;
        }
        break;
    case 0x3D5:
        if (colour) {
            m.colour_crtc.regs[m.colour_crtc.index & 0x1F] = value;
        }
        break;
    case 0x3B4:
        if (mono) {
            m.mono_crtc.index = value;
        }
        break;
    case 0x3B5:
        if (mono) {
            m.mono_crtc.regs[m.mono_crtc.index & 0x1F] = value;
        }
        break;
    default:
        break;
    }
}

void pc_disable() { pc().interrupts = false; }

void pc_enable() {
    machine &m = pc();
    m.interrupts = true;
    // Calls held back while interrupts were off are made now, in order.
    int count = m.held_count;
    // Cleared before the calls are made, so a handler that itself enables interrupts doesn't run
    // the same calls again.
    m.held_count = 0;
    for (int i = 0; i < count; ++i) {
        call_handler(m.held[i]);
    }
}

// Different segment and offset pairs for one address give the same pointer: 0040:0017 and
// 0000:0417 both reach byte 17h of the BIOS data area. Addresses outside the emulated ranges
// return null, and a pointer is good only up to the end of its range.
uint8_t *pc_far_ptr(uint16_t segment, uint16_t offset) {
    machine &m = pc();
    uint32_t linear = (static_cast<uint32_t>(segment) << 4) + offset;
    if (linear >= 0xB8000u && linear < 0xB8000u + VIDEO_RAM_SIZE) {
        return m.video_ram + (linear - 0xB8000u);
    }
    if (linear >= 0x400u && linear < 0x500u) {
        return m.bios_data + (linear - 0x400u);
    }
    uint32_t driver = static_cast<uint32_t>(DRIVER_SEGMENT) << 4;
    if (m.config.mouse != pc_mouse::absent && linear >= driver &&
        linear < driver + sizeof m.driver_code) {
        return m.driver_code + (linear - driver);
    }
    return nullptr;
}

pc_video_state pc_video() {
    machine &m = pc();
    pc_video_state v;
    v.mode = m.bios_data[BDA_VIDEO_MODE];
    v.page = m.bios_data[BDA_ACTIVE_PAGE];
    v.columns = m.bios_data[BDA_COLUMNS];
    v.rows = static_cast<uint8_t>(m.bios_data[BDA_ROWS_MINUS_ONE] + 1);
    v.blink = (m.bios_data[BDA_MODE_CONTROL] & 0x20) != 0;
    uint16_t shape = bda_word(BDA_CURSOR_SHAPE);
    v.cursor_start = static_cast<uint8_t>(shape >> 8);
    v.cursor_end = static_cast<uint8_t>(shape);
    uint16_t pos = bda_word(static_cast<uint16_t>(BDA_CURSOR_POS + 2 * (v.page & 7)));
    v.cursor_column = static_cast<uint8_t>(pos);
    v.cursor_row = static_cast<uint8_t>(pos >> 8);
    return v;
}

const uint8_t *pc_video_page() {
    machine &m = pc();
    uint32_t offset = static_cast<uint32_t>(m.bios_data[BDA_ACTIVE_PAGE]) * bda_word(BDA_PAGE_SIZE);
    // Readers may take 8000 bytes, a full 80 by 50 screen, whatever the current size. A page
    // without that much room behind it is replaced by the start of video memory: with 8192-byte
    // pages, page 3 fits and page 4 doesn't.
    if (offset + 8000 > VIDEO_RAM_SIZE) {
        offset = 0;
    }
    return m.video_ram + offset;
}

pc_pointer_state pc_pointer() {
    machine &m = pc();
    pc_pointer_state p;
    // The pointer doesn't count as present until the program has reset the driver.
    p.present = mouse_answers() && m.mouse_reset;
    p.shown = p.present && m.mouse_counter == 0;
    p.x = m.mouse_x;
    p.y = m.mouse_y;
    p.buttons = m.mouse_buttons;
    return p;
}

bool pc_keyboard_full() {
    pc();
    return keys_waiting() == KEY_SLOTS - 1;
}

bool pc_keyboard_put(uint8_t ascii, uint8_t scan) {
    // The last slot has to stay free: filling it would move the tail onto the head and make a full
    // ring look empty. On false the key isn't stored.
    if (pc_keyboard_full()) {
        return false;
    }
    uint16_t tail = bda_word(BDA_KEY_TAIL);
    // The scan code is the high byte, the same form in which AX receives the key.
    set_bda_word(tail, static_cast<uint16_t>((scan << 8) | ascii));
    tail = static_cast<uint16_t>(tail + 2);
    if (tail >= BDA_KEY_BUFFER + 2 * KEY_SLOTS) {
        tail = BDA_KEY_BUFFER;
    }
    set_bda_word(BDA_KEY_TAIL, tail);
    return true;
}

namespace {

void clamp_to_screen(int16_t &x, int16_t &y) {
    machine &m = the_pc;
    // At 80 or 40 columns the largest x is 639; each row is 8 units high, so the largest y is 199
    // for 25 rows and 399 for 50.
    int16_t max_x = static_cast<int16_t>(pixels_per_column() * m.bios_data[BDA_COLUMNS] - 1);
    int16_t max_y = static_cast<int16_t>(8 * (m.bios_data[BDA_ROWS_MINUS_ONE] + 1) - 1);
    x = x < 0 ? 0 : (x > max_x ? max_x : x);
    y = y < 0 ? 0 : (y > max_y ? max_y : y);
}

// The program's handler hears the conditions its mask asks for, now or,
// while interrupts are disabled, as soon as they are enabled again.
void report_to_handler(uint16_t mask) {
    machine &m = the_pc;
    // Conditions the program didn't ask for are removed first, so an event made up only of those
    // causes no call.
    mask &= m.handler_mask;
    if (mask == 0 || m.handler == nullptr) {
        return;
    }
    uint16_t bx = m.mouse_buttons;
    if (m.wheel_on) {
        // Notches are taken only when the handler is told of the wheel; otherwise they stay for
        // the next AX=0003h. Button 1 held with one notch of -1 gives FF01h.
        bx = static_cast<uint16_t>(bx | ((mask & MASK_WHEEL) ? take_wheel_count() << 8 : 0));
    }
    mouse_call call{mask, bx, m.mouse_x, m.mouse_y};
    if (m.interrupts) {
        call_handler(call);
    } else if (m.held_count < HELD_CALLS) {
        m.held[m.held_count++] = call;
    }
}

} // namespace

void pc_mouse_input(int16_t x, int16_t y, uint16_t buttons) {
    machine &m = pc();
    if (!mouse_answers()) {
        return;
    }
    // Clamping comes before the comparison, so pushing against the screen edge doesn't count as
    // movement.
    clamp_to_screen(x, y);
    uint16_t mask = 0;
    if (x != m.mouse_x || y != m.mouse_y) {
        mask |= 0x01;
    }
    // Indexed by button bit. A move together with a press of button 0 gives 01h + 02h = 03h.
    static const uint16_t press_bits[] = {0x02, 0x08, 0x20};
    static const uint16_t release_bits[] = {0x04, 0x10, 0x40};
    for (int b = 0; b < 3; ++b) {
        bool was = (m.mouse_buttons >> b) & 1;
        bool is = (buttons >> b) & 1;
        if (is && !was) {
            mask |= press_bits[b];
        } else if (was && !is) {
            mask |= release_bits[b];
        }
    }
    // The new state is stored after the changes are worked out but before the report, which reads
    // the position and buttons from the machine.
    m.mouse_x = x;
    m.mouse_y = y;
    m.mouse_buttons = buttons & 7;
    report_to_handler(mask);
}

void pc_mouse_wheel(int16_t x, int16_t y, int notches) {
    machine &m = pc();
    // Notches are ignored until the program has asked for the wheel with AX=0011h.
    if (!mouse_answers() || !m.wheel_on || notches == 0) {
        return;
    }
    clamp_to_screen(x, y);
    uint16_t mask = MASK_WHEEL;
    if (x != m.mouse_x || y != m.mouse_y) {
        mask |= 0x01;
    }
    m.mouse_x = x;
    m.mouse_y = y;
    int count = m.wheel_count + notches;
    // Notches in opposite directions cancel out, and the total stays within 32767 either way. It
    // is updated before the report so that the handler receives the new notches.
    m.wheel_count = count > WHEEL_HOLD ? WHEEL_HOLD : (count < -WHEEL_HOLD ? -WHEEL_HOLD : count);
    report_to_handler(mask);
}
