// Calling built-in functions: lookup, named constants, particle ordering,
// and the containment of everything a handler may throw.
#include "function_table.h"

#include "engine.h"
#include "resource_tables.h"

#include <array>

namespace orvel {

static void reportOverflow(Engine &engine)
{
    engine.reportError(QStringLiteral("有効桁数をオーバーしています。\\n"
                                      "整数のみ指定可能な場合は10桁、小数は15桁まで有効です"),
                       90, box::IconWarning);
}

namespace {

// The named constants, found by their exact names. Most names asked for
// are not among them: a filter of the hashes of their folded names (which
// a name that matches one exactly shares) turns those away at once.
class NamedConstants {
public:
    NamedConstants()
    {
        const QHash<QString, QString> &table = resourceTable(QStringLiteral("named_constants"));
        for (auto it = table.keyValueBegin(); it != table.keyValueEnd(); ++it) {
            values_.emplace(it->first, it->second);
            const size_t hash = foldedKeyHash(it->first);
            foldedHashes_[(hash >> 6) % FilterWords] |= quint64(1) << (hash % 64);
        }
    }
    QString find(const NameKey &key, const QString &name) const
    {
        if (!(foldedHashes_[(key.hash >> 6) % FilterWords] >> (key.hash % 64) & 1))
            return QString();
        const auto found = TextEqual()(key.text, name) ? values_.find(key) : values_.find(name);
        return found == values_.end() ? QString() : found->second;
    }

private:
    static constexpr size_t FilterWords = 4;
    std::unordered_map<QString, QString, TextHasher, TextEqual> values_;
    std::array<quint64, FilterWords> foldedHashes_{};
};

// The value of the named constant `name` (its letter case as written), or
// an empty text. `key` is the lookup key of `name`: when folding left the
// name as it is, its hash serves the search.
QString namedConstant(const NameKey &key, const QString &name)
{
    static const NamedConstants constants;
    return constants.find(key, name);
}

}  // namespace

void FunctionHandler::run(ResultValue &result, const QString &arguments, Engine &engine) const
{
    if (value_) {
        result = value_(arguments, engine);
        return;
    }
    QString text;
    try {
        text_(text, arguments, engine);
    } catch (...) {
        result = std::move(text);
        throw;
    }
    result = std::move(text);
}

CallResult callFunction(Engine &engine, const NameKey &key, const QString &name,
                        const QString &arguments)
{
    const FunctionEntry *entry = engine.functions.findKey(key);
    if (!entry) {
        QString constant = namedConstant(key, name);
        if (constant.isEmpty())
            return {};
        return {true, std::move(constant)};
    }
    QString spare;
    const QString &ordered = entry->joshi.isEmpty()
        ? arguments
        : orderedArgumentText(arguments, entry->joshi, entry->flags, spare);
    CallResult result{true, {}};
    if (!entry->handler)
        return result;
    try {
        entry->handler.run(result.value, ordered, engine);
    } catch (const FunctionFailure &failure) {
        if (failure.kind == FunctionFailure::Kind::Overflow)
            reportOverflow(engine);
    } catch (const std::bad_alloc &) {
        // A result too large to build: the call ends with what it has.
    } catch (...) {
        // Any other failure ends the handler without a message.
    }
    return result;
}

}  // namespace orvel
