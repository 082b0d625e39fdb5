// The per-user settings store: an SQLite database in the per-user folder
// ($LUMORA_HOME, else $XDG_CONFIG_HOME/Lumora). Application settings are
// kept by application, section and key. The folder (0700) and its files
// (0600) are the user's alone.
#pragma once

#include <QString>
#include <optional>

namespace orvel {

// The per-user folder, created when missing (with the folders above it)
// and made private when others may enter it; ends with "/".
QString userDataFolder();

// Makes the file when missing, private to the user; a file of the user's
// that others may read or write is made private.
void preparePrivateFile(const QString &path);

std::optional<QString> readAppSetting(const QString &app, const QString &section,
                                      const QString &key);
bool writeAppSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value);

}  // namespace orvel
