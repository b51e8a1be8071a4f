#include "files/memory_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A step's pages go back in a fraction of a millisecond.
constexpr std::size_t stepBytes = std::size_t(4) << 20;

// Gives back the whole pages of the block, a step at a time. Its bytes are
// lost; the block itself stays the caller's to free.
void givePagesBackInSteps(void* block, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::uintptr_t from = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    while (from < end) {
        const std::uintptr_t to = end - from > stepBytes ? from + stepBytes : end;
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        from = to;
    }
}

} // namespace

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
        givePagesBackInSteps(block, bytes);
    std::free(block);
}
