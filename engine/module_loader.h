// Modules: small libraries beside the program that carry what only a few
// runs need (the desktop, logind over D-Bus, Xlib), so that ordinary runs
// start without loading those libraries. Each module has one entry
// function, found here by its name.
#pragma once

#include <QString>

namespace orvel {

// The address of `entryName` in the module `fileName`, which is looked for
// first beside the running executable, then at `buildPath` (where the
// build put it). nullptr when neither place has it; then `error`, if
// given, says why. A module once loaded stays loaded.
void *moduleEntryAddress(const char *fileName, const char *buildPath, const char *entryName,
                         QString *error = nullptr);

// The same, as a pointer to the entry's function type.
template <typename Function>
Function *moduleEntry(const char *fileName, const char *buildPath, const char *entryName,
                      QString *error = nullptr)
{
    return reinterpret_cast<Function *>(moduleEntryAddress(fileName, buildPath, entryName, error));
}

}  // namespace orvel
