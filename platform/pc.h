// The emulated PC the program runs on: the BIOS and driver services it calls
// through software interrupts, the I/O ports it probes, and the few memory
// areas it reads or writes directly (colour text video memory, the BIOS data
// area, the bytes an interrupt vector points at).
//
// Services by interrupt:
//   INT 10h  video BIOS: AH=00h set mode (1, 3, 7), 01h cursor shape, 02h/03h
//            cursor position, 05h page, 0Fh get mode, AX=1003h blink or
//            intensity, AX=1112h 8x8 font, AH=12h BL=10h/30h/32h/36h,
//            AX=4F00h VESA information (es_buffer, 512 bytes)
//   INT 11h  equipment word
//   INT 16h  keyboard BIOS: AH=00h/10h read (waits), 01h/11h key waiting
//            (PC_FLAG_ZERO set when none), 02h shift state
//   INT 21h  AX=3533h interrupt vector of INT 33h (ES:BX),
//            AX=2900h parse a file name (ds_buffer) into an FCB (es_buffer)
//   INT 2Fh  AX=1680h release the time slice (the program is idle)
//   INT 33h  mouse driver: 0000h reset, 0001h show, 0002h hide, 0003h state,
//            000Ch set handler, 0014h exchange handler (far_proc, CX mask);
//            the wheel extension: 0011h wheel query (AX=574Dh and CX bit 0
//            when the wheel is there; it turns wheel reporting on), then BH
//            of the state call and of handler calls is the signed count of
//            notches since the last report (positive: towards the user), and
//            condition-mask bit 7 (0080h) is wheel movement
#pragma once

#include <cstdint>

struct pc_regs;

// Code that a driver calls back, such as the mouse event handler. The
// handler receives the registers the driver loads (AX condition mask, BX
// buttons, CX and DX pixel position for the mouse).
using pc_far_proc = void (*)(pc_regs &regs);

enum : uint16_t {
    PC_FLAG_CARRY = 0x0001,
    PC_FLAG_ZERO = 0x0040,
};

// A register set for one interrupt call: loaded by the caller, updated by the
// service. Buffers and code addresses that a real call passes in segment
// registers are passed as pointers.
struct pc_regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;
    void *es_buffer = nullptr;       // ES:DI (or ES:BX) data buffer
    const void *ds_buffer = nullptr; // DS:SI (or DS:DX) data buffer
    pc_far_proc far_proc = nullptr;  // ES:DX code address

    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t dl() const { return static_cast<uint8_t>(dx); }
    uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
    void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
    void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
    void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
    void set_cl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
    void set_ch(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
    void set_dl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
    void set_dh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
};

// Software interrupt: the service reads and updates the registers.
void pc_int(uint8_t number, pc_regs &regs);

// I/O ports. A port no adapter answers reads FFh.
uint8_t pc_inp(uint16_t port);
void pc_outp(uint16_t port, uint8_t value);

// Interrupt flag: while disabled, the mouse driver holds back its calls of
// the event handler; they are made when interrupts are enabled again.
void pc_disable();
void pc_enable();

// Emulated memory reachable by a far pointer: video memory at B800h (32 KiB),
// the BIOS data area at 0040h (256 bytes), and the first bytes of the mouse
// driver's code at the segment the INT 33h vector names. Null elsewhere.
uint8_t *pc_far_ptr(uint16_t segment, uint16_t offset);

enum : uint16_t {
    PC_VIDEO_SEGMENT = 0xB800,
    PC_BIOS_DATA_SEGMENT = 0x0040,
    PC_BIOS_EQUIPMENT = 0x0010, // offset of the equipment word
};

// How the machine is built. The terminal console builds it from what the
// terminal can do; tests build any machine they need.
enum class pc_mouse {
    absent,    // INT 33h vector is 0000h:0000h
    iret_stub, // the vector points at an interrupt return (CFh)
    no_answer, // a vector to code, but the reset answers AX = 0
    driver,    // a working driver
};

struct pc_config {
    uint8_t adapter = 9;    // display adapter class 0 (none) .. 9 (VESA)
    uint8_t video_mode = 3; // mode the display is in at power on: 1, 3 or 7
    uint8_t rows = 25;      // 25, or 50 when the 8x8 font is loaded at power on
    pc_mouse mouse = pc_mouse::driver;
    bool wheel = true;      // the driver has the wheel extension
    int8_t floppies = -1;   // floppy drives in the equipment word; -1: as many
                            // as the drive map gives (A: and B:)
};

// Power the machine on (again): every device starts fresh.
void pc_power_on(const pc_config &config);
const pc_config &pc_configuration();

// What consoles and tests read of the machine.
struct pc_video_state {
    uint8_t mode;
    uint8_t page;
    uint8_t columns;     // 80, or 40 in mode 1
    uint8_t rows;        // 25, 43 or 50
    bool blink;          // attribute bit 7 blinks instead of giving a bright background
    uint8_t cursor_start; // scan lines; bit 5 of the start line hides the cursor
    uint8_t cursor_end;
    uint8_t cursor_column;
    uint8_t cursor_row;
};
pc_video_state pc_video();
const uint8_t *pc_video_page(); // the cells of the page on display (char, attribute)

struct pc_pointer_state {
    bool present;  // a driver that answers
    bool shown;    // the driver draws the pointer now
    int16_t x, y;  // pixel position (8 pixels per cell)
    uint16_t buttons;
};
pc_pointer_state pc_pointer();

// Input, as the console delivers it.
// Put a keystroke in the keyboard BIOS type-ahead buffer; false when it is full.
bool pc_keyboard_put(uint8_t ascii, uint8_t scan);
bool pc_keyboard_full();
// The mouse moved to (x, y) pixels with these buttons down (bit 0 left,
// bit 1 right, bit 2 middle): the driver works out the condition mask and
// calls the program's handler when the mask asks for it.
void pc_mouse_input(int16_t x, int16_t y, uint16_t buttons);
// The wheel turned by notches (positive: towards the user) with the pointer
// at (x, y) pixels. Counted only once the program has asked for the wheel;
// the handler is called when its mask asks for wheel movement.
void pc_mouse_wheel(int16_t x, int16_t y, int notches);

// The drive map changed (the DOS layer): the equipment word's floppy bits
// follow it unless the configuration fixes the floppy count.
void pc_update_equipment();
