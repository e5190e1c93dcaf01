#include "mouse.h"

#include "platform/pc.h"

int16_t mouse_present = 0;
int16_t mouse_wheel = 0;

namespace {

constexpr uint16_t RING_SLOTS = 24;
constexpr uint16_t EVENT_MASK = 0x000F; // moved, left pressed, left released, right pressed
// The wheel extension of the driver: the query's answer, and the condition
// bit of wheel movement (BH then holds the notches).
constexpr uint16_t WHEEL_SIGNATURE = 0x574D;
constexpr uint16_t WHEEL_CAPABLE = 0x0001;
constexpr uint16_t MASK_WHEEL = 0x0080;

// Written by the handler at interrupt time, read with interrupts disabled.
volatile mouse_report ring[RING_SLOTS];
volatile uint16_t head = 0;
volatile uint16_t tail = 0;
volatile uint16_t count = 0;

pc_far_proc previous_handler = nullptr;
uint16_t previous_mask = 0;
mouse_report last_report = {0, 0, 0};

// Called by the driver: store the report, dropping the oldest when full.
// With the wheel on, BH is the wheel's count and only BL the buttons.
void mouse_handler(pc_regs &regs) {
    bool wheel_on = mouse_wheel != 0;
    ring[tail].buttons = wheel_on ? regs.bl() : regs.bx;
    ring[tail].wheel =
        wheel_on && (regs.ax & MASK_WHEEL) ? static_cast<int8_t>(regs.bh()) : int8_t{0};
    ring[tail].x = static_cast<int16_t>(regs.cx);
    ring[tail].y = static_cast<int16_t>(regs.dx);
    tail = static_cast<uint16_t>((tail + 1) % RING_SLOTS);
    if (count < RING_SLOTS) {
        count = static_cast<uint16_t>(count + 1);
    } else {
        head = static_cast<uint16_t>((head + 1) % RING_SLOTS);
    }
}

void driver_call(uint16_t ax) {
    pc_regs r;
    r.ax = ax;
    pc_int(0x33, r);
}

// The buttons the driver holds now. Presses and releases made while our
// handler was out (during a command, or before this program's start) were
// never reported to it, so the last report is brought in line with them.
uint16_t driver_buttons() {
    pc_regs r;
    r.ax = 0x0003;
    pc_int(0x33, r);
    return r.bl();
}

// A driver without the extension leaves the registers as they were.
bool driver_has_wheel() {
    pc_regs r;
    r.ax = 0x0011;
    pc_int(0x33, r);
    return r.ax == WHEEL_SIGNATURE && (r.cx & WHEEL_CAPABLE) != 0;
}

} // namespace

int mouse_detect() {
    pc_regs vector;
    vector.ax = 0x3533;
    pc_int(0x21, vector);
    if (vector.es == 0) {
        return -1;
    }
    const uint8_t *code = pc_far_ptr(vector.es, vector.bx);
    if (code == nullptr || *code == 0xCF) {
        return -1;
    }
    pc_regs reset;
    reset.ax = 0x0000;
    pc_int(0x33, reset);
    return reset.ax == 0 ? -1 : 0;
}

int mouse_install() {
    head = 0;
    tail = 0;
    count = 0;
    int found = mouse_detect();
    if (found != 0) {
        return found;
    }
    last_report.buttons = driver_buttons();
    mouse_wheel = driver_has_wheel() ? 1 : 0;
    pc_regs r;
    r.ax = 0x0014;
    r.cx = static_cast<uint16_t>(EVENT_MASK | (mouse_wheel ? MASK_WHEEL : 0));
    r.far_proc = mouse_handler;
    pc_int(0x33, r);
    previous_handler = r.far_proc;
    previous_mask = r.cx;
    mouse_present = 1;
    return 0;
}

void mouse_uninstall() {
    if (!mouse_present) {
        return;
    }
    driver_call(0x0002);
    pc_regs r;
    r.ax = 0x000C;
    r.cx = previous_mask;
    r.far_proc = previous_handler;
    pc_int(0x33, r);
    previous_handler = nullptr;
    previous_mask = 0;
    mouse_present = 0;
    mouse_wheel = 0;
}

int mouse_read_event(mouse_report *report) {
    report->buttons = 0;
    report->x = 0;
    report->y = 0;
    report->wheel = 0;
    pc_disable();
    if (count == 0) {
        pc_enable();
        return 0;
    }
    count = static_cast<uint16_t>(count - 1);
    report->buttons = ring[head].buttons;
    report->x = ring[head].x;
    report->y = ring[head].y;
    report->wheel = ring[head].wheel;
    head = static_cast<uint16_t>((head + 1) % RING_SLOTS);
    pc_enable();
    return 1;
}

int mouse_poll(mouse_event *event) {
    mouse_report report;
    if (!mouse_read_event(&report)) {
        return 0;
    }
    event->x = static_cast<int16_t>(report.x / 8);
    event->y = static_cast<int16_t>(report.y / 8);
    event->wheel = report.wheel;
    if (report.wheel != 0) {
        event->kind = MOUSE_WHEEL; // the buttons are as they were
    } else if (report.buttons != 0) {
        event->kind = last_report.buttons != 0 ? MOUSE_DRAG : MOUSE_PRESS;
    } else {
        event->kind = last_report.buttons != 0 ? MOUSE_RELEASE : MOUSE_MOVE;
    }
    last_report = report;
    return 1;
}

void pointer_show() {
    if (mouse_present) {
        driver_call(0x0001);
    }
}

void pointer_hide() {
    if (mouse_present) {
        driver_call(0x0002);
    }
}
