/*
 * Counts nothrow allocations down to one refusal and otherwise forwards to the throwing new.
 */
#include "support/failing_new.h"

#include <cstddef>
#include <new>

int failing_allocation = -1;

void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    // From 2, two calls pass, the third fails and leaves -1.
    if (failing_allocation >= 0 && failing_allocation-- == 0) {
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
