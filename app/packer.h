// Making packaged programs: `lumora --pack SCRIPT.kiv -o PROGRAM [FILE...]`
// writes PROGRAM, a copy of this program's image with the script and the
// files appended as a package (engine/package.h). Started under its own
// name, PROGRAM runs the script.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace orvel {

// Writes the packaged program and reports on standard output what it made
// and which shared libraries it needs; problems go to standard error.
// Returns the exit status: 0 when the program was written, 2 otherwise.
int packProgram(const QString &script, const QString &output, const QStringList &files);

// The shared libraries an ELF image names as needed (DT_NEEDED), in
// order; empty when the bytes are not such an image.
QStringList neededLibraries(QByteArrayView image);

}  // namespace orvel
