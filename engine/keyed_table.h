// A table of named entries whose keys compare without regard to letter
// case, remembering the order in which entries were added. The engine's
// command, function, setting and procedure tables are all of this kind.
#pragma once

#include "form_cache.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

namespace orvel {

// The lookup key of a name: case-folded, without copying names that have
// nothing to fold.
QString foldKey(const QString &name);
// textHash of foldKey(name), made without a copy of a name whose letters
// with a case are all folded by hand (A to Z and their full-width forms).
size_t foldedKeyHash(QStringView name);
// Whether `text` is `other`, or `part` occurs in `text`, letters compared
// without regard to case (as Qt::CaseInsensitive compares them).
bool equalsCaseless(QStringView text, QStringView other);
bool containsCaseless(QStringView text, QStringView part);

// The lookup key of a name, folded and hashed once per name text (made
// in `spare` when it is not kept).
const NameKey &lookupKey(const QString &name, FormSpare<NameKey> &spare);
// A copy of it, for a parsed form to keep.
NameKey keptKey(const QString &name);
// The key an entry is added under: it shares its characters with the
// lookup keys of the same name, but the name is not kept among the
// looked-up ones (most names registered are never looked up).
NameKey entryKey(const QString &name);

template <typename Entry>
class KeyedTable {
public:
    // A table is never copied, so its entries are never shared and may be
    // handed out for change without a copy-on-write check.
    KeyedTable() = default;
    KeyedTable(const KeyedTable &) = delete;
    KeyedTable &operator=(const KeyedTable &) = delete;
    KeyedTable(KeyedTable &&) = default;
    KeyedTable &operator=(KeyedTable &&) = default;

    // Adds an entry under `name`; an existing key keeps its first entry.
    void add(const QString &name, Entry entry) { addUnder(entryKey(name), std::move(entry)); }
    // The same for a row of a built-in table. Its key keeps its own
    // characters: most built-in names are never looked up, and sharing
    // them with the lookup keys would cost every start a copy of each.
    void addRow(const QString &name, Entry entry) { addUnder(NameKey(foldKey(name)), std::move(entry)); }
    // Makes room for `count` entries in all, so that a table filled at
    // start is not moved while it fills.
    void reserve(qsizetype count)
    {
        entries_.reserve(count);
        keys_.reserve(size_t(count));
        if (size_t(count) * 2 > slots_.size())
            placeAll(std::bit_ceil(size_t(count) * 2));
    }
    // Adds an entry, made in place from `args`, under a key that the table
    // does not hold yet.
    template <typename... Args>
    Entry &addKey(const NameKey &key, Args &&...args)
    {
        // At most half the slots are taken: a name that the table does not
        // hold (most names asked of the function table are procedures or
        // variables) is then turned away after a probe or two.
        if (size_t(entries_.size() + 1) * 2 > slots_.size())
            placeAll(slots_.empty() ? 16 : slots_.size() * 2);
        place(qsizetype(entries_.size()), key.hash);
        keys_.push_back(key);
        return entries_.emplaceBack(std::forward<Args>(args)...);
    }
    const Entry *find(const QString &name) const
    {
        FormSpare<NameKey> spare;
        return at(slotOf(lookupKey(name, spare)));
    }
    Entry *find(const QString &name) { return const_cast<Entry *>(std::as_const(*this).find(name)); }
    // By a lookup key already made.
    const Entry *findKey(const NameKey &key) const { return at(slotOf(key)); }
    Entry *findKey(const NameKey &key) { return at(slotOf(key)); }
    const QVector<Entry> &inOrder() const { return entries_; }
    // The entry added `position`-th.
    Entry &entryAt(qsizetype position) { return entries_[position]; }
    qsizetype size() const { return entries_.size(); }
    // Removes the entries added after the first `count`, newest first. The
    // newest entry's slot lies on no older entry's probe path (that slot was
    // empty when each older entry was placed), so emptying it leaves every
    // other lookup as it was.
    void truncate(qsizetype count)
    {
        while (entries_.size() > count) {
            const qsizetype position = entries_.size() - 1;
            const size_t mask = slots_.size() - 1;
            size_t i = keys_.back().hash & mask;
            while (qsizetype(slots_[i]) - 1 != position)
                i = (i + 1) & mask;
            slots_[i] = 0;
            keys_.pop_back();
            entries_.removeLast();
        }
    }
    // Empties the table. A small one keeps its room, so that a table
    // emptied and filled again on every procedure call allocates nothing.
    void clear()
    {
        keys_.clear();
        entries_.clear();
        if (slots_.size() <= KeptSlots) {
            std::fill(slots_.begin(), slots_.end(), 0);
            return;
        }
        slots_ = {};
        keys_.shrink_to_fit();
        entries_ = {};
    }

private:
    static constexpr size_t KeptSlots = 64;

    // Open addressing over a power-of-two number of slots, each holding an
    // entry's position plus one (0: empty); entries are never removed one
    // by one, so a lookup stops at the first empty slot.
    qsizetype slotOf(const NameKey &key) const
    {
        if (entries_.isEmpty())
            return -1;
        const size_t mask = slots_.size() - 1;
        for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
            const qsizetype held = qsizetype(slots_[i]) - 1;
            if (held < 0)
                return -1;
            const NameKey &candidate = keys_[size_t(held)];
            if (candidate.hash == key.hash && TextEqual()(candidate.text, key.text))
                return held;
        }
    }
    const Entry *at(qsizetype position) const { return position < 0 ? nullptr : &entries_[position]; }
    Entry *at(qsizetype position) { return const_cast<Entry *>(std::as_const(*this).at(position)); }
    void place(qsizetype position, size_t hash)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = quint32(position + 1);
    }
    void addUnder(const NameKey &key, Entry entry)
    {
        if (slotOf(key) < 0)
            addKey(key, std::move(entry));
    }
    // Spreads the entries over `slotCount` slots (a power of two).
    void placeAll(size_t slotCount)
    {
        slots_.assign(slotCount, 0);
        for (size_t position = 0; position < keys_.size(); ++position)
            place(qsizetype(position), keys_[position].hash);
    }

    std::vector<quint32> slots_;
    std::vector<NameKey> keys_;
    QVector<Entry> entries_;
};

}  // namespace orvel
