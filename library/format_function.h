// Formatting values with patterns (書式), as percentages (パーセント) and as
// money (通貨形式). Patterns are the familiar ones of Basic's Format:
// numbers (0 # . , % E+ E- and literals, up to three sections separated by
// ";"), dates and times (yyyy m d h n s, aaa, ggg e ...), texts (@ & < > !)
// and the named formats ("Currency", "Short Date" ...). The conventions
// are Japanese ones: "." and "," as decimal and group marks, "¥" with no
// decimals for money, two decimals for percentages, dates as 2024/01/05.
#pragma once

#include <QString>

namespace orvel {

// The value formatted with the pattern. A value that the pattern cannot
// read (a text that is neither a number nor a date, for a number or date
// pattern) is returned unchanged; so is any value with an empty pattern.
QString formatValue(const QString &value, const QString &pattern);

// 0.5 → "50.00%".
QString formatPercent(double value);
// 1234.5 → "¥1,235"; negative amounts begin with "-".
QString formatCurrency(double value);

}  // namespace orvel
