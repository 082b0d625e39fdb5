// Application settings in the per-user SQLite store.
#include "user_store.h"

#include <QDir>
#include <QStandardPaths>
#include <sqlite3.h>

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

namespace {

// One open connection for the duration of a call, in a short transaction.
class StoreConnection {
public:
    StoreConnection()
    {
        const QByteArray path = (userDataFolder() + QStringLiteral("settings.sqlite")).toUtf8();
        if (sqlite3_open(path.constData(), &db_) != SQLITE_OK) {
            close();
            return;
        }
        sqlite3_busy_timeout(db_, 5000);
        exec("CREATE TABLE IF NOT EXISTS app_settings (app TEXT NOT NULL COLLATE NOCASE,"
             " section TEXT NOT NULL COLLATE NOCASE, key TEXT NOT NULL COLLATE NOCASE,"
             " value TEXT NOT NULL, PRIMARY KEY (app, section, key))");
    }
    ~StoreConnection() { close(); }
    bool isOpen() const { return db_ != nullptr; }
    sqlite3 *handle() const { return db_; }

private:
    void exec(const char *sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    void close()
    {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3 *db_ = nullptr;
};

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

}  // namespace

std::optional<QString> readAppSetting(const QString &app, const QString &section,
                                      const QString &key)
{
    StoreConnection store;
    if (!store.isOpen())
        return std::nullopt;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(store.handle(),
                       "SELECT value FROM app_settings WHERE app = ?1 AND section = ?2 AND key = ?3",
                       -1, &stmt, nullptr);
    bindText(stmt, 1, app);
    bindText(stmt, 2, section);
    bindText(stmt, 3, key);
    std::optional<QString> value;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        value = QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(stmt, 0)),
                        sqlite3_column_bytes16(stmt, 0) / 2);
    }
    sqlite3_finalize(stmt);
    return value;
}

bool writeAppSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value)
{
    StoreConnection store;
    if (!store.isOpen())
        return false;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(store.handle(),
                       "INSERT INTO app_settings (app, section, key, value) VALUES (?1, ?2, ?3, ?4)"
                       " ON CONFLICT (app, section, key) DO UPDATE SET value = excluded.value",
                       -1, &stmt, nullptr);
    bindText(stmt, 1, app);
    bindText(stmt, 2, section);
    bindText(stmt, 3, key);
    bindText(stmt, 4, value);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok;
}

}  // namespace orvel
