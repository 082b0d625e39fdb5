// Evaluation with a table of named values visible (〈情報+はいといいえ〉):
// the names of a compiled-in table stand for their values while the text
// is evaluated.
#pragma once

#include <QString>

namespace orvel {

class Engine;

QString evaluateWithNames(Engine &engine, const QString &tableName, const QString &text);

}  // namespace orvel
