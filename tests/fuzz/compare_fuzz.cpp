// Comparisons and conditions: compare with every comparison code that
// stays inside the process, one comparison as written in a line, compound
// conditions with ［］ groups, and the suffix form of 分岐.
#include "fuzz_support.h"

#include "engine/conditions.h"
#include "engine/expression.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    Engine &engine = fuzzing::pureEngine();
    fuzzing::resetEngine(engine);
    static const int codes[] = {cmp::Equal,  cmp::NotEqual, cmp::Greater,  cmp::Less,
                                cmp::GreaterEqual, cmp::LessEqual, cmp::Between,
                                cmp::EitherOf, cmp::Upper, cmp::Lower, cmp::Hiragana,
                                cmp::Katakana, cmp::Narrow, cmp::Wide, cmp::Number,
                                cmp::NotNumber, cmp::Pattern, cmp::Object, cmp::Empty};
    const int code = codes[data[0] % (sizeof codes / sizeof codes[0])];
    const bool any = (data[0] & 0x80) != 0;
    const auto [left, right] = fuzzing::twoTexts(data + 1, size - 1);
    compare(engine, left, right, code);
    compareBySuffix(engine, left, right);
    evaluateComparison(engine, left, code);
    evaluateCondition(engine, left, code, any);
    return 0;
}
