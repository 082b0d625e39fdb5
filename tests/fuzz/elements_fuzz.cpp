// Escaping and splitting of array elements, dictionary values and tables.
// Escaping must be undone exactly, and joined elements must split back
// into the same elements.
#include "fuzz_support.h"

#include "engine/array_split.h"
#include "engine/element_escape.h"

#include <cstdlib>

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Engine &engine = fuzzing::pureEngine();
    fuzzing::resetEngine(engine);
    const QString text = fuzzing::textOf(data, size);

    if (unescapeElement(escapeElement(text)) != text)
        std::abort();
    if (unescapeValue(escapeValue(text)) != text)
        std::abort();
    unescapeElement(text);
    unescapeValue(text);

    const QStringList fields = splitFields(text);
    const QStringList elements = splitElements(text);
    if (elements.size() > 1 && splitElements(joinElements(elements)) != elements)
        std::abort();
    splitRows(text);
    allElements(text);
    columnElements(engine, text, qint64(size % 5) - 1);
    splitTopLevel(engine, text, false);
    splitOutside(engine, text, u'、', false);
    splitOutside(engine, text, u',', false);
    for (qsizetype at : positionsOutside(text, u"、,＋"))
        if (at < 0 || at >= text.size())
            std::abort();
    (void)fields;
    return 0;
}
