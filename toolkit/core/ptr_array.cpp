/*
 * Implements a growable array of pointers that enlarges by a fixed step and never frees what its
 * items point to.
 */
#include "ptr_array.h"

#include <cstdlib>
#include <cstring>

void *(*ptr_array_reallocate)(void *slots, size_t size) = std::realloc;

void ptr_array_init(ptr_array &a, uint32_t growth) {
    a = ptr_array{};
    a.growth = growth;
}

void ptr_array_free(ptr_array &a) {
    std::free(a.items);
    a = ptr_array{};
}

int ptr_array_push(ptr_array &a, void *item) {
    if (a.count >= a.capacity) {
        // Summed in 64 bits so the limit check sees a total that 32 bits could wrap.
        uint64_t wanted = uint64_t{a.capacity} + a.growth;
        if (a.growth == 0 || wanted > PTR_ARRAY_MAX_SLOTS) {
            return -1;
        }
        // The result is held apart because a failed reallocation leaves the old block valid and
        // still in use.
        void *grown = ptr_array_reallocate(static_cast<void *>(a.items), wanted * sizeof(void *));
        if (grown == nullptr) {
            return -1;
        }
        a.items = static_cast<void **>(grown);
        a.capacity = static_cast<uint32_t>(wanted);
    }
    a.items[a.count] = item;
    ++a.count;
    return 0;
}

void *ptr_array_pop(ptr_array &a) {
    if (a.count == 0) {
        return nullptr;
    }
    --a.count;
    return a.items[a.count];
}

void *ptr_array_remove_at(ptr_array &a, uint32_t index) {
    if (index >= a.count) {
        return nullptr;
    }
    void *item = a.items[index];
    // Closes the gap and keeps the order: removing index 1 of 4 moves two pointers.
    std::memmove(static_cast<void *>(a.items + index), a.items + index + 1,
                 (a.count - index - 1) * sizeof(void *));
    --a.count;
    return item;
}
