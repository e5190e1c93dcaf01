#include "mouse.h"

#include "platform/pc.h"

int16_t mouse_present = 0;

namespace {

constexpr uint16_t RING_SLOTS = 24;

// Written by the handler at interrupt time, read with interrupts disabled.
volatile mouse_report ring[RING_SLOTS];
volatile uint16_t head = 0;
volatile uint16_t tail = 0;
volatile uint16_t count = 0;

pc_far_proc previous_handler = nullptr;
uint16_t previous_mask = 0;
mouse_report last_report = {0, 0, 0};

// Called by the driver: store the report, dropping the oldest when full.
void mouse_handler(pc_regs &regs) {
    ring[tail].buttons = regs.bx;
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
    pc_regs r;
    r.ax = 0x0014;
    r.cx = 0x000F; // moved, left pressed, left released, right pressed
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
}

int mouse_read_event(mouse_report *report) {
    report->buttons = 0;
    report->x = 0;
    report->y = 0;
    pc_disable();
    if (count == 0) {
        pc_enable();
        return 0;
    }
    count = static_cast<uint16_t>(count - 1);
    report->buttons = ring[head].buttons;
    report->x = ring[head].x;
    report->y = ring[head].y;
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
    if (report.buttons != 0) {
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
