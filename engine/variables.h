// Variables: the three scopes (local, file, global) and the lookups and
// assignments by name, with array indexes and dictionary paths.
#pragma once

#include "keyed_table.h"

#include <QString>
#include <memory>

namespace orvel {

class Engine;

struct Variable {
    QString name;  // as first written
    QString value;
};

// One scope: names compare without regard to letter case.
class VariableTable : public KeyedTable<Variable> {
public:
    QString *valueOf(const QString &name)
    {
        Variable *v = find(name);
        return v ? &v->value : nullptr;
    }
    void assign(const QString &name, const QString &value)
    {
        if (QString *slot = valueOf(name))
            *slot = value;
        else
            add(name, Variable{name, value});
    }
};

struct Lookup {
    bool found = false;
    QString value;
};

// Reads a variable through the scopes in order (local, file, global);
// `index` is the unevaluated index text of an element access ("" for the
// whole value).
Lookup getVariable(Engine &engine, const QString &name, const QString &index = {});

// Assigns through the scopes; a name no scope holds is created globally.
// The name may carry an index (〈X（3）〉) or a dictionary path (〈Xのキー〉).
void setVariable(Engine &engine, const QString &name, const QString &value);

// The scope that holds `name` now (local, file, then global), or nullptr.
QString *findVariableSlot(Engine &engine, const QString &name);

}  // namespace orvel
