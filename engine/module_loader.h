// Modules: small libraries of lumora's own that carry what only a few runs
// need (the desktop, logind over D-Bus, Xlib, MeCab), so that ordinary runs
// start without loading those libraries. Each module has one entry
// function, found here by its name.
//
// Modules come only from lumora's own library folder: lib/lumora beside
// the program's real location, or one level up (an installed lumora in
// bin/), else the folders the build and the install prefix gave. A folder
// or file that someone other than its owner can write, or whose owner is
// neither this user nor root, is never loaded from: a module planted beside
// a program in a shared folder does not run.
#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// The folders modules are looked for in, in order.
QStringList moduleFolders();

// The address of `entryName` in the module `fileName` of the first of
// `folders` that has it. nullptr when none has it, or the one that has it
// may not be trusted; then `error`, if given, says why. A module once
// loaded stays loaded.
void *moduleEntryIn(const QStringList &folders, const char *fileName, const char *entryName,
                    QString *error = nullptr);

// The same, from lumora's own module folders, as a pointer to the entry's
// function type.
template <typename Function>
Function *moduleEntry(const char *fileName, const char *entryName, QString *error = nullptr)
{
    return reinterpret_cast<Function *>(moduleEntryIn(moduleFolders(), fileName, entryName, error));
}

}  // namespace orvel
