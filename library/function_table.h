// The FunctionTable: every built-in function, called by name from inside
// values, with positional or particle-named arguments.
#pragma once

#include "engine/command_table.h"

namespace orvel {

class Engine;

// A function handler writes its result into `result` (left empty when it
// produces nothing). `arguments` is the argument text of the call, already
// ordered by particle when the function has particles.
using FunctionHandler = void (*)(QString &result, const QString &arguments, Engine &engine);
using FunctionEntry = TableEntry<FunctionHandler>;

class FunctionTable : public KeyedTable<FunctionEntry> {
public:
    void registerFunction(FunctionHandler handler, const QString &names, int flags,
                          const QString &particles = {})
    {
        registerRow(*this, handler, names, flags, particles);
    }
};

// Raised by a handler that cannot go on: an overflow is reported by
// callFunction (error 90), any other failure ends the handler silently.
// Whatever the handler wrote into its result before stays the result.
struct FunctionFailure {
    enum class Kind { Invalid, Overflow };
    Kind kind = Kind::Invalid;
    static FunctionFailure invalid() { return {Kind::Invalid}; }
    static FunctionFailure overflow() { return {Kind::Overflow}; }
};

// The result of a function call; `found` is false when no function or
// named constant has the name.
struct CallResult {
    bool found = false;
    QString value;
};

CallResult callFunction(Engine &engine, const NameKey &key, const QString &name,
                        const QString &arguments);

// Registers every function family, in registration order.
void registerAllFunctions(FunctionTable &table);

}  // namespace orvel
