// Variable lookup and assignment through the three scopes.
#include "variables.h"

#include "engine.h"

namespace orvel {

QString *findVariableSlot(Engine &engine, const QString &name)
{
    if (engine.locals) {
        if (QString *slot = engine.locals->valueOf(name))
            return slot;
    }
    if (auto &fileVars = engine.currentFile().fileVariables) {
        if (QString *slot = fileVars->valueOf(name))
            return slot;
    }
    return engine.globals.valueOf(name);
}

Lookup getVariable(Engine &engine, const QString &name, const QString &index)
{
    QString *slot = findVariableSlot(engine, name);
    if (!slot || !index.isEmpty())
        return {};
    return {true, *slot};
}

void setVariable(Engine &engine, const QString &name, const QString &value)
{
    if (QString *slot = findVariableSlot(engine, name))
        *slot = value;
    else
        engine.globals.assign(name, value);
}

}  // namespace orvel
