// The registry store, application settings, and the commands and functions
// that reach them: 設定, 削除, 関連付け, the listings, and shortcuts.
#include "test_support.h"

#include "engine/loader.h"
#include "engine/registry_store.h"
#include "engine/user_store.h"
#include "engine/variables.h"
#include "library/registry_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <thread>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;
// Turns each "\n" of a literal into "\r\n", the line break the programs in this file otherwise
// spell out by hand; for example "a\nb" becomes "a\r\nb".
QString lines(const char16_t *text) { return q(text).replace(u'\n', QStringLiteral("\r\n")); }

// Each test gets its own per-user folder, so no stored value leaks.
struct FreshHome {
    // QTemporaryDir deletes the folder and everything in it when the FreshHome goes out of scope,
    // so each test's store file goes with it.
    QTemporaryDir dir;
    // Members are set up before the constructor body runs, so the previous value of LUMORA_HOME is
    // read before the constructor overwrites it.
    QByteArray saved = qgetenv("LUMORA_HOME");
    // Points LUMORA_HOME at the temporary folder; a test must make its FreshHome before any store
    // or engine so they see this folder.
    FreshHome() { qputenv("LUMORA_HOME", dir.path().toUtf8()); }
    ~FreshHome() { qputenv("LUMORA_HOME", saved); }
    // The store file inside the temporary folder, for tests that must open the same file from two
    // stores or from a raw SQLite connection.
    QString database() const { return dir.filePath(QStringLiteral("settings.sqlite")); }
};

// The key most store tests write below; parts are separated by "\" as in Windows registry paths.
const QString TestKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Test");

}  // namespace

// --- values ---------------------------------------------------------------------

TEST(RegistryValues, ReadBackByTheByteRules)
{
    // An absent text means registryValueText refuses the value and returns no text at all.
    struct Case {
        RegistryValue value;
        std::optional<QString> text;
    };
    // Worked rules: a NUL ends a string ("ab\0cd" reads "ab"). DWORDs read as signed 32-bit
    // (0xFFFFFFFF is -1). Multi-string NULs become "\r\n", keeping empty inner strings but not the
    // final terminator. Binary bytes read as decimal with commas, up to the first zero byte
    // ("\x01\x00\x02" reads "1"). A string of MaxReadBytes - 1 characters reads back whole, while
    // one of MaxReadBytes gives no text.
    const Case cases[] = {
        {stringValue(q(u"日本語 text")), q(u"日本語 text")},
        {stringValue(QStringLiteral("%HOME%\\x"), regtype::ExpandString), QStringLiteral("%HOME%\\x")},
        {{regtype::String, QByteArray("ab\0cd", 5)}, QStringLiteral("ab")},
        {dwordValue(12345), QStringLiteral("12345")},
        {dwordValue(0xFFFFFFFFu), QStringLiteral("-1")},
        {dwordValue(0x80000000u), QStringLiteral("-2147483648")},
        {dwordValue(0x7FFFFFFFu), QStringLiteral("2147483647")},
        {multiStringValue(QStringLiteral("one\r\ntwo")), QStringLiteral("one\r\ntwo")},
        {{regtype::MultiString, QByteArray("a\0\0b\0\0\0", 7)}, QStringLiteral("a\r\n\r\nb")},
        {binaryValue(QByteArray("\x01\x02\xff", 3)), QStringLiteral("1,2,255")},
        {binaryValue(QByteArray("\x01\x00\x02", 3)), QStringLiteral("1")},
        {binaryValue(QByteArray()), QString()},
        {stringValue(QString(MaxReadBytes - 1, u'x')), QString(MaxReadBytes - 1, u'x')},
        {stringValue(QString(MaxReadBytes, u'x')), std::nullopt},
    };
    // Each case runs on its own; a mismatch is reported with the value's bytes in hex to tell the
    // cases apart.
    for (const Case &c : cases) {
        const std::optional<QString> text = registryValueText(c.value);
        // The presence check is an ASSERT so that the dereference below only runs when both sides
        // hold text.
        ASSERT_EQ(text.has_value(), c.text.has_value()) << c.value.data.toHex().constData();
        if (text) {
            EXPECT_EQ(*text, *c.text) << c.value.data.toHex().constData();
        }
    }
    // Writing works the other way round: each line is NUL-terminated and one more NUL ends the
    // list, so "a\r\nb" becomes the five bytes a,0,b,0,0.
    EXPECT_EQ(multiStringValue(QStringLiteral("a\r\nb")).data, QByteArray("a\0b\0\0", 5));
    // DWORD data is stored as four bytes, least significant first.
    EXPECT_EQ(dwordValue(1).data, QByteArray("\x01\x00\x00\x00", 4));
}

