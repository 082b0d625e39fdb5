// lumora_start.so: a helper that the dynamic linker loads before it
// relocates lumora and its libraries (lumora names it as its audit module).
//
// Relocating a library reads its symbol and relocation tables and writes
// addresses into its data pages. The first touch of each such page traps
// into the kernel, and the first write to one also has the page copied.
// Under some virtualisation each of these traps costs tens of microseconds,
// and lumora's libraries (Qt Core, ICU, the C++ library) take well over a
// hundred of them on every start; the desktop's libraries, loaded when a
// run opens a window, several hundred more. As each library is mapped,
// this helper asks the kernel for those pages in two calls instead, which
// leaves what they hold as it is.
//
// Where a trap costs a microsecond or two, asking for every page of the
// tables costs more than the traps it saves: relocation reads only part of
// them. So the helper first times the first touch of two fresh pages, and
// asks for pages only where the cheaper of the two is dear.
//
// It uses no library at all, not even the C library, so that loading it
// costs next to nothing, and it changes nothing else in how programs are
// loaded.
#define _GNU_SOURCE
#include <elf.h>
#include <limits.h>
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#define MADV_POPULATE_WRITE 23
#endif

enum { PageSize = 4096 };
// More than any library's tables or relocated data: a larger segment is
// left to be touched page by page, as without the helper.
static const uintptr_t MostBytesAsked = 4u << 20;
// A first touch that takes longer is dear: where traps are cheap one takes
// one or two microseconds, where they are dear tens.
static const long long DearTouchNanoseconds = 6000;

static long systemCall(long number, long a, long b, long c, long d, long e, long f)
{
    long result;
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    register long r9 __asm__("r9") = f;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
    return result;
}

static long long nanosecondsNow(void)
{
    struct timespec now;
    if (systemCall(SYS_clock_gettime, CLOCK_MONOTONIC, (long)&now, 0, 0, 0, 0) != 0)
        return 0;
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Whether the first touch of a fresh page is dear here: the cheaper of two
// timed touches (the page table is made by an untimed one before them).
// When no pages can be had to time, the pages are asked for, as always.
static int firstTouchesAreDear(void)
{
    const long mapped = systemCall(SYS_mmap, 0, 3 * PageSize, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped < 0 && mapped > -PageSize)
        return 1;
    volatile char *pages = (volatile char *)mapped;
    pages[0] = 1;
    long long cheapest = LLONG_MAX;
    for (int i = 1; i < 3; ++i) {
        const long long start = nanosecondsNow();
        pages[i * PageSize] = 1;
        const long long took = nanosecondsNow() - start;
        if (took < cheapest)
            cheapest = took;
    }
    systemCall(SYS_munmap, mapped, 3 * PageSize, 0, 0, 0, 0);
    return cheapest > DearTouchNanoseconds;
}

// True when the page at `address` is mapped: the ELF header of an object
// is read only then (an object's header need not lie in its segments).
static int isMapped(uintptr_t address)
{
    unsigned char resident;
    return systemCall(SYS_mincore, (long)(address & ~(uintptr_t)(PageSize - 1)), PageSize,
                      (long)&resident, 0, 0, 0)
           == 0;
}

// Asks for the pages of a segment's file data, made writable or not.
static void askForPages(uintptr_t base, const ElfW(Phdr) *segment, int advice)
{
    if (segment->p_filesz == 0 || segment->p_filesz > MostBytesAsked)
        return;
    const uintptr_t start = (base + segment->p_vaddr) & ~(uintptr_t)(PageSize - 1);
    const uintptr_t end = base + segment->p_vaddr + segment->p_filesz;
    // A kernel that cannot do this leaves the pages to be touched one by
    // one, as before.
    systemCall(SYS_madvise, (long)start, (long)(end - start), advice, 0, 0, 0);
}

// Asks for the pages that relocating the object touches: its first
// segment, which holds the headers and the symbol and relocation tables,
// and the file data of its writable segments (their tail, zero-filled
// memory, is never relocated).
static void askForRelocatedPages(const struct link_map *map)
{
    const uintptr_t base = map->l_addr;
    if (base == 0 || !isMapped(base))
        return;
    const ElfW(Ehdr) *header = (const ElfW(Ehdr) *)base;
    if (header->e_ident[EI_MAG0] != ELFMAG0 || header->e_ident[EI_MAG1] != ELFMAG1
        || header->e_ident[EI_MAG2] != ELFMAG2 || header->e_ident[EI_MAG3] != ELFMAG3
        || header->e_phentsize != sizeof(ElfW(Phdr))
        || header->e_phoff + (uintptr_t)header->e_phnum * sizeof(ElfW(Phdr)) > PageSize)
        return;
    const ElfW(Phdr) *segments = (const ElfW(Phdr) *)(base + header->e_phoff);
    int first = 1;
    for (unsigned i = 0; i < header->e_phnum; ++i) {
        const ElfW(Phdr) *segment = &segments[i];
        if (segment->p_type != PT_LOAD)
            continue;
        if (segment->p_flags & PF_W)
            askForPages(base, segment, MADV_POPULATE_WRITE);
        else if (first && !(segment->p_flags & PF_X))
            askForPages(base, segment, MADV_POPULATE_READ);
        first = 0;
    }
}

static int asksForPages;

unsigned int la_version(unsigned int version)
{
    asksForPages = firstTouchesAreDear();
    return version < LAV_CURRENT ? version : LAV_CURRENT;
}

unsigned int la_objopen(struct link_map *map, Lmid_t namespaceId, uintptr_t *cookie)
{
    (void)cookie;
    if (namespaceId == LM_ID_BASE && asksForPages)
        askForRelocatedPages(map);
    return 0;
}
