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
#include <optional>
#include <unordered_map>

namespace orvel {

struct TextHasher {
    size_t operator()(const QString &text) const noexcept { return size_t(qHash(text)); }
};

template <typename Form>
class FormCache {
public:
    static constexpr qsizetype MaxTextLength = 400;
    static constexpr size_t MaxEntries = 20000;

    // The form of `text`: the kept one, else made by `make(text)` and kept
    // when there is room; when there is none it is placed in `spare`.
    template <typename Make>
    const Form &get(const QString &text, std::optional<Form> &spare, Make &&make)
    {
        auto it = forms_.find(text);
        if (it != forms_.end())
            return it->second;
        if (text.size() > MaxTextLength || forms_.size() >= MaxEntries)
            return spare.emplace(make(text));
        Form form = make(text);
        return forms_.emplace(text, std::move(form)).first->second;
    }

private:
    std::unordered_map<QString, Form, TextHasher> forms_;
};

}  // namespace orvel