// Root names are matched without regard to case and returned in upper case; short forms such as
// HKCU are not roots and give an empty name.
TEST(RegistryValues, RootsInAnyLetterCase)
{
    EXPECT_EQ(registryRootName(QStringLiteral("hkey_current_user")), QStringLiteral("HKEY_CURRENT_USER"));
    EXPECT_EQ(registryRootName(QStringLiteral("Hkey_Dyn_Data")), QStringLiteral("HKEY_DYN_DATA"));
    EXPECT_TRUE(registryRootName(QStringLiteral("HKCU")).isEmpty());
    // Doubled and trailing "\" separators leave no empty parts: "a\\\\b\\" splits into just "a"
    // and "b".
    const RegistryKeyName name = parseRegistryKey(QStringLiteral("hkey_users\\a\\\\b\\"));
    EXPECT_EQ(name.root, QStringLiteral("HKEY_USERS"));
    EXPECT_EQ(name.parts, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

// --- the store ------------------------------------------------------------------

TEST(RegistryStore, KeysAndValuesKeepTheirSpellingAndOrder)
{
    // The home must exist before the store, which is opened with no path and so uses the per-user
    // location.
    FreshHome home;
    RegistryStore store;
    ASSERT_TRUE(store.isOpen());
    // Parents are created with their key.
    ASSERT_TRUE(store.setValue(TestKey + QStringLiteral("\\Deep\\Er"), QStringLiteral("v"),
                               stringValue(QStringLiteral("1"))));
    // "deep" finds the "Deep" made as a parent by the setValue above, showing that key lookup
    // ignores case.
    EXPECT_TRUE(store.keyExists(TestKey + QStringLiteral("\\deep")));

    // Created in a scrambled order, so the listing below shows that its order comes from sorting.
    for (const char16_t *name : {u"beta", u"Alpha", u"_under", u"gamma"})
        ASSERT_TRUE(store.createKey(TestKey + u'\\' + q(name)));
    // Names compare without case: this opens the existing "Alpha".
    ASSERT_TRUE(store.createKey(TestKey + QStringLiteral("\\ALPHA\\Child")));
    // Subkeys are sorted without regard to case: "_under" comes after "gamma", as it does when
    // names are compared upper-cased. "Deep" is listed once, and "ALPHA" made no second entry.
    EXPECT_EQ(store.subkeyNames(TestKey),
              QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Deep"),
                           QStringLiteral("gamma"), QStringLiteral("_under")}));

    // Unlike subkeys, values are listed in the order they were first written: Zed, Apple, then the
    // default value, which is named by an empty string.
    ASSERT_TRUE(store.setValue(TestKey, QStringLiteral("Zed"), stringValue(QStringLiteral("z"))));
    ASSERT_TRUE(store.setValue(TestKey, QStringLiteral("Apple"), dwordValue(1)));
    ASSERT_TRUE(store.setValue(TestKey, QString(), stringValue(QStringLiteral("default"))));
    // Writing again under another spelling keeps the place and the spelling.
    ASSERT_TRUE(store.setValue(TestKey, QStringLiteral("zed"), dwordValue(7)));
    // The dword written as "zed" replaced "Zed" in place: the list still shows the first spelling
    // in its first position.
    EXPECT_EQ(store.valueNames(TestKey),
              QStringList({QStringLiteral("Zed"), QStringLiteral("Apple"), QString()}));
    // A value lookup also ignores case. The type follows the latest write, String replaced by
    // Dword.
    const std::optional<RegistryValue> zed = store.value(TestKey, QStringLiteral("ZED"));
    ASSERT_TRUE(zed);
    EXPECT_EQ(zed->type, regtype::Dword);
    EXPECT_EQ(registryValueText(*zed), QStringLiteral("7"));

    // The default value is a value of its own, absent until written.
    EXPECT_FALSE(store.value(TestKey + QStringLiteral("\\beta"), QString()));
    EXPECT_EQ(store.valueNames(TestKey + QStringLiteral("\\beta")), QStringList());
    EXPECT_FALSE(store.valueNames(TestKey + QStringLiteral("\\missing")));
    EXPECT_FALSE(store.subkeyNames(TestKey + QStringLiteral("\\missing")));

    // Value deletion ignores case too and reports false when there was nothing left to delete.
    EXPECT_TRUE(store.deleteValue(TestKey, QStringLiteral("apple")));
    EXPECT_FALSE(store.deleteValue(TestKey, QStringLiteral("apple")));
}

