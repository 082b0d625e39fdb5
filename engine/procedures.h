// User-defined procedures: the table of procedures registered when a
// program loads, calls in command form or function form, event procedures,
// and the loading of further program texts (参照, 宣言, nested runs).
#pragma once

#include "keyed_table.h"
#include "nesting.h"
#include "result_value.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <QVector>
#include <memory>
#include <optional>

namespace orvel {

class Engine;
struct LineRecord;
struct NameList;
struct TermForm;

// A procedure's parameter list, read once when the procedure enters the
// table. Parameters are either positional (a name) or named by a particle
// (〈［文字］を〉).
struct ParameterList {
    // The names of the parameters in order, with their lookup keys; the
    // local tables of the procedure's calls are laid out by this list.
    std::shared_ptr<const NameList> names;
    QStringList particles;    // per parameter, "" for a positional one
    bool positional = false;  // some parameter has no particle
    bool malformed = false;   // a bracketed name without particle after a positional one
};

struct Procedure {
    QString name;        // as written, a leading "!" kept
    int fileIndex = 0;   // the ProgramFile that holds the body
    int firstLine = 0;   // index of the first body line
    QString parameters;  // the parameter list text
    // `parameters` read, set when the entry enters the table.
    std::shared_ptr<const ParameterList> parameterList = nullptr;
};

// The arguments of one call written in positional form (〈足す 1,2〉,
// 〈足す（1,2）〉): the argument text cut at its top-level commas once,
// each part trimmed. The call site keeps it for its later runs; each part
// is linked to its parsed form the first time it is evaluated.
struct CallArguments {
    explicit CallArguments(const QString &text);
    QString text;  // the argument text the parts were cut from
    QStringList parts;
    mutable QVarLengthArray<const TermForm *, 4> forms;
};
// Where a call site keeps its arguments, empty until its first call.
using CallSite = std::shared_ptr<const CallArguments>;

// Procedures by name (without a leading "!", letter case ignored), in the
// order of registration. A later head with the same name replaces the
// earlier entry and moves to the end.
class ProcedureTable {
public:
    const Procedure *find(const QString &name) const;
    Procedure *find(const QString &name);
    // By the lookup key of a name without a leading "!".
    const Procedure *findKey(const NameKey &key) const;
    void replace(const Procedure &procedure);
    const QVector<Procedure> &inOrder() const { return entries_.inOrder(); }
    qsizetype size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    KeyedTable<Procedure> entries_;
};

// Calls the procedure `name` in command form. `argumentText` is the whole
// calling line ("" for a call without arguments); `record`, when given, is
// that line's record (otherwise the line is parsed again). False when no
// procedure has that name.
bool callProcedureCommand(Engine &engine, const QString &name, const QString &argumentText,
                          LineRecord *record = nullptr);

// Calls the procedure `name` as a function with the argument text written
// inside its brackets; its value is それ after the body. nullopt when there
// is no such procedure. `key`, when given, is the lookup key of `name`;
// `site`, when given, is where the calling term keeps its arguments.
std::optional<ResultValue> callProcedureFunction(Engine &engine, const QString &name,
                                                 const QString &argumentText,
                                                 const NameKey *key = nullptr, CallSite *site = nullptr);

// Runs the procedure `name` for an event, with `object` as この and no
// arguments; the run state below (current line and file, the exit and jump
// flags, the current command, local variables) is restored afterwards.
// False when there is no such procedure.
bool runEventProcedure(Engine &engine, const QString &name, const QString &object = {});

// Registers the procedure heads of ProgramFile `fileIndex`.
void registerProcedures(Engine &engine, int fileIndex);

// What every loaded text needs before it runs: its もし blocks paired and
// its procedures registered.
void prepareProgramFile(Engine &engine, int fileIndex);

// Loads `text` as a further ProgramFile named `fileName`, prepares it and
// returns its index.
int addProgramFile(Engine &engine, const QString &text, const QString &fileName);

}  // namespace orvel
