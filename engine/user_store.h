// The per-user settings store: an SQLite database in the per-user folder
// ($LUMORA_HOME, else $XDG_CONFIG_HOME/Lumora). Application settings are
// kept by application, section and key.
#pragma once

#include <QString>
#include <optional>

namespace orvel {

// The per-user folder, created when missing; ends with "/".
QString userDataFolder();

std::optional<QString> readAppSetting(const QString &app, const QString &section,
                                      const QString &key);
bool writeAppSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value);

}  // namespace orvel
