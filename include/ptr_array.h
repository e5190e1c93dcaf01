// A growable array of pointers, used by containers for their children, by
// the window manager for its window list and by list boxes for their
// entries. The array owns its slots, not the objects the pointers name.
//
// The counts are 32-bit: a host directory can hold more entries than a
// 16-bit count reaches, and a list box must show every one of them.
#pragma once

#include <cstddef>
#include <cstdint>

struct ptr_array {
    uint32_t capacity = 0; // slots allocated
    uint32_t count = 0;    // slots used
    uint32_t growth = 0;   // slots added when full; 0 keeps the array fixed
    void **items = nullptr;
};

// The slot arrays are grown here (std::realloc by default) and released
// with std::free; a test may put a failing allocator in its place.
extern void *(*ptr_array_reallocate)(void *slots, size_t size);

enum : uint32_t {
    PTR_ARRAY_MAX_SLOTS = 0x1000000, // 16,777,216: the slot array's size stays far from overflow
};

void ptr_array_init(ptr_array &array, uint32_t growth); // zeroes the array first
void ptr_array_free(ptr_array &array);                  // frees the slots, zeroes the array

// 0, or -1 when the array is full and cannot grow (fixed, out of memory, or
// beyond PTR_ARRAY_MAX_SLOTS); the array is then unchanged.
int ptr_array_push(ptr_array &array, void *item);
void *ptr_array_pop(ptr_array &array);                       // null when empty
void *ptr_array_remove_at(ptr_array &array, uint32_t index); // null when index >= count
