// The FunctionTable: every built-in function, called by name from inside
// values, with positional or particle-named arguments.
#pragma once

#include "command_table.h"
#include "result_value.h"

#include <cstddef>

namespace orvel {

class Engine;

// A function handler, of one of two kinds. Most write their result into
// `result` as a text (left empty when they produce nothing); a function
// whose result is usually a whole number gives its value back instead, so
// that the number is neither written out nor read again on its way to a
// calculation or a variable. `arguments` is the argument text of the call,
// already ordered by particle when the function has particles.
class FunctionHandler {
public:
    using Text = void (*)(QString &result, const QString &arguments, Engine &engine);
    using Value = ResultValue (*)(const QString &arguments, Engine &engine);

    constexpr FunctionHandler() = default;
    constexpr FunctionHandler(std::nullptr_t) {}
    constexpr FunctionHandler(Text text) : text_(text) {}
    constexpr FunctionHandler(Value value) : value_(value) {}

    explicit constexpr operator bool() const { return text_ || value_; }
    friend constexpr bool operator==(const FunctionHandler &, const FunctionHandler &) = default;

    // Runs the function into `result`. When it throws, what a text handler
    // wrote before stays the result.
    void run(ResultValue &result, const QString &arguments, Engine &engine) const;

private:
    Text text_ = nullptr;
    Value value_ = nullptr;
};
using FunctionEntry = TableEntry<FunctionHandler>;

class FunctionTable : public KeyedTable<FunctionEntry> {};

// One row of a family of built-in functions; its flags are how many
// arguments it takes.
using FunctionRow = RegistrationRow<FunctionHandler>;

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
    ResultValue value;
};

CallResult callFunction(Engine &engine, const NameKey &key, const QString &name,
                        const QString &arguments);

}  // namespace orvel
