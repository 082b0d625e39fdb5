// A table of named entries whose keys compare without regard to letter
// case, remembering the order in which entries were added. The engine's
// command, function, setting and procedure tables are all of this kind.
#pragma once

#include "form_cache.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace orvel {

// The lookup key of a name: case-folded, without copying names that have
// nothing to fold.
QString foldKey(const QString &name);

template <typename Entry>
class KeyedTable {
public:
    // Adds an entry under `name`; an existing key keeps its first entry.
    void add(const QString &name, Entry entry)
    {
        if (!index_.try_emplace(foldKey(name), entries_.size()).second)
            return;
        entries_.append(std::move(entry));
    }
    const Entry *find(const QString &name) const
    {
        auto it = index_.find(foldKey(name));
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    Entry *find(const QString &name)
    {
        auto it = index_.find(foldKey(name));
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    // By a key already made with foldKey.
    Entry *findKey(const QString &key)
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    Entry *findKey(const NameKey &key)
    {
        if (entries_.isEmpty())
            return nullptr;
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    const QVector<Entry> &inOrder() const { return entries_; }
    qsizetype size() const { return entries_.size(); }
    void clear()
    {
        index_.clear();
        entries_.clear();
    }

private:
    std::unordered_map<QString, qsizetype, TextHasher, TextEqual> index_;
    QVector<Entry> entries_;
};

}  // namespace orvel
