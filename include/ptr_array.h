// A growable array of pointers, used by containers for their children and
// by the window manager for its window list. The array owns its slots, not
// the objects the pointers name.
#pragma once

#include <cstddef>
#include <cstdint>

struct ptr_array {
    uint16_t capacity = 0; // slots allocated
    uint16_t count = 0;    // slots used
    uint16_t growth = 0;   // slots added when full; 0 keeps the array fixed
    void **items = nullptr;
};

// The slot arrays are grown here (std::realloc by default) and released
// with std::free; a test may put a failing allocator in its place.
extern void *(*ptr_array_reallocate)(void *slots, size_t size);

void ptr_array_init(ptr_array &array, uint16_t growth); // zeroes the array first
void ptr_array_free(ptr_array &array);                  // frees the slots, zeroes the array

// 0, or -1 when the array is full and cannot grow (fixed, out of memory, or
// beyond 65535 slots); the array is then unchanged.
int ptr_array_push(ptr_array &array, void *item);
void *ptr_array_pop(ptr_array &array);                       // null when empty
void *ptr_array_remove_at(ptr_array &array, uint16_t index); // null when index >= count
