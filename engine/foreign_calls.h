// Calls of routines in shared libraries (宣言 of a routine, 呼び出せ):
// finding the library, marshalling script variables into C arguments and
// record blocks for 64-bit, and reading them back after the call.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvel {

class Engine;

// Opens the shared library a script names: a path, or a bare name looked
// up in the working folder and then by the system, also in its ".so",
// "lib…" and versioned forms (a ".dll" ending stands for ".so"). nullptr
// when none can be loaded.
void *openForeignLibrary(const QString &name);

// Runs `call` so that a crash inside it (a bad memory access, an illegal
// instruction, an arithmetic fault) is caught: false when it crashed.
// Only the code of a foreign routine belongs in `call`.
bool runGuarded(const std::function<void()> &call);

// A record block built from a structure dictionary (辞書初期化): fields in
// the order of "__Keys" with the sizes of "__Size", each placed at the
// natural alignment of its kind, as a C compiler lays out the same record.
struct RecordLayout {
    struct Field {
        QString name;
        int offset = 0;
        int size = 0;
        char kind = 'i';  // '@' nested record, '$' text, '#' bytes, '!' float, '%' double, 'i' integer
    };
    QList<Field> fields;
    int total = 0;
};

// The layout of a structure dictionary; false when it has no "__Total".
bool recordLayout(const QString &dictionary, RecordLayout &layout);

}  // namespace orvel
