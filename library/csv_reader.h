// CSV files and the table form of texts (rows at CR LF, elements joined by
// "," and escaped). Reading keeps a "," inside a quoted cell as part of the
// element; writing puts every element that is not a number in double
// quotes.
#pragma once

#include <QString>

namespace orvel {

// Each line that is not empty is cut at ","; a cell that begins with a
// double quote runs on to the cell that ends with one (the commas between
// them stay in the element), the outer quotes are removed, and every cell
// is trimmed of blanks (U+0020) and escaped as an element. Doubled quotes
// inside a quoted cell are kept as they stand. Empty lines stay empty.
QString csvToTable(const QString &csv);

// Each line's elements (unescaped) are written, those that are not
// numbers between double quotes, and joined with ",".
QString tableToCsv(const QString &table);

}  // namespace orvel
