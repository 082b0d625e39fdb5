// Calls of user-defined procedures.
#include "procedures.h"

#include "engine.h"

namespace orvel {

bool callProcedureCommand(Engine &engine, const QString &name, const QString &argumentText)
{
    return engine.procedures.find(name) != nullptr;
}

std::optional<QString> callProcedureFunction(Engine &engine, const QString &name,
                                             const QString &argumentText)
{
    return std::nullopt;
}

}  // namespace orvel
