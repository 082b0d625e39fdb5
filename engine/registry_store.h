// The registry store: a tree of keys with typed values, kept in the
// per-user database (settings.sqlite in the per-user folder) so that every
// lumora process of the user sees the same registry.
//
// Seven roots exist, named as on Windows; a root name is accepted in any
// letter case. Key and value names compare without regard to letter case
// and keep the spelling they were created with. Subkeys list in name order,
// values in the order they were created. A key's default value has the
// empty name; a key without one simply has no such value.
//
// Every change runs in its own write transaction (BEGIN IMMEDIATE), so two
// processes that change the store at the same time never lose each other's
// changes; a process that finds the store locked waits for it.
//
// Application settings (application, section, key) live in the fixed
// subtree HKEY_CURRENT_USER\Software\VB and VBA Program Settings\, where
// programs written for Windows find them; the protection key is the
// setting Lumora / Secure / Key there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace orvel {

// Value types, numbered as on Windows.
namespace regtype {
inline constexpr int String = 1, ExpandString = 2, Binary = 3, Dword = 4, MultiString = 7;
}

struct RegistryValue {
    int type = regtype::String;
    QByteArray data;
};

// The canonical (upper-case) name of a root given in any letter case;
// empty when `name` is not one of the seven roots.
QString registryRootName(const QString &name);

// A key given as ROOT\part\part...: the root and the key parts, empty
// parts skipped ("HKCU" style abbreviations are not roots).
struct RegistryKeyName {
    QString root;       // canonical; empty when the root is unknown
    QString rootAsWritten;
    QStringList parts;
};
RegistryKeyName parseRegistryKey(const QString &key);

// --- typed values ---------------------------------------------------------
// Texts are stored as UTF-8, the code page of this system.

// A text and its terminating NUL (String or ExpandString).
RegistryValue stringValue(const QString &text, int type = regtype::String);
// Four bytes, little-endian.
RegistryValue dwordValue(quint32 bits);
// Lines separated by CR LF: each line and its NUL, then one more NUL.
RegistryValue multiStringValue(const QString &lines);
RegistryValue binaryValue(const QByteArray &bytes);

// The largest value a read takes; a larger one reads as missing.
inline constexpr int MaxReadBytes = 512;

// The text a script reads for a value: a string up to its first NUL; a
// DWORD as the signed 32-bit number it holds; a multi-string with its
// trailing NULs dropped and every other NUL as CR LF; any other type as a
// byte list ending before the first zero byte. nullopt when the value is
// larger than MaxReadBytes.
std::optional<QString> registryValueText(const RegistryValue &value);

// --- the store ----------------------------------------------------------------

class RegistryStore {
public:
    // The per-user store.
    RegistryStore();
    // The file of the per-user store.
    static QString userDatabaseFile();
    // The store in `databaseFile` (tests open one file twice).
    explicit RegistryStore(const QString &databaseFile);
    ~RegistryStore();
    RegistryStore(const RegistryStore &) = delete;
    RegistryStore &operator=(const RegistryStore &) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // The description of the last failure: the database's, or that the
    // store stayed locked by another program for longer than it waits.
    QString lastError() const { return lastError_; }

    // Writes a value (name "" is the default value), creating the key and
    // every missing parent. False when the root is unknown or the write failed.
    bool setValue(const QString &key, const QString &name, const RegistryValue &value);
    // Creates the key and its missing parents.
    bool createKey(const QString &key);

    std::optional<RegistryValue> value(const QString &key, const QString &name);
    bool keyExists(const QString &key);
    // The names of the subkeys, sorted without regard to case; nullopt when
    // the key does not exist.
    std::optional<QStringList> subkeyNames(const QString &key);
    // The names of the values in creation order ("" for the default value);
    // nullopt when the key does not exist.
    std::optional<QStringList> valueNames(const QString &key);

    bool deleteValue(const QString &key, const QString &name);

    enum class Deletion { Deleted, NoSuchKey, HasSubkeys, IsRoot, Failed };
    // Deletes a key with its values; with `withSubkeys` its whole subtree,
    // otherwise only a key without subkeys. A root is never deleted.
    Deletion deleteKey(const QString &key, bool withSubkeys);

private:
    std::optional<QStringList> namesUnder(const QString &key, const char *sql);
    void open(const QString &databaseFile);
    bool prepareSchema();
    bool exec(const char *sql);
    bool begin(bool write);
    bool commit();
    void rollback();
    // The id of the key, or 0; with `create` missing keys are made.
    qint64 findKey(const RegistryKeyName &name, bool create);
    qint64 childKey(qint64 parent, const QString &name, bool create);
    bool writeValue(qint64 keyId, const QString &name, const RegistryValue &value);
    void noteError();

    sqlite3 *db_ = nullptr;
    QString lastError_;
};

// --- application settings ----------------------------------------------------

// The key that holds the settings of one application section.
QString appSettingsKey(const QString &app, const QString &section);
std::optional<QString> readAppSettingValue(const QString &app, const QString &section,
                                           const QString &key);
// Each sets `problem`, when given, to the store's reason when the store
// failed (a deletion that finds nothing to delete is no failure).
bool writeAppSettingValue(const QString &app, const QString &section, const QString &key,
                          const QString &value, QString *problem = nullptr);
bool deleteAppSettingValue(const QString &app, const QString &section, const QString &key,
                           QString *problem = nullptr);
bool deleteAppSettingSection(const QString &app, const QString &section, QString *problem = nullptr);

}  // namespace orvel
