// Loads the compiled-in name=value tables on first use.
#include "resource_tables.h"

#include <QFile>
#include <map>

namespace orvel {

// Reads resources/NAME.txt from the compiled-in resources; a file that cannot be opened gives an
// empty table.
static QHash<QString, QString> readTable(const QString &name)
{
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/resources/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        // Skipping a key already present keeps its first line, so "a=1" followed by "a=2" leaves
        // "1".
        if (!table.contains(key))
            table.insert(key, line.mid(eq + 1));
    }
    return table;
}

const QHash<QString, QString> &resourceTable(const QString &name)
{
    // Each name's table is read once and kept for the whole run, even when empty; the returned
    // references stay valid because std::map never moves its elements.
    static std::map<QString, QHash<QString, QString>> tables;
    auto it = tables.find(name);
    if (it == tables.end())
        it = tables.emplace(name, readTable(name)).first;
    return it->second;
}

QString catalogueMessage(int number)
{
    return resourceTable(QStringLiteral("messages")).value(QString::number(number));
}

}  // namespace orvel
