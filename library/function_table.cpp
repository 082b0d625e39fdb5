// Calling built-in functions: lookup, named constants, particle ordering,
// and the containment of everything a handler may throw.
#include "function_table.h"

#include "engine/engine.h"
#include "engine/resource_tables.h"

namespace orvel {

static void reportOverflow(Engine &engine)
{
    engine.reportError(QStringLiteral("有効桁数をオーバーしています。\\n"
                                      "整数のみ指定可能な場合は10桁、小数は15桁まで有効です"),
                       90, box::IconWarning);
}

namespace {

// The value of the named constant `name` (its letter case as written), or
// an empty text. `key` is the lookup key of `name`: when folding left the
// name as it is, its hash serves the search.
QString namedConstant(const NameKey &key, const QString &name)
{
    using Constants = std::unordered_map<QString, QString, TextHasher, TextEqual>;
    static const Constants constants = [] {
        const QHash<QString, QString> &table = resourceTable(QStringLiteral("named_constants"));
        return Constants(table.keyValueBegin(), table.keyValueEnd());
    }();
    const auto found = TextEqual()(key.text, name) ? constants.find(key) : constants.find(name);
    return found == constants.end() ? QString() : found->second;
}

}  // namespace

CallResult callFunction(Engine &engine, const NameKey &key, const QString &name,
                        const QString &arguments)
{
    const FunctionEntry *entry = engine.functions.findKey(key);
    if (!entry) {
        const QString constant = namedConstant(key, name);
        if (constant.isEmpty())
            return {};
        return {true, constant};
    }
    QString spare;
    const QString &ordered = entry->joshi.isEmpty()
        ? arguments
        : orderedArgumentText(arguments, entry->joshi, entry->flags, spare);
    CallResult result{true, QString()};
    if (!entry->handler)
        return result;
    try {
        entry->handler(result.value, ordered, engine);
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
