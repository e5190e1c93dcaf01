// The gap buffer: the text of the multi-line editor as one character array
// in a storage block of its own, with a movable gap at the editing position.
// Typing at one place only fills the gap; moving the editing position copies
// the characters between the old and the new place across the gap. The
// storage grows in steps of 512 bytes up to 65,024 bytes and never shrinks;
// deleting and moving never allocate.
//
// The text is data[0, gap_start) followed by data[gap_end, size). Positions
// are logical indexes into the text, 0 to length(). Lines are separated by
// line feeds (10); there is no terminating NUL.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint16_t {
    GAPBUFFER_STEP = 512,  // the storage grows by this much at a time
    GAPBUFFER_MAX = 65024, // the largest storage: 127 steps
};

// How the storage block is obtained and enlarged (realloc semantics: null
// when no block of that size can be had, the old block then kept). Tests
// replace it to make growth fail.
extern void *(*gapbuffer_reallocate)(void *block, size_t size);

struct gapbuffer {
    char *data = nullptr; // owned; null while nothing was allocated
    uint16_t size = 0;    // bytes allocated
    uint16_t gap_start = 0;
    uint16_t gap_end = 0; // first byte after the gap

    gapbuffer() = default;
    gapbuffer(const gapbuffer &) = delete;
    gapbuffer &operator=(const gapbuffer &) = delete;

    void init();    // all fields 0; the storage, if any, is forgotten, not freed
    void release(); // frees the storage, then all fields 0

    uint16_t length() const { return static_cast<uint16_t>(size - (gap_end - gap_start)); }

    // c at pos, the text after it moving up. 0, or -1 when the storage cannot
    // grow or pos lies past the end (nothing changes).
    int insert(uint16_t pos, char c);
    // c replaces the character at pos, or is appended when pos is the length.
    // Room is made first when the gap is empty: -1 when it cannot be (or pos
    // lies past the end), nothing changed.
    int put(uint16_t pos, char c);
    int erase_before(uint16_t pos); // 1 when the character before pos went, 0 at 0
    int erase_at(uint16_t pos);     // 1 when the character at pos went, 0 at the end

    // Null when pos is not below the length.
    const char *char_at(uint16_t pos) const;
    // The character at pos + 1 with pos advanced; null (pos kept) at the last one.
    const char *next(uint16_t &pos) const;
    // The character at pos - 1 with pos moved back; null at 0.
    const char *prev(uint16_t &pos) const;
    // Steps forward from pos over the next line feed: the first character
    // after it, with pos on it; null at the end of the text.
    const char *next_line(uint16_t &pos) const;
    // Steps back from pos (the character at pos is not looked at) to a line
    // feed: pos on it; null with pos 0 when there is none.
    const char *prev_line_feed(uint16_t &pos) const;

    // The whole text made contiguous, by moving the gap to whichever end is
    // nearer; null when the text is empty.
    const char *contents();

    // Replaces the text with length characters of text, the gap after them;
    // text may lie in this buffer's own storage (its contents, or a part).
    // 0, or -1 when the text does not fit in the largest storage or no
    // block of its size can be had (the old text then kept).
    int assign(const char *text, size_t length);

  private:
    int grow();
    void move_gap(uint16_t pos);
};
