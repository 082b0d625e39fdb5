// Text tables compiled into the program (resources/NAME.txt): lines of
// name "=" value, read once and kept. The first line of a name wins;
// lines without "=" are ignored.
#pragma once

#include <QHash>
#include <QString>

namespace orvel {

const QHash<QString, QString> &resourceTable(const QString &name);

// The text of message `number` from the message catalogue ("" when absent).
QString catalogueMessage(int number);

}  // namespace orvel
