// The per-user folder, and application settings kept in the registry store.
#include "user_store.h"

#include "library/registry_store.h"

#include <QDir>

namespace orvel {

QString userDataFolder()
{
    QString folder = qEnvironmentVariable("LUMORA_HOME");
    if (folder.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        folder = config + QStringLiteral("/Lumora");
    }
    QDir().mkpath(folder);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

std::optional<QString> readAppSetting(const QString &app, const QString &section,
                                      const QString &key)
{
    return readAppSettingValue(app, section, key);
}

bool writeAppSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value)
{
    return writeAppSettingValue(app, section, key, value);
}

}  // namespace orvel
