// The index of a dictionary's rows by key: for each key, the first row that
// holds it. Only a tag made from the hash of the key is kept for a row; a
// row found by its tag is then checked against the key in its own text, so
// the index holds no copies of the keys.
#pragma once

#include <QtGlobal>
#include <vector>

namespace orvel {

class RowKeyIndex {
public:
    void clear()
    {
        slots_.clear();
        count_ = 0;
    }
    // The row entered under `hash` whose text holds the key (`holdsKey(row)`),
    // -1 when there is none.
    template <typename HoldsKey>
    qsizetype find(size_t hash, HoldsKey holdsKey) const
    {
        if (count_ == 0)
            return -1;
        const quint32 tag = tagOf(hash);
        const size_t mask = slots_.size() - 1;
        for (size_t i = tag & mask;; i = (i + 1) & mask) {
            const quint64 slot = slots_[i];
            if (slot == 0)
                return -1;
            if (quint32(slot >> 32) == tag && holdsKey(rowOf(slot)))
                return rowOf(slot);
        }
    }
    // Enters `row` under `hash`; the caller has made sure no row holds its key.
    void add(size_t hash, qsizetype row)
    {
        if (size_t(count_ + 1) * 2 > slots_.size())
            grow();
        place(quint64(tagOf(hash)) << 32 | quint64(row + 1));
        ++count_;
    }

private:
    // Open addressing over a power-of-two number of slots; a slot holds the
    // tag (high half, which also chooses where the search starts) and the
    // row plus one (low half), 0 when empty.
    static quint32 tagOf(size_t hash) { return quint32(hash ^ (hash >> 32)); }
    static qsizetype rowOf(quint64 slot) { return qsizetype(quint32(slot)) - 1; }
    void place(quint64 slot)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = quint32(slot >> 32) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
    void grow()
    {
        std::vector<quint64> old(slots_.empty() ? 32 : slots_.size() * 2, 0);
        old.swap(slots_);
        for (const quint64 slot : old) {
            if (slot != 0)
                place(slot);
        }
    }

    std::vector<quint64> slots_;
    qsizetype count_ = 0;
};

}  // namespace orvel
