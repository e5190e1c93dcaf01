/*
 * Answers the emulated PC's drive queries with constants, whatever the input.
 */
#include "platform/dos.h"

#include "platform/pc.h"

int dos_errno = 0;

int dos_floppy_count() { return 0; }

void dos_parse_filename(pc_regs &regs) { regs.set_al(0xFF); }
