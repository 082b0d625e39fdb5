// Shared by the fuzz targets: a Qt application object, a user that answers
// every box silently, and an engine whose only functions are the pure ones
// (texts, numbers, patterns, arrays, encodings without files), so that
// fuzzed terms reach no file, program, registry or channel.
#pragma once

#include "engine/engine.h"
#include "engine/function_table.h"
#include "library/array_functions.h"
#include "library/encoding_functions.h"
#include "library/families.h"
#include "library/number_functions.h"
#include "library/pattern_functions.h"
#include "library/string_functions.h"

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvel::fuzzing {

class SilentUser : public UserInteraction {
public:
    int messageBox(const QString &, const QString &, int style, bool) override
    {
        return (style & 7) == 4 || (style & 7) == 3 ? 6 : 1;
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "orvel_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// The functions fuzzed terms may call: every family without effects outside
// the process, less the encoding functions that read or write files.
inline void keepPureFunctions(FunctionTable &table)
{
    FunctionTable pure;
    registerStringFunctions(pure);
    registerNumberFunctions(pure);
    registerPatternFunctions(pure);
    registerArrayFunctions(pure);
    FunctionTable encodings;
    registerEncodingFunctions(encodings);
    for (const FunctionEntry &entry : encodings.inOrder()) {
        if (entry.name == QStringLiteral("符号化") || entry.name == QStringLiteral("文字コード判別"))
            continue;
        pure.add(entry.name, entry);
    }
    table = std::move(pure);
}

// One engine for the whole fuzzing session, in the state of a running
// program, with no commands and only pure functions.
inline Engine &pureEngine()
{
    static SilentUser user;
    static Engine *engine = [] {
        ensureApplication();
        auto *e = new Engine(user, registerFamilies);
        e->commands.clear();
        keepPureFunctions(e->functions);
        e->runState = RunState::Running;
        e->files.clear();
        e->files.emplace_back();
        return e;
    }();
    return *engine;
}

// Between inputs: the variables and the error state of the last input go.
inline void resetEngine(Engine &engine)
{
    engine.globals = VariableTable();
    engine.locals.reset();
    engine.stopRequested = false;
    engine.runState = RunState::Running;
    engine.lastResult.clear();
    engine.callDepth = 0;
    engine.unwindingCalls = false;
}

inline QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Cuts the input at its first NUL into two texts (the second may be empty).
inline std::pair<QString, QString> twoTexts(const uint8_t *data, size_t size)
{
    size_t cut = 0;
    while (cut < size && data[cut] != 0)
        ++cut;
    const QString first = textOf(data, cut);
    const QString second = cut < size ? textOf(data + cut + 1, size - cut - 1) : QString();
    return {first, second};
}

}  // namespace orvel::fuzzing
