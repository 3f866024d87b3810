#pragma once

// Counts heap allocations of the whole program, so that a benchmark can show
// how many one iteration makes. Include in exactly one file of a benchmark.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> Allocations{0};

// GCC takes the replaced operators for the built-in ones and warns that
// malloc and free do not match them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
    ++Allocations;
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
