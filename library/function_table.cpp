// Calling built-in functions: lookup, named constants, particle ordering.
#include "function_table.h"

#include "engine/engine.h"
#include "engine/resource_tables.h"

namespace orvel {

CallResult callFunction(Engine &engine, const QString &name, const QString &arguments)
{
    const FunctionEntry *entry = engine.functions.find(name);
    if (!entry) {
        const QString constant = resourceTable(QStringLiteral("named_constants")).value(name);
        if (constant.isEmpty())
            return {};
        return {true, constant};
    }
    const QString ordered = entry->joshi.isEmpty()
        ? arguments
        : orderParticles(arguments, entry->joshi, entry->flags).join(u',');
    CallResult result{true, QString()};
    entry->handler(result.value, ordered, engine);
    return result;
}

}  // namespace orvel
