// User-defined procedures: the table of procedures registered when a
// program loads, and calls in command form or function form.
#pragma once

#include "keyed_table.h"

#include <QString>
#include <optional>

namespace orvel {

class Engine;

struct Procedure {
    QString name;        // as written, a leading "!" kept
    int fileIndex = 0;   // the ProgramFile that holds the body
    int firstLine = 0;   // index of the first body line
    QString parameters;  // the parameter list text
};

using ProcedureTable = KeyedTable<Procedure>;

// Calls the procedure `name` in command form with `argumentText` (the
// whole line, or ""); false when no procedure has that name.
bool callProcedureCommand(Engine &engine, const QString &name, const QString &argumentText);

// Calls the procedure `name` as a function; nullopt when there is none.
std::optional<QString> callProcedureFunction(Engine &engine, const QString &name,
                                             const QString &argumentText);

}  // namespace orvel
