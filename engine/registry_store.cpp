// The registry store in the per-user SQLite database.
#include "registry_store.h"

#include "byte_containers.h"
#include "user_store.h"

#include <QFile>

#include <sqlite3.h>
#include <unistd.h>

namespace orvel {

namespace {

// How long a change waits for another program that holds the store.
constexpr int LockWaitSeconds = 5;

}  // namespace

// --- names ------------------------------------------------------------------

QString registryRootName(const QString &name)
{
    // The seven full root names; any other first part, such as an abbreviation, gives an empty
    // root, which every store method treats as failure.
    static const char16_t *const roots[] = {
        u"HKEY_CLASSES_ROOT",      u"HKEY_CURRENT_USER",   u"HKEY_LOCAL_MACHINE",
        u"HKEY_USERS",             u"HKEY_PERFORMANCE_DATA", u"HKEY_CURRENT_CONFIG",
        u"HKEY_DYN_DATA",
    };
    // Matching ignores case, and the upper-case form is returned: "hkey_current_user" gives
    // "HKEY_CURRENT_USER".
    const QString upper = name.toUpper();
    for (const char16_t *root : roots) {
        if (upper == QStringView(root))
            return upper;
    }
    return {};
}

RegistryKeyName parseRegistryKey(const QString &key)
{
    RegistryKeyName name;
    // Only the first backslash ends the root; empty parts vanish, so "HKEY_USERS\a\\b\" has parts
    // a and b, while rootAsWritten keeps the caller's spelling.
    const qsizetype cut = key.indexOf(u'\\');
    name.rootAsWritten = cut < 0 ? key : key.left(cut);
    name.root = registryRootName(name.rootAsWritten);
    if (cut >= 0)
        name.parts = key.mid(cut + 1).split(u'\\', Qt::SkipEmptyParts);
    return name;
}

// Names compare in upper case, as the registry of Windows compares them.
static QString foldedName(const QString &name) { return name.toUpper(); }

// --- typed values -------------------------------------------------------------

RegistryValue stringValue(const QString &text, int type)
{
    QByteArray data = text.toUtf8();
    // The value ends with one zero byte; readers take text up to the first zero byte.
    data.append('\0');
    return {type, data};
}

RegistryValue dwordValue(quint32 bits)
{
    QByteArray data(4, '\0');
    // Least significant byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        data[i] = char((bits >> (8 * i)) & 0xFF);
    return {regtype::Dword, data};
}

RegistryValue multiStringValue(const QString &lines)
{
    QByteArray data;
    // Each line gets its own zero byte and the list one more: "a\r\nb" becomes a 0 b 0 0, and an
    // empty text becomes 0 0.
    for (const QString &line : lines.split(QStringLiteral("\r\n"))) {
        data += line.toUtf8();
        data.append('\0');
    }
    data.append('\0');
    return {regtype::MultiString, data};
}

RegistryValue binaryValue(const QByteArray &bytes) { return {regtype::Binary, bytes}; }

std::optional<QString> registryValueText(const RegistryValue &value)
{
    const QByteArray &data = value.data;
    // Data larger than MaxReadBytes gives no text at all.
    if (data.size() > MaxReadBytes)
        return std::nullopt;
    switch (value.type) {
    case regtype::String:
    case regtype::ExpandString: {
        const qsizetype end = data.indexOf('\0');
        return QString::fromUtf8(end < 0 ? data : data.left(end));
    }
    case regtype::Dword: {
        quint32 bits = 0;
        // Reads at most four bytes, fewer when the data is shorter, and shows them as signed: FF
        // FF FF FF gives "-1".
        for (int i = 0; i < 4 && i < data.size(); ++i)
            bits |= quint32(quint8(data[i])) << (8 * i);
        return QString::number(qint32(bits));
    }
    case regtype::MultiString: {
        qsizetype end = data.size();
        // All trailing zero bytes are cut first, so the terminators add no empty lines; a 0 b 0 0
        // gives "a\r\nb".
        while (end > 0 && data[end - 1] == '\0')
            --end;
        QString text;
        const QList<QByteArray> lines = data.left(end).split('\0');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                text += QStringLiteral("\r\n");
            text += QString::fromUtf8(lines[i]);
        }
        return text;
    }
    default: {
        // Other types list only the bytes before the first zero byte.
        const qsizetype end = data.indexOf('\0');
        return formatByteList(end < 0 ? data : data.left(end));
    }
    }
}

