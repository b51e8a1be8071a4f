#include "files/memory_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A step's pages go back in a fraction of a millisecond.
constexpr std::size_t stepBytes = std::size_t(4) << 20;

} // namespace

void givePagesBack(void* block, std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    char* const first = static_cast<char*>(block);
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    // The bytes before the first whole page, and after the last.
    const std::size_t head = (page - address % page) % page;
    const std::size_t tail = (address + bytes) % page;
    if (bytes < head + tail)
        return; // within one page
    std::size_t from = head;
    const std::size_t end = bytes - tail;
    while (from < end) {
        const std::size_t step = std::min(stepBytes, end - from);
        ::madvise(first + from, step, MADV_DONTNEED);
        from += step;
    }
}

void setUpTheAllocator()
{
    constexpr int largeBlock = 256 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, largeBlock);
    ::mallopt(M_ARENA_MAX, 1);
}

void giveBackFreedMemory()
{
    ::malloc_trim(0);
}

void freeBlock(void* block, std::size_t bytes)
{
    if (block && bytes >= 4 * stepBytes)
        givePagesBack(block, bytes);
    std::free(block);
}
