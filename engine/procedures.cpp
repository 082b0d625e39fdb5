// User-defined procedures: registration when a text loads, calls in
// command and function form with their parameters and local variables,
// event procedures, and the commands ついて, ついておわり, 使う, 参照 and
// 利用.
#include "procedures.h"

#include "conditions.h"
#include "control_commands.h"
#include "engine.h"
#include "expression.h"
#include "form_cache.h"
#include "loader.h"
#include "number_text.h"
#include "protected_script.h"
#include "script_text.h"
#include "text_search.h"
#include "variables.h"

#include <QVarLengthArray>

#include <utility>

namespace orvel {

// --- the table ---------------------------------------------------------------

// A name written with a leading "!": the procedure takes its arguments by
// reference. Read in place: it is asked on every call.
static bool byReferenceName(const QString &name)
{
    return !name.isEmpty() && name.front() == u'!';
}

// The lookup key of a procedure name; a leading "!" is not part of it.
static const NameKey &procedureKey(const QString &name, FormSpare<NameKey> &spare)
{
    if (byReferenceName(name))
        return *(spare = std::make_unique<NameKey>(foldKey(name.mid(1))));
    return lookupKey(name, spare);
}

const Procedure *ProcedureTable::find(const QString &name) const
{
    FormSpare<NameKey> spare;
    return findKey(procedureKey(name, spare));
}

const Procedure *ProcedureTable::findKey(const NameKey &key) const
{
    return entries_.findKey(key);
}

Procedure *ProcedureTable::find(const QString &name)
{
    return const_cast<Procedure *>(std::as_const(*this).find(name));
}

// The parameter list text of a head read into its parameters: cut at its
// commas, each part trimmed, empty parts left out.
static ParameterList readParameters(const QString &text)
{
    ParameterList list;
    auto names = std::make_shared<NameList>();
    bool sawPlain = false;
    for (const QString &piece : text.split(u',')) {
        const QString part = trimBlanks(piece);
        if (part.isEmpty())
            continue;
        QString name = part, particle;
        const qsizetype close = part.indexOf(u'］');
        if (part.startsWith(u'［') && close > 0) {
            name = trimBlanks(part.mid(1, close - 1));
            particle = trimBlanks(part.mid(close + 1));
            if (particle.isEmpty() && sawPlain)
                list.malformed = true;
        } else {
            sawPlain = true;
        }
        if (particle.isEmpty())
            list.positional = true;
        names->append(name);
        list.particles << particle;
    }
    list.names = std::move(names);
    return list;
}

void ProcedureTable::replace(const Procedure &procedure)
{
    FormSpare<NameKey> spare;
    const NameKey key = procedureKey(procedure.name, spare);
    if (entries_.findKey(key)) {
        // The table keeps no gaps: it is made again without the old entry.
        KeyedTable<Procedure> kept;
        for (const Procedure &entry : entries_.inOrder()) {
            FormSpare<NameKey> entrySpare;
            const NameKey &heldKey = procedureKey(entry.name, entrySpare);
            if (!TextEqual()(heldKey.text, key.text))
                kept.addKey(heldKey, entry);
        }
        entries_ = std::move(kept);
    }
    Procedure &entry = entries_.addKey(key, procedure);
    if (!entry.parameterList)
        entry.parameterList = std::make_shared<const ParameterList>(readParameters(entry.parameters));
}

// --- loading -------------------------------------------------------------------

void registerProcedures(Engine &engine, int fileIndex)
{
    const QString head = QStringLiteral("手順は\u3000");
    for (qsizetype i = 0; i < engine.files[size_t(fileIndex)].lines.size(); ++i) {
        const QString &source = engine.files[size_t(fileIndex)].lines[i].source;
        if (!source.startsWith(head))
            continue;
        QString name = source.mid(head.size());
        QString parameters;
        qsizetype open = name.indexOf(u'（');
        if (open < 0)
            open = name.indexOf(u'(');
        if (open >= 0) {
            const qsizetype close = std::max(name.lastIndexOf(u'）'), name.lastIndexOf(u')'));
            parameters = close > open ? name.mid(open + 1, close - open - 1) : name.mid(open + 1);
            name = name.left(open);
        }
        name = trimBlanks(name);
        parameters.replace(u'、', u',').replace(u'，', u',');
        const QString bare = byReferenceName(name) ? name.mid(1) : name;
        if (bare.isEmpty() || name.contains(u'、') || name.contains(u',') || name.contains(u'。')
            || isNumericText(bare)) {
            engine.reportError(QStringLiteral("指定できない文字が含まれています。\\n%1"), 999,
                               box::IconWarning, name, QString(), int(i) + 1);
            return;
        }
        engine.procedures.replace(Procedure{name, fileIndex, int(i) + 1, parameters});
    }
}

void prepareProgramFile(Engine &engine, int fileIndex)
{
    pairIfBlocks(engine, engine.files[size_t(fileIndex)]);
    registerProcedures(engine, fileIndex);
}

int addProgramFile(Engine &engine, const QString &text, const QString &fileName)
{
    ProgramFile file;
    file.lines = loadProgram(text, engine);
    file.fileName = fileName;
    engine.files.push_back(std::move(file));
    const int index = int(engine.files.size()) - 1;
    prepareProgramFile(engine, index);
    return index;
}

// --- calls -------------------------------------------------------------------------

namespace {

// The argument text of a positional call cut at its top-level commas,
// each part trimmed.
QStringList cutPositionalArguments(QString text)
{
    text.replace(u'、', u',').replace(u'，', u',');
    QStringList parts;
    qsizetype start = 0;
    qsizetype from = 1;
    while (true) {
        const qsizetype cut = findOutside(text, QStringLiteral(","), from);
        if (cut < 0)
            break;
        parts << trimBlanks(text.mid(start, cut - start));
        start = cut + 1;
        from = cut + 2;
    }
    parts << trimBlanks(text.mid(start));
    return parts;
}

// A call nested too deep: reported once, and every running procedure
// returns.
[[gnu::noinline]] bool refuseCall(Engine &engine, const QString &name)
{
    engine.unwindingCalls = true;
    engine.returnRequested = true;
    engine.reportError(QStringLiteral("手順の呼び出しが深すぎます（%1段）。\\n手順「%2」を呼び出せませんでした。")
                           .arg(engine.callDepth)
                           .arg(name),
                       0, box::IconError, name);
    return false;
}

// Checks the depth of nested calls before one more starts. The report is
// made apart, so that the check that passes on every call sets up no frame
// for it.
inline bool mayCall(Engine &engine, const QString &name)
{
    if (engine.unwindingCalls)
        return false;
    if (engine.callDepth < MaxCallDepth && !stackNearlyFull()) [[likely]]
        return true;
    return refuseCall(engine, name);
}

// The procedure loop: runs the body that starts at `firstLine` of the
// file `fileIndex` with `object` as この. Made in place in each caller, so
// that a call costs one frame less on the stack.
[[gnu::always_inline]] inline void runBody(Engine &engine, int fileIndex, int firstLine,
                                           const QString &object)
{
    const int savedLine = engine.currentLine;
    const int savedFile = engine.currentFileIndex;
    const int savedCaller = engine.callerLine;
    const ErrorMode savedMode = engine.error.mode;
    QString savedThis = std::exchange(engine.thisObject, object);
    engine.callerLine = engine.currentLine;
    ++engine.callDepth;
    // The body's statements and terms nest afresh: their limits hold within
    // one procedure, and the calls have a limit of their own.
    const int savedTermDepth = std::exchange(engine.termDepth, 0);
    const bool savedUnwindingTerms = std::exchange(engine.unwindingTerms, false);
    const int savedBlockDepth = std::exchange(engine.blockDepth, 0);

    int i = firstLine;
    while (!engine.stopRequested && !engine.returnRequested && !engine.unwindingCalls) {
        const ProgramFile &file = engine.files[size_t(fileIndex)];
        if (i >= file.lines.size() || file.lines[i].kind == LineKind::ProcedureEnd)
            break;
        engine.currentLine = i;
        engine.currentFileIndex = fileIndex;
        engine.executeLine(engine.files[size_t(fileIndex)].lines[i]);
        engine.jumpPending = engine.labelJump = false;
        i = engine.currentLine + 1;
    }

    engine.termDepth = savedTermDepth;
    engine.unwindingTerms = savedUnwindingTerms;
    engine.blockDepth = savedBlockDepth;
    --engine.callDepth;
    if (engine.callDepth == 0)
        engine.unwindingCalls = false;
    engine.returnRequested = engine.unwindingCalls;
    if (!engine.stopRequested) {
        engine.currentLine = savedLine;
        engine.currentFileIndex = savedFile;
    }
    engine.callerLine = savedCaller;
    engine.error.mode = savedMode;
    engine.thisObject = std::move(savedThis);
}

// The record of the calling line in command form.
LineRecord callingRecord(Engine &engine, const QString &argumentText, const LineRecord *record)
{
    if (record)
        return *record;
    return parseLine(argumentText, &engine.settings);
}

// The positional arguments of `text` as the call site keeps them. A site
// keeps the arguments of the text it first saw; a call whose text is
// another (or that has no site) has them cut into `spare`.
const CallArguments &positionalArguments(const QString &text, CallSite *site, CallSite &spare)
{
    if (site) {
        if (!*site)
            *site = std::make_shared<const CallArguments>(text);
        if (TextEqual()((*site)->text, text))
            return **site;
    }
    spare = std::make_shared<const CallArguments>(text);
    return *spare;
}

// An argument bound to a parameter of a call: the i-th binding is that of
// the i-th parameter.
struct Binding {
    // The value is made where the binding holds it, by `make`: a value
    // moved in just after it was made would be read back before the
    // processor has finished writing it, and wait for that.
    Binding() = default;
    template <typename Make>
    Binding(Make &&make, QString callerVariable = QString())
        : value(make()), callerVariable(std::move(callerVariable))
    {
    }
    TermValue value;         // a whole number computed is kept as a number
    QString callerVariable;  // the variable the argument named, if any
};

using Bindings = QVarLengthArray<Binding, 4>;

// Binds `argument`, whose parsed form `form` links to, to the next
// parameter. Only a by-reference procedure needs to know which variable an
// argument names; for the others its value is all (the same value:
// evaluating a term looks for a variable of its name first).
void bind(Engine &engine, Bindings &bindings, bool byReference, const QString &argument,
          const TermForm *&form)
{
    const Lookup variable = byReference && !argument.isEmpty() ? getVariable(engine, argument) : Lookup();
    if (variable.found) {
        bindings.emplace_back([&variable] { return TermValue{variable.value, std::nullopt}; }, argument);
    } else {
        bindings.emplace_back([&engine, &argument, &form] {
            return argument.isEmpty() ? TermValue() : evaluateLinkedWithNumber(engine, argument, form);
        });
    }
}

// The rarer ways of a call live in functions of their own, so that the
// frame of every call (one on the stack for each level of recursion) holds
// only what the common way needs.

// A call with arguments of a procedure that takes none: reported, and the
// call does not go on. False when there are no arguments.
[[gnu::noinline]] bool reportUnwantedArguments(Engine &engine, const Procedure &found,
                                               const QString &argumentText, bool commandForm,
                                               const LineRecord *record)
{
    const bool hasArguments =
        !argumentText.isEmpty()
        && (!commandForm || callingRecord(engine, argumentText, record).work.contains(MarkChar));
    if (!hasArguments)
        return false;
    const QString kind = commandForm ? QStringLiteral("命令") : QStringLiteral("関数");
    engine.reportError(QStringLiteral("オリジナル%1「%2」は、必要な情報(引数)が定義されていません。\\n"
                                      "オリジナル%1に情報を指定したい場合は、手順名の後に（ ）を使って"
                                      "必要な情報を指定してください。")
                           .arg(kind, QStringLiteral("%1")),
                       0, box::IconWarning, found.name);
    return true;
}

// The arguments of a command-form call with positional parameters: the
// calling line's object text cut at its commas, kept by the line's record.
[[gnu::noinline]] const CallArguments &commandPositionalArguments(Engine &engine, const QString &argumentText,
                                                                  LineRecord *record, CallSite &spare)
{
    if (record)
        return positionalArguments(record->objectText, &record->callArguments, spare);
    return positionalArguments(parseLine(argumentText, &engine.settings).objectText, nullptr, spare);
}

// Binds the arguments of a call whose parameters are named by particles.
[[gnu::noinline]] void bindByParticles(Engine &engine, Bindings &bindings, bool byReference,
                                       const ParameterList &list, const QString &argumentText,
                                       bool commandForm, const LineRecord *record)
{
    QStringList arguments;
    if (commandForm) {
        LineRecord marked = callingRecord(engine, argumentText, record);
        arguments = list.particles;
        markParticles(marked, arguments);
    } else {
        arguments = orderParticles(argumentText, list.particles, 0);
    }
    for (qsizetype i = 0; i < list.particles.size(); ++i) {
        const TermForm *form = nullptr;
        bind(engine, bindings, byReference, arguments.value(i), form);
    }
}

// Writes the values of by-reference parameters back to the variables the
// arguments named.
[[gnu::noinline]] void writeBack(Engine &engine, const Bindings &bindings, const NameList &names,
                                 VariableTable &locals)
{
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        if (bindings[i].callerVariable.isEmpty())
            continue;
        if (const Variable *parameter = locals.findKey(names.keys[size_t(i)]))
            setVariable(engine, bindings[i].callerVariable, parameter->value());
    }
}

// The local table of a call, its parameters set to the bound values.
std::shared_ptr<VariableTable> parameterTable(Engine &engine, const ParameterList &list,
                                              const Bindings &bindings)
{
    // A table given back by a call with the same parameters keeps their
    // variables: they only take the new values.
    const NameList &names = *list.names;
    const qsizetype count = bindings.size();
    std::shared_ptr<VariableTable> locals = engine.localTables.take();
    const bool held = locals->holdsParameters(names, count);
    if (!held)
        locals->clear();
    for (qsizetype i = 0; i < count; ++i) {
        const Binding &binding = bindings[i];
        Variable &parameter =
            held ? locals->entryAt(i) : locals->assignKey(names.keys[size_t(i)], names.names[i], QString());
        if (binding.value.numberOnly)
            parameter.setWholeNumber(qint64(*binding.value.number));
        else
            parameter.setValue(binding.value.written);
    }
    if (!held)
        locals->markParameters(list.names, count);
    return locals;
}

// CallProcedure: binds the arguments, runs the body, restores the caller's
// local variables and writes back by-reference arguments. Made in place in
// its two callers, so that a call costs one frame less on the stack.
[[gnu::always_inline]] inline void callProcedure(Engine &engine, const Procedure &found,
                                                 const QString &argumentText, bool commandForm,
                                                 LineRecord *record, CallSite *site)
{
    // Running the arguments or the body may replace the entry: the call
    // keeps what it needs of it, its parameter list with a share of its own.
    if (!mayCall(engine, found.name))
        return;
    const bool byReference = byReferenceName(found.name);
    const int fileIndex = found.fileIndex;
    const int firstLine = found.firstLine;
    const std::shared_ptr<const ParameterList> list = found.parameterList;

    Bindings bindings;
    if (list->particles.isEmpty()) {
        if (reportUnwantedArguments(engine, found, argumentText, commandForm, record))
            return;
    } else if (list->malformed) {
        engine.reportError(QStringLiteral("手順の（ ）で囲まれた必要な情報の指定が正しくありません。"), 99,
                           box::IconWarning);
        return;
    } else if (list->positional) {
        CallSite spare;
        const CallArguments &arguments = commandForm
                                             ? commandPositionalArguments(engine, argumentText, record, spare)
                                             : positionalArguments(argumentText, site, spare);
        const qsizetype count = std::min(arguments.parts.size(), list->particles.size());
        for (qsizetype i = 0; i < count; ++i)
            bind(engine, bindings, byReference, arguments.parts[i], arguments.forms[i]);
    } else {
        bindByParticles(engine, bindings, byReference, *list, argumentText, commandForm, record);
    }
    if (engine.stopRequested)
        return;

    std::shared_ptr<VariableTable> locals;
    if (!bindings.isEmpty())
        locals = parameterTable(engine, *list, bindings);
    // The table is handed over and taken back, not shared, so that no share
    // count changes on the way (whatever the body swaps in, it puts back;
    // a table its own declarations made is taken back with it).
    std::shared_ptr<VariableTable> callerLocals = std::exchange(engine.locals, std::move(locals));
    engine.lastResult.clear();
    runBody(engine, fileIndex, firstLine, QString());
    locals = std::exchange(engine.locals, std::move(callerLocals));

    if (byReference && locals)
        writeBack(engine, bindings, *list->names, *locals);
    if (locals)
        engine.localTables.giveBack(std::move(locals));
}

}  // namespace

