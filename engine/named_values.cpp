// Evaluation with a named-value table active.
#include "named_values.h"

#include "engine.h"
#include "resource_tables.h"

namespace orvel {

// Evaluates the text with the named table active, then puts back the table that was active before,
// so nested calls each return to their outer table.
QString evaluateWithNames(Engine &engine, const QString &tableName, const QString &text)
{
    const QHash<QString, QString> *outer = engine.namedValues;
    engine.namedValues = &resourceTable(tableName);
    QString value = engine.evaluate(text);
    engine.namedValues = outer;
    return value;
}

}  // namespace orvel
