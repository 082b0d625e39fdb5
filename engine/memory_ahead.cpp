// Making fresh memory ready: the heap set up for large pages, and the
// pages of a large buffer asked of the kernel in one call.
#include "memory_ahead.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace orvel {

namespace {

std::uintptr_t pageSize()
{
    static const std::uintptr_t size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

constexpr std::uintptr_t LargePage = 2 * 1024 * 1024;
// The address space the heap takes at start, all of it marked for large
// pages: room for the texts of files of tens of megabytes and their
// conversions. Only what is used costs memory.
constexpr std::size_t MarkedHeap = 256 * 1024 * 1024;
// The address space each later growth of the heap takes at least, and
// what it keeps of the room freed at its top when it gives some back.
constexpr std::size_t HeapStep = 64 * 1024 * 1024;

std::uintptr_t roundUp(std::uintptr_t address, std::uintptr_t unit)
{
    return (address + unit - 1) & ~(unit - 1);
}

// Holds the heap's first bytes up to a large-page boundary for as long as
// the program runs; never touched beyond its first page.
void *heapLead = nullptr;

}  // namespace

void prepareHeap()
{
    if (heapLead)
        return;
    mallopt(M_MMAP_THRESHOLD, int(MarkedHeap));
    mallopt(M_TRIM_THRESHOLD, int(MarkedHeap));
    mallopt(M_TOP_PAD, int(MarkedHeap));
    // A block this large is cut from the top of the heap, nothing freed
    // being as large. Stretched in place to just short of the next
    // boundary, it leaves the top there, so that the blocks the program
    // takes later lie in whole large pages.
    void *lead = std::malloc(LargePage);
    if (!lead)
        return;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(lead);
    const std::uintptr_t boundary = roundUp(start + LargePage + 64, LargePage);
    void *stretched = std::realloc(lead, boundary - start - 32);
    heapLead = stretched ? stretched : lead;
    mallopt(M_TOP_PAD, int(HeapStep));
    const std::uintptr_t heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Taken elsewhere than from the heap (another allocator, or memory
    // mapped on its own): there is no heap to mark.
    if (reinterpret_cast<std::uintptr_t>(heapLead) != start || heapEnd <= boundary)
        return;
    madvise(reinterpret_cast<void *>(boundary), heapEnd - boundary, MADV_HUGEPAGE);
}

void prepareMemory(void *begin, std::size_t bytes)
{
    if (bytes == 0)
        return;
    const std::uintptr_t page = pageSize();
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
    // Populating leaves what the pages hold as it is; a refusal (an older
    // kernel) only means the pages come one by one, as before.
    madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace orvel