CallArguments::CallArguments(const QString &text)
    : text(text), parts(cutPositionalArguments(text)), forms(parts.size(), nullptr)
{
}

bool callProcedureCommand(Engine &engine, const QString &name, const QString &argumentText,
                          LineRecord *record)
{
    const Procedure *procedure = engine.procedures.find(name);
    if (!procedure)
        return false;
    callProcedure(engine, *procedure, argumentText, true, record, nullptr);
    return true;
}

std::optional<ResultValue> callProcedureFunction(Engine &engine, const QString &name,
                                                 const QString &argumentText, const NameKey *key,
                                                 CallSite *site)
{
    const Procedure *procedure = key && !byReferenceName(name) ? engine.procedures.findKey(*key)
                                                              : engine.procedures.find(name);
    if (!procedure)
        return std::nullopt;
    callProcedure(engine, *procedure, argumentText, false, nullptr, site);
    return engine.lastResult;
}

bool runEventProcedure(Engine &engine, const QString &name, const QString &object)
{
    const Procedure *found = engine.procedures.find(name);
    if (!found)
        return false;
    const Procedure procedure = *found;
    if (!mayCall(engine, procedure.name))
        return true;

    const std::shared_ptr<VariableTable> locals = engine.locals;
    const bool returnRequested = engine.returnRequested;
    const bool loopExit = engine.loopExit;
    const bool ifExit = engine.ifExit;
    const bool jumpPending = engine.jumpPending;
    const bool conditionResult = engine.conditionResult;
    const LineRecord *currentCommand = engine.currentCommand;

    engine.locals.reset();
    engine.returnRequested = engine.loopExit = engine.ifExit = engine.jumpPending = false;
    // An event procedure is called from the window system, which no
    // failure may pass through.
    const NestingCounts entered = engine.nestingCounts();
    try {
        runBody(engine, procedure.fileIndex, procedure.firstLine, object);
    } catch (const std::bad_alloc &) {
        engine.endForLackOfMemory(entered);
    }

    engine.locals = locals;
    if (!engine.unwindingCalls)
        engine.returnRequested = returnRequested;
    engine.loopExit = loopExit;
    engine.ifExit = ifExit;
    engine.jumpPending = jumpPending;
    engine.conditionResult = conditionResult;
    engine.currentCommand = currentCommand;
    return true;
}

