// The mouse, through the DOS mouse driver: an event handler that the driver
// calls on every movement, press and release fills a ring of raw reports;
// the event loop takes them out as cell-based mouse events.
#pragma once

#include <cstdint>

#include "event.h"

// One report as the driver gave it: button state, pixel position and, from
// a driver with the wheel extension, the wheel's notches.
struct mouse_report {
    uint16_t buttons; // bit 0 left, bit 1 right
    int16_t x;
    int16_t y;
    int8_t wheel = 0; // notches since the last report, positive towards the user
};

extern int16_t mouse_present; // 1 while the handler is installed
extern int16_t mouse_wheel;   // 1 while the handler also hears the wheel

int mouse_detect();  // 0 when a driver answers, -1 when none
// Empties the ring and installs the handler: 0, or non-zero when there is
// no driver. The buttons the driver holds then stand for the last report,
// so the first event after it is classified against them.
int mouse_install();
void mouse_uninstall();
int mouse_read_event(mouse_report *report); // non-zero when a report was taken
int mouse_poll(mouse_event *event);         // non-zero when an event was produced

// The driver's show and hide calls nest: every pointer_hide is matched by
// one pointer_show.
void pointer_show();
void pointer_hide();
