// Parsed forms of program texts (terms, conditions, assignment targets),
// kept per text so that a line run many times is taken apart only once.
// A form depends on its text alone, never on a value, a lookup or a call.
//
// Entries are never removed, so a reference to a form stays good while
// evaluation goes on (and adds forms of its own). Long texts and texts
// beyond a fixed number of entries are not kept: their forms are made
// again each time, in a slot the caller provides.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>

namespace orvel {

// A hash of the characters of a text (FNV-1a): the texts hashed here are
// short names and terms, for which this costs less than qHash. The steps
// are apart so that a caller can hash characters it makes on the way.
inline constexpr quint64 TextHashStart = 0xcbf29ce484222325ull;
inline quint64 textHashStep(quint64 hash, char16_t c) noexcept { return (hash ^ c) * 0x100000001b3ull; }
inline size_t textHashEnd(quint64 hash) noexcept { return size_t(hash ^ (hash >> 29)); }

inline size_t textHash(QStringView text) noexcept
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = p + text.size();
    quint64 h = TextHashStart;
    for (; p != end; ++p)
        h = textHashStep(h, *p);
    return textHashEnd(h);
}

// A lookup key with its hash made once: parsed forms keep these, so that a
// name looked up in several tables, and on every run of its line, is not
// hashed again.
struct NameKey {
    NameKey() = default;
    explicit NameKey(QString key) : text(std::move(key)), hash(textHash(text)) {}
    QString text;
    size_t hash = textHash(QString());
};

struct TextHasher {
    using is_transparent = void;
    size_t operator()(const QString &text) const noexcept { return textHash(text); }
    size_t operator()(const NameKey &key) const noexcept { return key.hash; }
};

// Texts compare equal when they hold the same characters; compared here
// without a call into the library for the short texts of names and terms.
struct TextEqual {
    using is_transparent = void;
    bool operator()(const QString &a, const NameKey &b) const noexcept { return (*this)(a, b.text); }
    bool operator()(const NameKey &a, const QString &b) const noexcept { return (*this)(a.text, b); }
    bool operator()(const QString &a, const QString &b) const noexcept
    {
        const qsizetype n = a.size();
        if (n != b.size())
            return false;
        const QChar *p = a.constData();
        const QChar *q = b.constData();
        if (p == q)
            return true;
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] != q[i])
                return false;
        }
        return true;
    }
};

// One key for a form that depends on a list of short texts (particles,
// names) and a text: each short text is written after its length, so no
// two different inputs give the same key.
inline QString compositeKey(const QStringList &parts, const QString &text)
{
    QString key;
    qsizetype size = text.size() + 1;
    for (const QString &part : parts)
        size += part.size() + 1;
    key.reserve(size);
    key += QChar(char16_t(parts.size()));
    for (const QString &part : parts) {
        key += QChar(char16_t(part.size()));
        key += part;
    }
    key += text;
    return key;
}

}  // namespace orvel

#if defined(__GLIBCXX__)
// Keeps the hash beside each entry, so that a lookup compares texts only
// when their hashes agree (and small tables are not searched one by one).
template <>
struct std::__is_fast_hash<orvel::TextHasher> : std::false_type {};
#endif

namespace orvel {

// Room for a form that is not kept, owned by the caller that asked for it.
// Empty unless used: a form is large and most are kept.
template <typename Form>
using FormSpare = std::unique_ptr<Form>;

template <typename Form>
class FormCache {
public:
    static constexpr qsizetype MaxTextLength = 400;
    static constexpr size_t MaxEntries = 20000;

    // Made without running code, and its room is taken when it is first
    // used: a cache kept in a static that a run never uses costs nothing at
    // start-up or at exit.
    constexpr FormCache() = default;

    // The form of `text`: the kept one, else made by `make(text)` and kept
    // when there is room; when there is none it is placed in `spare`.
    template <typename Make>
    const Form &get(const QString &text, FormSpare<Form> &spare, Make &&make)
    {
        // A text seen lately is found by where its characters are: the slot
        // holds a share of them, so they cannot change or be freed meanwhile.
        // Each place has two slots, so that two texts a loop uses in turn
        // that fall on the same place do not keep pushing each other out.
        if (recent_) [[likely]] {
            for (const Recent &recent : recentPair(text).ways) {
                if (recent.form && recent.text.constData() == text.constData()
                    && recent.text.size() == text.size()) [[likely]]
                    return *recent.form;
            }
        }
        return find(text, spare, make);
    }

private:
    template <typename Make>
    [[gnu::noinline]] const Form &find(const QString &text, FormSpare<Form> &spare, Make &make)
    {
        if (!forms_) {
            forms_ = std::make_unique<Forms>();
            recent_ = std::make_unique<RecentPair[]>(RecentPlaces);
        }
        auto it = forms_->find(text);
        if (it == forms_->end()) {
            if (text.size() > MaxTextLength || forms_->size() >= MaxEntries)
                return *(spare = std::make_unique<Form>(make(text)));
            Form form = make(text);
            it = forms_->emplace(text, std::move(form)).first;
        }
        // The newest text takes the first slot; the one it held moves to the
        // second, pushing out the older.
        RecentPair &pair = recentPair(text);
        std::swap(pair.ways[0], pair.ways[1]);
        pair.ways[0].text = text;
        pair.ways[0].form = &it->second;
        return it->second;
    }

    static constexpr size_t RecentPlaces = 64;  // the top 6 bits of a 64-bit product
    struct Recent {
        QString text;
        const Form *form = nullptr;
    };
    struct RecentPair {
        Recent ways[2];
    };
    // The place of a text is taken from the bits of its address mixed by
    // one multiplication (Fibonacci hashing): two steps, where a division
    // by a prime would take several.
    RecentPair &recentPair(const QString &text)
    {
        return recent_[(quint64(quintptr(text.constData())) * 0x9E3779B97F4A7C15ull) >> 58];
    }
    std::unique_ptr<RecentPair[]> recent_;
    using Forms = std::unordered_map<QString, Form, TextHasher, TextEqual>;
    std::unique_ptr<Forms> forms_;
};

}  // namespace orvel
