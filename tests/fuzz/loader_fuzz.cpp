// Loading a program: the bytes of a script file decoded, split into lines,
// parsed, もし blocks paired and procedures registered. Nothing runs.
#include "fuzz_support.h"

#include "engine/loader.h"
#include "engine/procedures.h"
#include "engine/script_text.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Engine &engine = fuzzing::pureEngine();
    fuzzing::resetEngine(engine);
    engine.procedures.clear();
    const QString text =
        decodeTextBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ProgramFile file;
    file.lines = loadProgram(text, engine);
    engine.files.clear();
    engine.files.push_back(std::move(file));
    prepareProgramFile(engine, 0);
    // Every line parses again by itself as it would when typed alone.
    for (const QString &line : text.split(QStringLiteral("\r\n")).mid(0, 64))
        parseLine(line, &engine.settings);
    return 0;
}
