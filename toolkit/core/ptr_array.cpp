#include "ptr_array.h"

#include <cstdlib>
#include <cstring>

void *(*ptr_array_reallocate)(void *slots, size_t size) = std::realloc;

void ptr_array_init(ptr_array &a, uint16_t growth) {
    a = ptr_array{};
    a.growth = growth;
}

void ptr_array_free(ptr_array &a) {
    std::free(a.items);
    a = ptr_array{};
}

int ptr_array_push(ptr_array &a, void *item) {
    if (a.count >= a.capacity) {
        unsigned wanted = unsigned{a.capacity} + a.growth;
        if (a.growth == 0 || wanted > UINT16_MAX) {
            return -1;
        }
        void *grown = ptr_array_reallocate(static_cast<void *>(a.items), wanted * sizeof(void *));
        if (grown == nullptr) {
            return -1;
        }
        a.items = static_cast<void **>(grown);
        a.capacity = static_cast<uint16_t>(wanted);
    }
    a.items[a.count] = item;
    a.count = static_cast<uint16_t>(a.count + 1);
    return 0;
}

void *ptr_array_pop(ptr_array &a) {
    if (a.count == 0) {
        return nullptr;
    }
    a.count = static_cast<uint16_t>(a.count - 1);
    return a.items[a.count];
}

void *ptr_array_remove_at(ptr_array &a, uint16_t index) {
    if (index >= a.count) {
        return nullptr;
    }
    void *item = a.items[index];
    std::memmove(static_cast<void *>(a.items + index), a.items + index + 1,
                 (a.count - index - 1) * sizeof(void *));
    a.count = static_cast<uint16_t>(a.count - 1);
    return item;
}
