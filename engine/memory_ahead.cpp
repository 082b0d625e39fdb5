// Making fresh memory ready: the pages of a large buffer asked of the
// kernel in one call.
#include "memory_ahead.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace orvel {

namespace {

std::uintptr_t pageSize()
{
    static const std::uintptr_t size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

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
