// Fresh memory made ready at once for the growth of large buffers (the
// text of a long array and the index of its fields, a text added to again
// and again).
//
// The first touch of each fresh page of memory traps into the kernel. A
// buffer that grows to megabytes by doubling
// would touch every page of each new block one by one: here a block that
// large is taken fresh, its pages are asked of the kernel in one call, and
// only then are the old contents copied in.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace orvel {

// Below this many bytes a buffer grows the ordinary way.
inline constexpr std::size_t LargeBufferBytes = 64 * 1024;

// Asks the kernel for every page that [begin, begin + bytes) touches, made
// writable now. A kernel that cannot do so leaves them to be touched later.
void prepareMemory(void *begin, std::size_t bytes);

template <typename Buffer>
using ElementOf = std::remove_cv_t<std::remove_reference_t<decltype(*std::declval<Buffer>().constData())>>;

// The room `buffer` grows to for `needed` elements: twice what it has, or
// more when that is not enough. 0 when it has room already, or when it
// stays small enough to grow by itself.
template <typename Buffer>
qsizetype largeGrowth(const Buffer &buffer, qsizetype needed)
{
    if (needed <= buffer.capacity())
        return 0;
    const qsizetype capacity = std::max(needed, buffer.capacity() * 2);
    return std::size_t(capacity) * sizeof(ElementOf<Buffer>) < LargeBufferBytes ? 0 : capacity;
}

// Makes room in `buffer` (a QString, QByteArray or QList of plain values)
// for `needed` elements. A large buffer doubles into a block whose pages are
// ready before its contents are copied; a small one is left to grow by
// itself.
template <typename Buffer>
void reserveAhead(Buffer &buffer, qsizetype needed)
{
    const qsizetype capacity = largeGrowth(buffer, needed);
    if (capacity == 0)
        return;
    Buffer grown;
    grown.reserve(capacity);
    prepareMemory(grown.data(), std::size_t(grown.capacity()) * sizeof(ElementOf<Buffer>));
    grown.append(buffer);
    buffer.swap(grown);
}

// The same for a buffer that only grows at its end (a text added to again
// and again): it keeps its block when the heap can extend it, so that its
// contents are not copied, and only the room beyond its end is made ready.
template <typename Buffer>
void reserveAtEnd(Buffer &buffer, qsizetype needed)
{
    const qsizetype capacity = largeGrowth(buffer, needed);
    if (capacity == 0)
        return;
    buffer.reserve(capacity);
    prepareMemory(buffer.data() + buffer.size(),
                  std::size_t(buffer.capacity() - buffer.size()) * sizeof(ElementOf<Buffer>));
}

}  // namespace orvel