TEST(RegistryStore, DeletingKeys)
{
    FreshHome home;
    RegistryStore store;
    // Setting a value under A\B creates A as a parent; A then gets a value of its own so the
    // refused delete can be checked for side effects.
    ASSERT_TRUE(store.setValue(TestKey + QStringLiteral("\\A\\B"), QStringLiteral("v"), dwordValue(1)));
    ASSERT_TRUE(store.setValue(TestKey + QStringLiteral("\\A"), QStringLiteral("w"), dwordValue(2)));
    using D = RegistryStore::Deletion;
    EXPECT_EQ(store.deleteKey(TestKey + QStringLiteral("\\A"), false), D::HasSubkeys);
    EXPECT_TRUE(store.value(TestKey + QStringLiteral("\\A"), QStringLiteral("w")));
    // A leaf key is deleted whatever the case of its path; deleting it again reports NoSuchKey,
    // not a failure.
    EXPECT_EQ(store.deleteKey(TestKey + QStringLiteral("\\a\\b"), false), D::Deleted);
    EXPECT_EQ(store.deleteKey(TestKey + QStringLiteral("\\A\\B"), false), D::NoSuchKey);
    ASSERT_TRUE(store.createKey(TestKey + QStringLiteral("\\A\\B\\C")));
    // The recursive delete takes the whole subtree, including C, which was made after B was first
    // deleted, but leaves the parent TestKey in place.
    EXPECT_EQ(store.deleteKey(TestKey + QStringLiteral("\\A"), true), D::Deleted);
    EXPECT_FALSE(store.keyExists(TestKey + QStringLiteral("\\A\\B\\C")));
    EXPECT_TRUE(store.keyExists(TestKey));
    // A root key is refused even with recursion, and its children are untouched.
    EXPECT_EQ(store.deleteKey(QStringLiteral("HKEY_CURRENT_USER"), true), D::IsRoot);
    EXPECT_TRUE(store.keyExists(QStringLiteral("hkey_current_user\\Software")));
    // A new key under the same name starts empty.
    ASSERT_TRUE(store.createKey(TestKey + QStringLiteral("\\A")));
    EXPECT_EQ(store.valueNames(TestKey + QStringLiteral("\\A")), QStringList());
}

