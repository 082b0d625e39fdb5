// Values of terms and arithmetic: evaluateTerm and calculate on an engine
// that has only the functions without outside effects. The input is a
// term; text after a NUL is a second term assigned to the variable Ａ first.
#include "fuzz_support.h"

#include "engine/expression.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Engine &engine = fuzzing::pureEngine();
    fuzzing::resetEngine(engine);
    const auto [term, other] = fuzzing::twoTexts(data, size);
    if (!other.isEmpty())
        engine.globals.assign(QStringLiteral("Ａ"), evaluateTerm(engine, other));
    engine.globals.assign(QStringLiteral("Ｂ"), term);
    evaluateTerm(engine, term);
    calculate(engine, term);
    isArithmeticTerm(term);
    return 0;
}