// --- statements ---------------------------------------------------------------

namespace {

// Owns one prepared statement. A failed prepare leaves it null; then every bind does nothing and
// step reports SQLITE_ERROR, so callers need only check step's result.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement &bind(int index, const QString &text)
    {
        // The length is in bytes, two per UTF-16 unit; SQLITE_TRANSIENT has SQLite copy the text,
        // so the QString may go away before step.
        if (stmt_)
            sqlite3_bind_text16(stmt_, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int index, qint64 number)
    {
        if (stmt_)
            sqlite3_bind_int64(stmt_, index, number);
        return *this;
    }
    Statement &bindBlob(int index, const QByteArray &bytes)
    {
        if (!stmt_)
            return *this;
        // An empty array is bound as a zero-length blob, so an empty value is stored as a blob and
        // never as NULL, which the data column's NOT NULL rejects.
        if (bytes.isEmpty())
            sqlite3_bind_zeroblob(stmt_, index, 0);
        else
            sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    QString text(int column) const
    {
        // The text pointer is fetched before the byte count, the order SQLite needs for the count
        // to match the converted text; a NULL column gives an empty string.
        const void *chars = sqlite3_column_text16(stmt_, column);
        return QString(static_cast<const QChar *>(chars), sqlite3_column_bytes16(stmt_, column) / 2);
    }
    QByteArray blob(int column) const
    {
        const void *bytes = sqlite3_column_blob(stmt_, column);
        return QByteArray(static_cast<const char *>(bytes), sqlite3_column_bytes(stmt_, column));
    }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

}  // namespace

// --- the store ----------------------------------------------------------------

RegistryStore::RegistryStore() { open(userDatabaseFile()); }

QString RegistryStore::userDatabaseFile() { return userDataFolder() + QStringLiteral("settings.sqlite"); }

RegistryStore::RegistryStore(const QString &databaseFile) { open(databaseFile); }

// sqlite3_close accepts a null handle, so a store that failed to open closes nothing.
RegistryStore::~RegistryStore() { sqlite3_close(db_); }

void RegistryStore::open(const QString &databaseFile)
{
    // The store is the user's alone; one that others could read is closed to them.
    preparePrivateFile(databaseFile);
    // sqlite3_open can return a handle even when it fails, so the error is read from it before
    // closing; db_ then stays null, which each public method checks.
    if (sqlite3_open(databaseFile.toUtf8().constData(), &db_) != SQLITE_OK) {
        noteError();
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // A process that finds the store locked waits a while for the other's
    // change, then gives up and says so.
    sqlite3_busy_timeout(db_, LockWaitSeconds * 1000);
    // A schema failure also leaves the store closed; lastError_ keeps what the failing step noted.
    if (!prepareSchema()) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void RegistryStore::noteError()
{
    // A busy store gets its own message naming the file and the wait; a missing handle means
    // sqlite3_open could not allocate one.
    if (db_ && sqlite3_errcode(db_) == SQLITE_BUSY) {
        lastError_ = QStringLiteral("the settings store %1 is in use by another program;"
                                    " gave up after waiting %2 seconds")
                         .arg(QString::fromUtf8(sqlite3_db_filename(db_, "main")))
                         .arg(LockWaitSeconds);
        return;
    }
    lastError_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
}

bool RegistryStore::exec(const char *sql)
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    noteError();
    return false;
}

// A write takes the write lock at once, so waiting for another writer happens here under the busy
// timeout rather than midway through the change.
bool RegistryStore::begin(bool write) { return exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }

bool RegistryStore::commit()
{
    if (exec("COMMIT"))
        return true;
    // A failed COMMIT is rolled back so the connection is not left inside a transaction.
    rollback();
    return false;
}

void RegistryStore::rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

// Makes the tables and the roots once per database; application settings
// kept by earlier builds in a table of their own move into the tree.
bool RegistryStore::prepareSchema()
{
    auto tableExists = [this](const char *name) {
        Statement s(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
        s.bind(1, QString::fromLatin1(name));
        return s.step() == SQLITE_ROW;
    };
    // Checked before any lock: the common case, new tables present and no old table, returns at
    // once.
    if (tableExists("registry_values") && !tableExists("app_settings"))
        return true;
    if (!begin(true))
        return false;
    // IF NOT EXISTS lets this run again after a rolled-back attempt. UNIQUE (parent, folded) makes
    // names that differ only in case one key; the AUTOINCREMENT id gives valueNames the order in
    // which values were first written.
    bool ok = exec("CREATE TABLE IF NOT EXISTS registry_keys ("
                   " id INTEGER PRIMARY KEY,"
                   " parent INTEGER NOT NULL,"
                   " name TEXT NOT NULL,"
                   " folded TEXT NOT NULL,"
                   " UNIQUE (parent, folded))")
              && exec("CREATE TABLE IF NOT EXISTS registry_values ("
                      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                      " key INTEGER NOT NULL,"
                      " name TEXT NOT NULL,"
                      " folded TEXT NOT NULL,"
                      " type INTEGER NOT NULL,"
                      " data BLOB NOT NULL,"
                      " UNIQUE (key, folded))");
    for (const char16_t *root : {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE",
                                 u"HKEY_USERS", u"HKEY_PERFORMANCE_DATA", u"HKEY_CURRENT_CONFIG",
                                 u"HKEY_DYN_DATA"}) {
        // childKey finds roots that already exist, so only missing ones are added, each with
        // parent 0.
        ok = ok && childKey(0, QString::fromUtf16(root), true) != 0;
    }
    if (ok && tableExists("app_settings")) {
        Statement rows(db_, "SELECT app, section, key, value FROM app_settings");
        while (ok && rows.step() == SQLITE_ROW) {
            // Each old row becomes a string value under appSettingsKey(app, section); any failure
            // rolls back the whole migration, leaving app_settings for the next open.
            const qint64 id =
                findKey(parseRegistryKey(appSettingsKey(rows.text(0), rows.text(1))), true);
            ok = id != 0 && writeValue(id, rows.text(2), stringValue(rows.text(3)));
        }
        ok = ok && exec("DROP TABLE app_settings");
    }
    if (!ok) {
        rollback();
        return false;
    }
    return commit();
}

qint64 RegistryStore::childKey(qint64 parent, const QString &name, bool create)
{
    // Lookup is by the folded name, so an existing key keeps the spelling it was created with; 0
    // means missing (without create) or a failed insert.
    const QString folded = foldedName(name);
    {
        Statement find(db_, "SELECT id FROM registry_keys WHERE parent = ?1 AND folded = ?2");
        find.bind(1, parent).bind(2, folded);
        if (find.step() == SQLITE_ROW)
            return find.integer(0);
    }
    if (!create)
        return 0;
    Statement insert(db_, "INSERT INTO registry_keys (parent, name, folded) VALUES (?1, ?2, ?3)");
    insert.bind(1, parent).bind(2, name).bind(3, folded);
    if (insert.step() != SQLITE_DONE) {
        noteError();
        return 0;
    }
    // Inserted row ids start at 1, so 0 stays free as the parent of the roots and as the not-found
    // result.
    return sqlite3_last_insert_rowid(db_);
}

qint64 RegistryStore::findKey(const RegistryKeyName &name, bool create)
{
    if (name.root.isEmpty())
        return 0;
    // Without create the walk stops at the first missing part; with create each missing part is
    // added in turn, so HKEY_CURRENT_USER\Software\X makes Software, then X.
    qint64 id = childKey(0, name.root, create);
    for (const QString &part : name.parts) {
        if (id == 0)
            return 0;
        id = childKey(id, part, create);
    }
    return id;
}

bool RegistryStore::writeValue(qint64 keyId, const QString &name, const RegistryValue &value)
{
    const QString folded = foldedName(name);
    // Update first: an existing value keeps its id, hence its place in valueNames, and its first
    // spelling; only when no row changed is one inserted. Callers hold a write transaction, so no
    // other writer comes between the two.
    Statement update(db_, "UPDATE registry_values SET type = ?1, data = ?2"
                          " WHERE key = ?3 AND folded = ?4");
    update.bind(1, qint64(value.type)).bindBlob(2, value.data).bind(3, keyId).bind(4, folded);
    if (update.step() != SQLITE_DONE) {
        noteError();
        return false;
    }
    if (sqlite3_changes(db_) > 0)
        return true;
    Statement insert(db_, "INSERT INTO registry_values (key, name, folded, type, data)"
                          " VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, keyId).bind(2, name).bind(3, folded).bind(4, qint64(value.type));
    insert.bindBlob(5, value.data);
    if (insert.step() != SQLITE_DONE) {
        noteError();
        return false;
    }
    return true;
}

bool RegistryStore::setValue(const QString &key, const QString &name, const RegistryValue &value)
{
    const RegistryKeyName keyName = parseRegistryKey(key);
    // The key path is made as needed; a failure at any part rolls back, so no partial path stays.
    if (!db_ || keyName.root.isEmpty() || !begin(true))
        return false;
    const qint64 id = findKey(keyName, true);
    if (id == 0 || !writeValue(id, name, value)) {
        rollback();
        return false;
    }
    return commit();
}

bool RegistryStore::createKey(const QString &key)
{
    const RegistryKeyName keyName = parseRegistryKey(key);
    if (!db_ || keyName.root.isEmpty() || !begin(true))
        return false;
    // An existing key counts as created.
    if (findKey(keyName, true) == 0) {
        rollback();
        return false;
    }
    return commit();
}

std::optional<RegistryValue> RegistryStore::value(const QString &key, const QString &name)
{
    const RegistryKeyName keyName = parseRegistryKey(key);
    if (!db_ || keyName.root.isEmpty() || !begin(false))
        return std::nullopt;
    std::optional<RegistryValue> result;
    if (const qint64 id = findKey(keyName, false)) {
        Statement s(db_, "SELECT type, data FROM registry_values WHERE key = ?1 AND folded = ?2");
        s.bind(1, id).bind(2, foldedName(name));
        if (s.step() == SQLITE_ROW)
            result = RegistryValue{int(s.integer(0)), s.blob(1)};
    }
    // Only ends the read transaction; its result does not change the answer.
    commit();
    return result;
}

bool RegistryStore::keyExists(const QString &key)
{
    const RegistryKeyName keyName = parseRegistryKey(key);
    if (!db_ || keyName.root.isEmpty() || !begin(false))
        return false;
    const bool found = findKey(keyName, false) != 0;
    commit();
    return found;
}

std::optional<QStringList> RegistryStore::subkeyNames(const QString &key)
{
    // Subkeys list in case-insensitive order with ties broken by spelling; values list in the
    // order they were first written.
    return namesUnder(key, "SELECT name FROM registry_keys WHERE parent = ?1 ORDER BY folded, name");
}

std::optional<QStringList> RegistryStore::valueNames(const QString &key)
{
    return namesUnder(key, "SELECT name FROM registry_values WHERE key = ?1 ORDER BY id");
}

// The names that `sql` lists for the key's id; nullopt when the key is missing.
std::optional<QStringList> RegistryStore::namesUnder(const QString &key, const char *sql)
{
    const RegistryKeyName keyName = parseRegistryKey(key);
    if (!db_ || keyName.root.isEmpty() || !begin(false))
        return std::nullopt;
    std::optional<QStringList> names;
    if (const qint64 id = findKey(keyName, false)) {
        // An existing key with nothing under it gives an empty list, not nullopt.
        names.emplace();
        Statement s(db_, sql);
        s.bind(1, id);
        while (s.step() == SQLITE_ROW)
            names->append(s.text(0));
    }
    commit();
    return names;
}

bool RegistryStore::deleteValue(const QString &key, const QString &name)
{
    const RegistryKeyName keyName = parseRegistryKey(key);
    if (!db_ || keyName.root.isEmpty() || !begin(true))
        return false;
    bool deleted = false;
    if (const qint64 id = findKey(keyName, false)) {
        Statement s(db_, "DELETE FROM registry_values WHERE key = ?1 AND folded = ?2");
        s.bind(1, id).bind(2, foldedName(name));
        deleted = s.step() == SQLITE_DONE && sqlite3_changes(db_) > 0;
    }
    // True only when a row went away and the commit held; a missing value still commits and
    // returns false.
    return commit() && deleted;
}

RegistryStore::Deletion RegistryStore::deleteKey(const QString &key, bool withSubkeys)
{
    const RegistryKeyName keyName = parseRegistryKey(key);
    if (!db_ || keyName.root.isEmpty())
        return Deletion::Failed;
    // A root alone is never deleted, and this is answered before any lock is taken.
    if (keyName.parts.isEmpty())
        return Deletion::IsRoot;
    if (!begin(true))
        return Deletion::Failed;
    const qint64 id = findKey(keyName, false);
    if (id == 0) {
        rollback();
        return Deletion::NoSuchKey;
    }
    if (!withSubkeys) {
        Statement child(db_, "SELECT 1 FROM registry_keys WHERE parent = ?1 LIMIT 1");
        child.bind(1, id);
        if (child.step() == SQLITE_ROW) {
            rollback();
            return Deletion::HasSubkeys;
        }
    }
    // The recursive query collects the key and every key below it. Values go first, then keys;
    // keys runs only after values succeeded, and either failure rolls back both.
    Statement values(db_, "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
                          " SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id)"
                          " DELETE FROM registry_values WHERE key IN tree");
    values.bind(1, id);
    Statement keys(db_, "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL"
                        " SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id)"
                        " DELETE FROM registry_keys WHERE id IN tree");
    keys.bind(1, id);
    if (values.step() != SQLITE_DONE || keys.step() != SQLITE_DONE) {
        noteError();
        rollback();
        return Deletion::Failed;
    }
    return commit() ? Deletion::Deleted : Deletion::Failed;
}

// --- application settings ----------------------------------------------------

QString appSettingsKey(const QString &app, const QString &section)
{
    // Backslashes inside app or section become further levels when the key is parsed.
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + app
           + u'\\' + section;
}

std::optional<QString> readAppSettingValue(const QString &app, const QString &section,
                                           const QString &key)
{
    // Only app and section must be named; an empty key names the value with the empty name.
    if (app.isEmpty() || section.isEmpty())
        return std::nullopt;
    // Without a store there is no value: reading makes none. Asked of the
    // system directly: every run reads the protection key here, and the
    // file classes would cost its start a few pages of the library.
    if (::access(QFile::encodeName(RegistryStore::userDatabaseFile()).constData(), F_OK) != 0)
        return std::nullopt;
    RegistryStore store;
    const std::optional<RegistryValue> value = store.value(appSettingsKey(app, section), key);
    if (!value)
        return std::nullopt;
    // Whatever the value's type, the bytes before the first zero byte are read as UTF-8.
    const qsizetype end = value->data.indexOf('\0');
    return QString::fromUtf8(end < 0 ? value->data : value->data.left(end));
}

namespace {

void tellProblem(const RegistryStore &store, QString *problem)
{
    // The store's last error is passed on whether or not the call failed; callers go by the
    // returned flag.
    if (problem)
        *problem = store.lastError();
}

}  // namespace

bool writeAppSettingValue(const QString &app, const QString &section, const QString &key,
                          const QString &value, QString *problem)
{
    // Unlike reading and deleting, writing also needs a key name.
    if (app.isEmpty() || section.isEmpty() || key.isEmpty())
        return false;
    RegistryStore store;
    const bool written = store.setValue(appSettingsKey(app, section), key, stringValue(value));
    tellProblem(store, problem);
    return written;
}

bool deleteAppSettingValue(const QString &app, const QString &section, const QString &key,
                           QString *problem)
{
    if (app.isEmpty() || section.isEmpty())
        return false;
    RegistryStore store;
    // False also when the value did not exist.
    const bool deleted = store.deleteValue(appSettingsKey(app, section), key);
    tellProblem(store, problem);
    return deleted;
}

bool deleteAppSettingSection(const QString &app, const QString &section, QString *problem)
{
    if (app.isEmpty() || section.isEmpty())
        return false;
    RegistryStore store;
    // The section goes with every key and value under it; only Deleted counts, so a missing
    // section gives false.
    const bool deleted =
        store.deleteKey(appSettingsKey(app, section), true) == RegistryStore::Deletion::Deleted;
    tellProblem(store, problem);
    return deleted;
}

}  // namespace orvel
