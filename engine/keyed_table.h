// A table of named entries whose keys compare without regard to letter
// case, remembering the order in which entries were added. The engine's
// command, function, setting and procedure tables are all of this kind.
#pragma once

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
        const QString key = foldKey(name);
        if (index_.contains(key))
            return;
        index_.insert(key, entries_.size());
        entries_.append(std::move(entry));
    }
    const Entry *find(const QString &name) const
    {
        auto it = index_.constFind(foldKey(name));
        return it == index_.constEnd() ? nullptr : &entries_[*it];
    }
    Entry *find(const QString &name)
    {
        auto it = index_.constFind(foldKey(name));
        return it == index_.constEnd() ? nullptr : &entries_[*it];
    }
    // By a key already made with foldKey.
    Entry *findKey(const QString &key)
    {
        auto it = index_.constFind(key);
        return it == index_.constEnd() ? nullptr : &entries_[*it];
    }
    const QVector<Entry> &inOrder() const { return entries_; }
    qsizetype size() const { return entries_.size(); }
    void clear()
    {
        index_.clear();
        entries_.clear();
    }

private:
    QHash<QString, qsizetype> index_;
    QVector<Entry> entries_;
};

}  // namespace orvel