TEST(RegistryStore, TwoConnectionsSeeEachOthersChanges)
{
    FreshHome home;
    // Two stores on the same file act as two separate connections.
    RegistryStore first(home.database());
    RegistryStore second(home.database());
    ASSERT_TRUE(first.isOpen() && second.isOpen());
    ASSERT_TRUE(first.setValue(TestKey, QStringLiteral("n"), dwordValue(42)));
    // The second connection sees the first one's write at once, and it reaches the value by a
    // differently cased name.
    const std::optional<RegistryValue> seen = second.value(TestKey, QStringLiteral("N"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(registryValueText(*seen), QStringLiteral("42"));
    // A deletion made through the second connection is just as visible to the first.
    ASSERT_TRUE(second.deleteKey(TestKey, false) == RegistryStore::Deletion::Deleted);
    EXPECT_FALSE(first.keyExists(TestKey));
}

TEST(RegistryStore, WritersAtTheSameTimeLoseNothing)
{
    FreshHome home;
    const QString database = home.database();
    { RegistryStore prepare(database); ASSERT_TRUE(prepare.isOpen()); }
    // 60 writes per writer spread over five keys (i % 5) gives 12 values per key from each writer.
    constexpr int perWriter = 60;
    // Each thread opens its own store. The loop stops at the first failed open or write and leaves
    // false in *ok.
    auto writer = [&database](int which, bool *ok) {
        RegistryStore store(database);
        *ok = store.isOpen();
        for (int i = 0; i < perWriter && *ok; ++i) {
            // Every writer creates the same new keys and adds its own values.
            const QString key = TestKey + QStringLiteral("\\Shared%1").arg(i % 5);
            *ok = store.setValue(key, QStringLiteral("w%1-%2").arg(which).arg(i), dwordValue(i));
        }
    };
    // The flags are read only after both joins, so each thread's last write to its flag is seen.
    bool ok1 = false, ok2 = false;
    std::thread a(writer, 1, &ok1);
    std::thread b(writer, 2, &ok2);
    a.join();
    b.join();
    ASSERT_TRUE(ok1 && ok2);
    RegistryStore check(database);
    int total = 0;
    for (int k = 0; k < 5; ++k)
        total += int(check.valueNames(TestKey + QStringLiteral("\\Shared%1").arg(k))->size());
    EXPECT_EQ(total, 2 * perWriter);
    // Both writers created the same five keys at the same time, yet each key exists exactly once.
    EXPECT_EQ(check.subkeyNames(TestKey)->size(), 5);
}

TEST(UserData, TheFolderIsMadeWithTheFoldersAboveIt)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("LUMORA_HOME");
    // None of a, b or c exists yet, so userDataFolder must create all three levels.
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    qputenv("LUMORA_HOME", nested.toUtf8());
    // The folder is returned with a trailing "/".
    EXPECT_EQ(userDataFolder(), nested + u'/');
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // A folder that is there already is taken as it is.
    EXPECT_EQ(userDataFolder(), nested + u'/');
    // The environment is restored by hand here, because this test does not use FreshHome.
    qputenv("LUMORA_HOME", saved);
}

TEST(RegistryStore, ApplicationSettingsLiveInTheirFixedSubtree)
{
    FreshHome home;
    ASSERT_TRUE(writeAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"),
                                QStringLiteral("Key"), QStringLiteral("1234")));
    RegistryStore store;
    const QString secure =
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Lumora\\Secure");
    const std::optional<RegistryValue> key = store.value(secure, QStringLiteral("Key"));
    ASSERT_TRUE(key);
    EXPECT_EQ(registryValueText(*key), QStringLiteral("1234"));
    // readAppSetting ignores the case of all three names. A key that was never written gives no
    // value, not an empty one.
    EXPECT_EQ(readAppSetting(QStringLiteral("lumora"), QStringLiteral("SECURE"), QStringLiteral("key")),
              QStringLiteral("1234"));
    EXPECT_FALSE(readAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"), QStringLiteral("Other")));
}

TEST(RegistryStore, SettingsOfAnEarlierTableMoveIntoTheTree)
{
    FreshHome home;
    // A raw SQLite connection builds a flat app_settings table in the store file before any store
    // has opened it.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(home.database().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE app_settings (app TEXT, section TEXT, key TEXT, value TEXT);"
                 "INSERT INTO app_settings VALUES ('Lumora', 'Secure', 'Key', '5550');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The first read through readAppSetting must still find the row written in the flat table.
    EXPECT_EQ(readAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"), QStringLiteral("Key")),
              QStringLiteral("5550"));
}

// --- the commands and functions ------------------------------------------------------

TEST(RegistryCommands, EveryTypeIsWrittenAndReadBack)
{
    FreshHome home;
    TestEngine t;
    // One script run per case; storedType is the registry type the store must hold afterwards.
    struct Case {
        const char16_t *value;
        const char16_t *type;  // the で argument, or nullptr
        const char16_t *read;
        int storedType;
    };
    // Conversions under 数値: 2147483648 is stored as a 32-bit DWORD and reads back as -2147483648;
    // "１２ページ" stores the leading 12 from its full-width digits; 2.5 is cut down to 2.
    const Case cases[] = {
        {u"「こんにちは」", nullptr, u"こんにちは", regtype::String},
        {u"「%HOME%」", u"展開可能な文字列", u"%HOME%", regtype::ExpandString},
        {u"12345", u"数値", u"12345", regtype::Dword},
        {u"-1", u"数値", u"-1", regtype::Dword},
        {u"2147483648", u"数値", u"-2147483648", regtype::Dword},
        {u"「１２ページ」", u"数値", u"12", regtype::Dword},
        {u"2.5", u"数値", u"2", regtype::Dword},
        {u"「一行目」＆改行＆「二行目」", u"複数行文字列", u"一行目\r\n二行目", regtype::MultiString},
        {u"「1,2,255」", u"バイナリ", u"1,2,255", regtype::Binary},
    };
    // Opened once before the loop and read after each run, so each case checks what that run's
    // script wrote to the shared file.
    RegistryStore store;
    for (const Case &c : cases) {
        // Cleared each time, so the previous case's boxes do not carry over.
        t.user.boxes.clear();
        // The type goes before the target: a verb such as 展開可能な文字列で設定
        // would be taken for 開け, which is registered before 設定.
        QString program = q(c.value) + q(u"を");
        // The type comes as 「type」で between the value and the target, never joined to the verb.
        if (c.type)
            program += q(u"「") + q(c.type) + q(u"」で");
        // The read-back spells the path in other letter cases and asks for "V", so it also checks
        // that the commands' lookups ignore case. 無 is the fallback if nothing is found.
        program += q(u"レジストリの「HKEY_CURRENT_USER\\Software\\Test\\v」に設定\r\n設定（レジストリの「hkey_current_user\\software\\test\\V」,「無」）を表示");
        const QStringList shown = t.run(program);
        // Exactly one line may be shown, the read value; any error text would add lines.
        ASSERT_EQ(shown.size(), 1) << program.toStdString() << " " << shown.join(u'|').toStdString();
        EXPECT_EQ(shown[0], q(c.read)) << program.toStdString();
        // Every case writes the same value "v", so the stored type must follow the latest write.
        const std::optional<RegistryValue> stored = store.value(TestKey, QStringLiteral("v"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, c.storedType);
    }
}

TEST(RegistryCommands, MisuseIsReported)
{
    FreshHome home;
    TestEngine t;
    struct Case {
        const char16_t *program;
        int error;       // 0: nothing reported
        int icon;
        const char16_t *shown;  // the last box, or nullptr
    };
    // Unknown roots are errors with the error icon, while a path that stops at a root or names a
    // missing key is a warning with code 32. 5000000000 does not fit a DWORD and gives 90. 「1,300」
    // as binary, with 300 over a byte, reports nothing yet stores nothing either, so the fallback
    // なし is read. Reading a value of a missing key is not an error. A 設定 read without レジストリの gives
    // 35.
    const Case cases[] = {
        {u"1をレジストリの「HKEY_NOWHERE\\a\\b」に設定", 32, box::IconError, nullptr},
        {u"1をレジストリの「HKEY_CURRENT_USER\\b」に設定", 32, box::IconWarning, nullptr},
        {u"5000000000をレジストリの「HKEY_CURRENT_USER\\T\\b」に数値で設定", 90, box::IconWarning, nullptr},
        {u"「1,300」をレジストリの「HKEY_CURRENT_USER\\T\\b」にバイナリで設定\n"
         u"設定（レジストリの「HKEY_CURRENT_USER\\T\\b」,「なし」）を表示", 0, 0, u"なし"},
        {u"設定（「HKEY_CURRENT_USER\\T\\b」,「なし」）を表示", 35, box::IconError, u""},
        {u"設定（レジストリの「HKEY_CURRENT_USER」,「なし」）を表示", 32, box::IconWarning, u""},
        {u"設定（レジストリの「HKEY_CURRENT_USER\\Nothing\\x」,「なし」）を表示", 0, 0, u"なし"},
        {u"レジストリのサブキー一覧（「HKEY_CURRENT_USER\\Nothing」）を表示", 32, box::IconWarning, u""},
        {u"レジストリのサブキー一覧（「HKEY_NOWHERE\\a」）を表示", 32, box::IconError, u""},
    };
    for (const Case &c : cases) {
        // Reset per case so each case's code is its own.
        t.engine.error.errNum = 0;
        const QStringList shown = t.run(lines(c.program));
        EXPECT_EQ(t.engine.error.errNum, c.error) << q(c.program).toStdString();
        if (c.error) {
            ASSERT_FALSE(t.user.boxes.empty());
            EXPECT_EQ(t.user.boxes.front().style & 0x70, c.icon) << q(c.program).toStdString();
        }
        if (c.shown) {
            ASSERT_FALSE(shown.isEmpty());
            // Only the last shown line is compared, the read result that follows any error text.
            EXPECT_EQ(shown.last(), q(c.shown)) << q(c.program).toStdString();
        }
    }
}

TEST(RegistryCommands, ListingAndDeleting)
{
    FreshHome home;
    TestEngine t;
    // A trailing "\" writes the default value, and "b,c" is a value name that contains a comma.
    // The plain delete of Sub1 fails because Deep is under it; 完全削除 of Software is refused; 完全に削除
    // is a spelling that removes Sub1 with its subtree.
    const QStringList shown = t.run(lines(
        u"「既定」をレジストリの「HKEY_CURRENT_USER\\Software\\Test\\」に設定\n"
        u"1をレジストリの「HKEY_CURRENT_USER\\Software\\Test\\b,c」に設定\n"
        u"2をレジストリの「HKEY_CURRENT_USER\\Software\\Test\\Sub2\\x」に設定\n"
        u"3をレジストリの「HKEY_CURRENT_USER\\Software\\Test\\sub1\\Deep\\x」に設定\n"
        u"レジストリの値一覧（「HKEY_CURRENT_USER\\Software\\Test」）を表示\n"
        u"レジストリのサブキー一覧（「HKEY_CURRENT_USER\\Software\\Test」）を表示\n"
        u"レジストリの「HKEY_CURRENT_USER\\Software\\Test\\Sub1」を削除\n"
        u"レジストリの「HKEY_CURRENT_USER\\Software」を完全削除\n"
        u"レジストリの「HKEY_CURRENT_USER\\Software\\Test\\Sub1」を完全に削除\n"
        u"レジストリのサブキー一覧（「HKEY_CURRENT_USER\\Software\\Test」）を表示\n"
        u"レジストリの「HKEY_CURRENT_USER\\Software\\Test」を完全削除\n"
        u"レジストリのサブキー一覧（「HKEY_CURRENT_USER\\Software」）を表示\n"));
    // Six lines: three listings before and after the deletions, two refusal messages, and the
    // final empty listing.
    ASSERT_EQ(shown.size(), 6) << shown.join(u'|').toStdString();
    // The default value is listed as (既定), and the comma inside "b,c" is written as {**}, so
    // commas stay list separators.
    EXPECT_EQ(shown[0], q(u"(既定),b{**}c"));
    // Subkeys keep their spelling and are ordered without regard to case, so "sub1" comes before
    // "Sub2".
    EXPECT_EQ(shown[1], q(u"sub1,Sub2"));
    // A plain delete fails on a key with subkeys.
    EXPECT_TRUE(shown[2].startsWith(q(u"レジストリの項目を削除できませんでした。")));
    EXPECT_TRUE(shown[2].contains(q(u"Software\\Test\\Sub1")));
    EXPECT_TRUE(shown[3].startsWith(q(u"このキーはシステムに影響を及ぼすため削除できません。\r\nSoftware")));
    EXPECT_EQ(shown[4], q(u"Sub2"));
    // Test was the only subkey of Software in this fresh store, so the listing is empty.
    EXPECT_EQ(shown[5], q(u""));
}

TEST(RegistryCommands, ProtectionBlocksRegistryChanges)
{
    FreshHome home;
    // Only the registry flag is turned on. The key is written before the engine is made.
    std::array<bool, 5> on{};
    on[protect::Registry] = true;
    ASSERT_TRUE(writeAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"),
                                QStringLiteral("Key"), makeProtectionKey(on)));
    TestEngine t;
    const QStringList shown = t.run(lines(
        u"1をレジストリの「HKEY_CURRENT_USER\\Software\\Test\\v」に設定\n"
        u"「c」を「t」に関連付け\n"
        u"設定（レジストリの「HKEY_CURRENT_USER\\Software\\Test\\v」,「なし」）を表示\n"));
    // The write and the association are both refused with error 99 in the shown text. Reading is
    // allowed, and because the write never happened it gives the fallback なし.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].contains(q(u"エラー番号99")));
    EXPECT_TRUE(shown[1].contains(q(u"エラー番号99")));
    EXPECT_EQ(shown[2], q(u"なし"));
}

TEST(RegistryCommands, ApplicationSettings)
{
    FreshHome home;
    TestEngine t;
    // せってい is another spelling of the verb 設定. Setting 「」 on 名前 removes that entry, and setting 「」
    // on the bare section removes the whole section, so 年齢 then reads なし.
    const QStringList shown = t.run(lines(
        u"「太郎」を「名簿」の「名前」に設定\n"
        u"「20」を「名簿」の「年齢」にせってい\n"
        u"「」を「名簿」の「名前」に設定\n"
        u"設定（「名簿」の「名前」,「なし」）＆設定（「名簿」の「年齢」,「なし」）を表示\n"
        u"「」を「名簿」に設定\n"
        u"設定（「名簿」の「年齢」,「なし」）を表示\n"));
    EXPECT_EQ(shown, QStringList({q(u"なし20"), q(u"なし")}));
    // Scripts' settings stay apart from the program's own.
    EXPECT_FALSE(readAppSetting(QStringLiteral("名簿"), QStringLiteral("AppSettings"), q(u"年齢")));
}

TEST(RegistryCommands, Associations)
{
    FreshHome home;
    TestEngine t;
    t.run(lines(u"「txt」を「\"/usr/bin/kate\" \"%1\"」に「テキスト」として関連付け\n"
                u"「.abc」を「abc-viewer %1」に「ABC」として「/icons/abc.png」でかんれんづけ\n"));
    // No box means no command reported an error.
    EXPECT_TRUE(t.user.boxes.empty()) << t.user.texts().join(u'|').toStdString();
    RegistryStore store;
    auto text = [&store](const char16_t *key) {
        const std::optional<RegistryValue> v =
            store.value(QStringLiteral("HKEY_CLASSES_ROOT\\") + q(key), QString());
        return v ? registryValueText(*v).value_or(QString()) : QStringLiteral("<none>");
    };
    // The type key is named from the upper-cased extension plus "File": "txt" gives TXTFile, and
    // ".abc" gives the same ABCFile as "abc" would.
    EXPECT_EQ(text(u".txt"), q(u"TXTFile"));
    EXPECT_EQ(text(u"TXTFile"), q(u"テキスト"));
    EXPECT_EQ(text(u"TXTFile\\shell\\open\\command"), q(u"\"/usr/bin/kate\" \"%1\""));
    EXPECT_EQ(text(u"TXTFile\\DefaultIcon"), q(u"\"/usr/bin/kate\" \"%1\""));
    EXPECT_EQ(text(u".abc"), q(u"ABCFile"));
    EXPECT_EQ(text(u"ABCFile\\DefaultIcon"), q(u"/icons/abc.png"));

    // An extension that names a type already keeps it.
    store.setValue(QStringLiteral("HKEY_CLASSES_ROOT\\.log"), QString(), stringValue(QStringLiteral("logfile")));
    t.run(lines(u"「log」を「less %1」に「記録」として関連付け\n"
                u"「abc」の関連づけを削除\n"));
    // The description went into the existing type.
    EXPECT_EQ(text(u"logfile"), q(u"記録"));
    EXPECT_EQ(text(u"ABCFile"), QStringLiteral("<none>"));
    EXPECT_FALSE(store.keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\ABCFile\\shell")));
    EXPECT_EQ(text(u".abc"), q(u"ABCFile"));
}

TEST(RegistryCommands, SettingsFileEntries)
{
    FreshHome home;
    const QString ini = home.dir.filePath(QStringLiteral("app.ini"));
    TestEngine t;
    // No settings file has been named yet, so the write reports 90 with the missing-information
    // message.
    QStringList shown = t.run(lines(u"「1」を設定ファイルの「画面」の「幅」に設定\n"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(t.engine.error.errNum, 90);
    EXPECT_TRUE(shown[0].startsWith(q(u"設定に必要な情報が不足しています。")));

    // The same engine now names the file with 設定ファイルは, and every entry command after it works on
    // that file.
    shown = t.run(QStringLiteral("設定ファイルは 「") + ini + q(u"」\r\n")
                  + lines(u"「640」を設定ファイルの「画面」の「幅」に設定\n"
                          u"「480」を設定ファイルの「画面」の「高さ」に設定\n"
                          u"「x」を設定ファイルの「他」の「a」に設定\n"
                          u"設定（設定ファイルの「画面」の「幅」,0）を表示\n"
                          u"設定ファイルの「画面」の「幅」を削除\n"
                          u"設定（設定ファイルの「画面」の「幅」,「なし」）を表示\n"
                          u"設定ファイルの「他」を削除\n"
                          u"設定（設定ファイルの「他」の「a」,「なし」）を表示\n"
                          u"設定ファイルを表示\n"));
    // 640 read back, なし for the deleted entry, なし for an entry of the deleted section, then the
    // current file path.
    EXPECT_EQ(shown, QStringList({q(u"640"), q(u"なし"), q(u"なし"), ini}));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is written as UTF-8 with "\r\n" lines, and only what survived the deletions is left
    // in it.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), q(u"[画面]\r\n高さ=480\r\n"));
}

TEST(RegistryCommands, ShortcutsAreLaunchersAndReadBack)
{
    FreshHome home;
    QTemporaryDir work;
    const QString folder = work.path() + u'/';
    TestEngine t;
    // The work folder is passed with "\" as a Windows script would.
    const QString windowsFolder = QString(folder).replace(u'/', u'\\');
    setVariable(t.engine, QStringLiteral("F"), windowsFolder);

    struct Case {
        const char16_t *target;
        const char16_t *name;
        const char16_t *icon;  // the で argument, or nullptr
        ShortcutInfo expected;
        const char16_t *file;
    };
    // Worked cases: a Windows target becomes "C:/Windows/notepad.exe", with the icon defaulting to
    // the target at index 0. A quoted target with spaces is split from its arguments "-a %1". The
    // name "run.LNK" keeps its own extension and gets no ".lnk". The で argument "\"/icons/a
    // b.ico\",3" gives the icon file and index 3.
    const Case cases[] = {
        {u"「C:\\Windows\\notepad.exe」", u"F＆「メモ」", nullptr,
         {QStringLiteral("C:/Windows/notepad.exe"), QString(), folder,
          QStringLiteral("C:/Windows/notepad.exe"), 0},
         u"メモ.lnk"},
        {u"「\"/opt/my app/run\" -a %1」", u"F＆「run.LNK」", nullptr,
         {QStringLiteral("/opt/my app/run"), QStringLiteral("-a %1"), folder,
          QStringLiteral("/opt/my app/run"), 0},
         u"run.LNK"},
        {u"「/bin/tool $x」", u"F＆「tool」", u"「\"/icons/a b.ico\",3」",
         {QStringLiteral("/bin/tool"), QStringLiteral("$x"), folder, QStringLiteral("/icons/a b.ico"), 3},
         u"tool.lnk"},
    };
    for (const Case &c : cases) {
        LineRecord line;
        // The line is built by hand in the form makeShortcut reads: the same text in source and
        // work, with the icon's で part only when a case has one.
        line.source = line.work = (c.icon ? q(c.icon) + q(u"で") : QString()) + q(u"ショートカット")
                                  + q(c.name) + q(u"を作れ");
        QStringList particles{QStringLiteral("を")};
        // The を particle is marked on the line before makeShortcut reads it.
        markParticles(line, particles);
        ASSERT_TRUE(makeShortcut(line, t.engine, q(c.target)));
        const std::optional<ShortcutInfo> info = readShortcut(folder + q(c.file));
        ASSERT_TRUE(info) << q(c.file).toStdString();
        EXPECT_EQ(info->target, c.expected.target);
        EXPECT_EQ(info->arguments, c.expected.arguments);
        EXPECT_EQ(info->workingFolder, c.expected.workingFolder);
        EXPECT_EQ(info->iconFile, c.expected.iconFile);
        EXPECT_EQ(info->iconIndex, c.expected.iconIndex);
        // Each shortcut is a launcher, so its owner-execute bit must be set.
        EXPECT_TRUE(QFile::permissions(folder + q(c.file)) & QFileDevice::ExeOwner);
    }
    EXPECT_TRUE(t.user.boxes.empty()) << t.user.texts().join(u'|').toStdString();
    // Nothing was left behind: no temporary file, beside or in the current folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(QFile::exists(QStringLiteral("LinkTmp.lnk")));

    // A folder that does not exist is reported.
    LineRecord line;
    // The folder part of this name does not exist, so no file can be written.
    line.source = line.work = q(u"ショートカット「/nonexistent/dir/x」を作れ");
    QStringList particles{QStringLiteral("を")};
    markParticles(line, particles);
    EXPECT_FALSE(makeShortcut(line, t.engine, q(u"「/bin/true」")));
    // The failure returns false and leaves error code 999.
    EXPECT_EQ(t.engine.error.errNum, 999);
}


// --- the store's privacy and its locks --------------------------------------------------

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status {};
    // Returns only the permission bits, or 0 if the path cannot be examined, which never equals an
    // expected mode.
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

}  // namespace

TEST(UserData, TheStoreIsTheUsersAlone)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const orvel::testing::EnvironmentValue lumoraHome("LUMORA_HOME", home.toUtf8().constData());
    // With a umask of 022, new files would be 0755 or 0644, so the 0700 and 0600 checked below
    // must be set by the store itself.
    const mode_t savedMask = umask(022);
    ASSERT_TRUE(writeAppSetting(QStringLiteral("App"), QStringLiteral("S"), QStringLiteral("K"),
                                QStringLiteral("v")));
    const QString database = RegistryStore::userDatabaseFile();
    EXPECT_EQ(modeOf(home), 0700u);
    EXPECT_EQ(modeOf(database), 0600u);

    // A store that others could read, made so by an earlier build, is closed again.
    ASSERT_EQ(chmod(QFile::encodeName(home).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(database).constData(), 0644), 0);
    EXPECT_EQ(readAppSetting(QStringLiteral("App"), QStringLiteral("S"), QStringLiteral("K")),
              QStringLiteral("v"));
    EXPECT_EQ(modeOf(home), 0700u);
    EXPECT_EQ(modeOf(database), 0600u);
    // The umask is process-wide, so it is put back before the test ends.
    umask(savedMask);
}

TEST(RegistryCommands, AStoreHeldByAnotherProgramIsReported)
{
    FreshHome home;
    // Opened once and closed at once, so the file and its registry_keys table exist before the
    // other connection reads them.
    ASSERT_TRUE(RegistryStore(home.database()).isOpen());
    // Another program reads the store and keeps its read open.
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(home.database().toUtf8().constData(), &reader), SQLITE_OK);
    // The BEGIN without COMMIT keeps this connection's read transaction open across the script run
    // below.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM registry_keys;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    TestEngine t;
    // The write happens while the other connection's read is still open.
    const QStringList shown = t.run(lines(u"「太郎」を「名簿」の「名前」に設定\n"));
    // The read ends only after the run, so the engine was blocked for the whole of its write.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    ASSERT_EQ(shown.size(), 1);
    // The blocked write is reported with code 26 and a message that names another program as the
    // holder.
    EXPECT_EQ(t.engine.error.errNum, 26);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("in use by another program"))) << shown[0].toStdString();
}
