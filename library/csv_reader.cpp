// Conversion between CSV text and the table form.
#include "csv_reader.h"

#include "engine/array_split.h"
#include "engine/element_escape.h"
#include "engine/number_text.h"

#include <QStringList>

namespace orvel {

namespace {

// Rows split only at CR LF; a lone LF stays inside its line and its cells.
const QString LineBreak = QStringLiteral("\r\n");

QString trimSpaces(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

bool quotedBoth(const QString &cell)
{
    // Needs at least two characters, so a cell that is only one quote counts as opening a run.
    return cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"');
}

QString trimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

QString csvLineToRow(const QString &line)
{
    const QStringList cells = line.split(u',');
    QStringList row;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QString cell = trimSpaces(cells[i]);
        // For a line made of a quote, "a, b", a quote, ",c", the first cell (quote and a) opens a
        // run that ends at the second cell (blank, b, quote), and c stands alone.
        if (cell.startsWith(u'"') && !quotedBoth(cell)) {
            // A quoted cell that holds commas: it runs on to the cell that
            // ends with a quote, the commas kept (escaped) in the element.
            QString start = cells[i];
            // Everything up to and including the first quote, leading blanks too, is dropped from
            // the untrimmed cell.
            start.remove(0, start.indexOf(u'"') + 1);
            QString joined = escapeElement(start);
            // Without a later cell ending in a quote, the run takes every remaining cell of the
            // line.
            while (++i < cells.size()) {
                const QString next = trimRight(cells[i]);
                joined += QStringLiteral("{**}");
                if (next.endsWith(u'"')) {
                    joined += escapeElement(next.left(next.size() - 1));
                    break;
                }
                // Middle cells go in untrimmed, so their blanks stay inside the element.
                joined += escapeElement(cells[i]);
            }
            row << trimSpaces(joined);
            continue;
        }
        if (quotedBoth(cell))
            cell = cell.mid(1, cell.size() - 2);
        row << escapeElement(trimSpaces(cell));
    }
    return row.join(u',');
}

}  // namespace

QString csvToTable(const QString &csv)
{
    QStringList lines = csv.split(LineBreak);
    for (QString &line : lines) {
        // Empty lines, such as the one after a final CR LF, are kept empty.
        if (!line.isEmpty())
            line = csvLineToRow(line);
    }
    return lines.join(LineBreak);
}

QString tableToCsv(const QString &table)
{
    QStringList lines = table.split(LineBreak);
    for (QString &line : lines) {
        QStringList cells = splitElements(line);
        for (QString &cell : cells) {
            if (!isNumericText(cell))
                cell = u'"' + cell + u'"';
        }
        line = cells.join(u',');
    }
    return lines.join(LineBreak);
}

}  // namespace orvel
