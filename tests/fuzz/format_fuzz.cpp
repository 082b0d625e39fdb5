// The format patterns of 書式: a value and a pattern (cut at the first NUL),
// and percentages and money from the input's first eight bytes as a double.
#include "fuzz_support.h"

#include "library/format_function.h"

#include <cstring>

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const auto [value, pattern] = fuzzing::twoTexts(data, size);
    formatValue(value, pattern);
    formatValue(pattern, value);
    if (size >= sizeof(double)) {
        double number;
        std::memcpy(&number, data, sizeof number);
        formatPercent(number);
        formatCurrency(number);
        formatValue(QString::number(number, 'g', 17), pattern);
    }
    return 0;
}