// --- commands ----------------------------------------------------------------------

namespace commands {

void about(LineRecord &line, Engine &engine)
{
    const QString &word = line.targetText;
    if (engine.objects && !engine.objects->resolvesObject(word, false))
        return;
    engine.savedThisObject = engine.thisObject;
    engine.thisObject = word;
}

void aboutEnd(LineRecord &line, Engine &engine)
{
    if (engine.thisObject.isEmpty()) {
        engine.reportError(QStringLiteral("「～について」が使われていません。"), 91, box::IconInformation);
        return;
    }
    engine.thisObject = engine.savedThisObject;
}

void use(LineRecord &line, Engine &engine)
{
    if (engine.objects && engine.objects->resolvesObject(line.objectText, true))
        return;
    // Not an object yet: made as 作れ makes it (kind text, として alias).
    const CommandEntry *make = engine.commands.find(QStringLiteral("作れ"));
    if (make && make->handler)
        make->handler(line, engine);
}

void include(LineRecord &line, Engine &engine)
{
    const QString name = engine.evaluate(line.objectText);
    const QString path = QString(name).replace(u'\\', u'/');
    const std::optional<QString> text = name.endsWith(QStringLiteral(".kvx"), Qt::CaseInsensitive)
                                            ? readProtectedScript(path)
                                            : readScriptFile(path);
    if (!text) {
        engine.reportError(201, box::IconError, name);
        return;
    }
    const NestedText nested(engine);
    if (!nested.allowed())
        return;
    const int savedLine = engine.currentLine;
    const int savedFile = engine.currentFileIndex;
    const int index = addProgramFile(engine, *text, fileNamePart(name));
    engine.runLines(index);
    engine.currentLine = savedLine;
    engine.currentFileIndex = savedFile;
}

void useExtension(LineRecord &line, Engine &engine)
{
    QString as = QStringLiteral("として"), from = QStringLiteral("から");
    bindArguments(line, {&as, &from});
    QString classText = engine.evaluate(line.objectText);
    if (!from.isEmpty())
        classText += u'@' + engine.evaluate(from);
    if (engine.objects && !engine.objects->bindExtensionKind(as, classText))
        engine.reportError(QStringLiteral("すでに同じ名前が利用されています。\\n%1"), 0, box::IconInformation, as);
}

}  // namespace commands

}  // namespace orvel
