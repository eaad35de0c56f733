#include "tests/game/interpreter/strings/largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> largest{0};

void Record(std::size_t bytes) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (bytes > seen && !largest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
    }
}

}  // namespace

namespace test {

LargestAllocation::LargestAllocation() {
    largest.store(0);
}

std::size_t LargestAllocation::bytes() const {
    return largest.load();
}

}  // namespace test

// Every plain form of new and delete is replaced together, so that a block taken by one form
// (the nothrow one, as the standard library's temporary buffers use) is given back by the same
// allocator.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    Record(bytes);
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* operator new(std::size_t bytes) {
    if (void* block = operator new(bytes, std::nothrow))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
