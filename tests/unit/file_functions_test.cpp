// Files and folders: reading and saving in every encoding, appending at
// line positions, byte lists, CSV, listings and patterns, path parts,
// special folders, copying, moving, renaming, deleting and the trash,
// attributes, 検索 in lists, making folders, and opening documents.
#include "library/csv_reader.h"
#include "library/document_opener.h"
#include "library/encoded_files.h"
#include "library/file_commands.h"
#include "library/file_functions.h"
#include "library/file_listing.h"

#include "engine/encodings.h"
#include "engine/protection.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvel;
using namespace Qt::StringLiterals;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;
// Turns hex digits into the bytes they stand for, so expected file contents can be written
// compactly.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }
// Hex with spaces between bytes, so a failing comparison prints readable bytes.
std::string show(const QByteArray &bytes) { return bytes.toHex(' ').toStdString(); }

// Sets an environment variable for the life of the object.
struct ScopedEnv {
    QByteArray name, saved;
    bool had;
    // `had` records whether the variable existed at all, because an empty saved value cannot tell
    // "unset" from "set to empty".
    ScopedEnv(const char *n, const QString &value) : name(n), saved(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value.toUtf8());
    }
    ~ScopedEnv()
    {
        // Puts the old value back, or removes a variable that did not exist before, so later tests
        // see the environment they started with.
        if (had)
            qputenv(name.constData(), saved);
        else
            qunsetenv(name.constData());
    }
};

// A private folder to work in, with its own per-user home (so no stored
// protection key applies) and the current folder set to it.
struct Sandbox {
    QTemporaryDir dir;
    // Declared after dir, since members are built in order and this one needs dir's path.
    ScopedEnv home{"LUMORA_HOME", dir.filePath(QStringLiteral(".lumora"))};
    // Taken while the members are built, before the constructor body moves into the sandbox.
    QString savedCurrent = QDir::currentPath();
    TestEngine t;

    Sandbox() { QDir::setCurrent(dir.path()); }
    // The body runs before the members are destroyed, so the old folder is current again before
    // dir removes the sandbox.
    ~Sandbox() { QDir::setCurrent(savedCurrent); }

    QString path(const QString &name) const { return dir.filePath(name); }
    // The path as a 「」 literal for program texts.
    QString lit(const QString &name) const { return u'「' + path(name) + u'」'; }

    void write(const QString &name, const QByteArray &bytes)
    {
        // Makes any parent folders first, so names like data/sub/d.txt can be written directly.
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        // A missing file reads as the text <missing>, so a comparison fails with a readable value
        // instead of matching an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString &name) const { return QFileInfo::exists(path(name)); }

    // Runs a program, each line given separately, as the script t.kiv of
    // the sandbox (so the sandbox is the current folder); returns the
    // boxes' texts.
    QStringList run(const QStringList &lines)
    {
        // Boxes are cleared before each run, so boxCount and texts describe only this run.
        t.user.boxes.clear();
        // Lines are joined with CRLF to form the program text. The script path gives relative
        // names in the program the sandbox as their base.
        t.engine.run(lines.join(QStringLiteral("\r\n")), 0, path(QStringLiteral("t.kiv")), false);
        return t.user.texts();
    }
    // The value of a term, evaluated inside a run (the current folder is the sandbox).
    QString eval(const QString &term) { return t.eval(term); }
    // The number of the last error the engine recorded; runs that report nothing leave it as it
    // was.
    int errorNumber() const { return t.engine.error.errNum; }
    size_t boxCount() const { return t.user.boxes.size(); }
};

}  // namespace

// --- patterns -------------------------------------------------------------------------

TEST(FilePatterns, WildcardMatch)
{
    // # stands for one digit, [a-c] for one of a list and [!a-c] for one outside it. *.* also
    // matches a name with no dot. A [ with no closing ] is a plain character. * matches the empty
    // name, while an empty pattern matches no name.
    const struct {
        const char16_t *name;
        const char16_t *pattern;
        bool matches;
    } cases[] = {
        {u"a.txt", u"*.txt", true},
        {u"a.txt.bak", u"*.txt", false},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"file7", u"file#", true},
        {u"filex", u"file#", false},
        {u"b1", u"[a-c]#", true},
        {u"d1", u"[a-c]#", false},
        {u"d1", u"[!a-c]#", true},
        {u"makefile", u"*.*", true},  // every name
        {u"x[1", u"x[1", true},       // an unclosed list is a character
        {u"aXbXc", u"a*b*c", true},
        {u"abcabd", u"*abd", true},
        {u"", u"*", true},
        {u"a", u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wildcardMatch(q(c.name), q(c.pattern)), c.matches)
            << q(c.name).toStdString() << " ~ " << q(c.pattern).toStdString();
    // pathPatternMatch ignores case and has no digit wildcard, so # must match itself.
    EXPECT_TRUE(pathPatternMatch(u"Report.TXT", u"*.txt"));  // case ignored
    EXPECT_FALSE(pathPatternMatch(u"file7", u"file#"));      // "#" is a character there
}

// --- listings ---------------------------------------------------------------------------

namespace {
void makeTree(Sandbox &s)
{
    // The tree has a hidden file, a hidden .git folder, two levels of subfolders and files of
    // several kinds. The listings below must skip what is hidden while the searches find it.
    s.write(QStringLiteral("data/b.txt"), "b");
    s.write(QStringLiteral("data/A.TXT"), "a");
    s.write(QStringLiteral("data/c.csv"), "c");
    s.write(QStringLiteral("data/.hidden.txt"), "h");
    s.write(QStringLiteral("data/sub/d.txt"), "d");
    s.write(QStringLiteral("data/sub/deeper/e.txt"), "e");
    s.write(QStringLiteral("data/sub/deeper/f.log"), "f");
    s.write(QStringLiteral("data/zed/g.txt"), "g");
    QDir().mkpath(s.path(QStringLiteral("data/.git")));
}
}  // namespace

TEST(Listings, FilesFoldersAndModes)
{
    Sandbox s;
    makeTree(s);
    // A trailing slash marks the data folder as a folder to list, not a pattern.
    const QString d = s.path(QStringLiteral("data")) + u'/';
    const struct {
        QString term;
        QString value;
    } cases[] = {
        {u"ファイル一覧（「"_s + d + u"」）"_s, QStringLiteral("A.TXT,b.txt,c.csv")},
        {u"ファイル一覧（「"_s + d + u"*.txt」）"_s, QStringLiteral("A.TXT,b.txt")},
        {u"ファイル一覧（「"_s + d + u"*.txt;*.TXT」）"_s, QStringLiteral("A.TXT,A.TXT,b.txt,b.txt")},
        {u"ファイル一覧（「"_s + d + u"*.txt;*.csv」,フルパス）"_s,
         d + u"A.TXT,"_s + d + u"b.txt,"_s + d + u"c.csv"_s},
        {u"ファイル一覧（「"_s + d + u"*.csv」,「フルパス」）"_s, QStringLiteral("c.csv")},  // a raw word only
        {u"ファイル一覧（「data\\*.csv」）"_s, QStringLiteral("c.csv")},  // relative, with "\"
        {u"ファイル一覧（「data/*.csv」,フルパス）"_s, QStringLiteral("data/c.csv")},
        {u"ファイル一覧（「*.nothing」）"_s, QString()},
        {u"フォルダ一覧（「"_s + d + u"」）"_s, QStringLiteral("sub/,zed/")},
        {u"フォルダ一覧（「"_s + d + u"」,名前だけ）"_s, QStringLiteral("sub,zed")},
        {u"フォルダ一覧（「"_s + d + u"s*」,フルパス）"_s, d + u"sub/"_s},
        {u"全ファイル一覧（「"_s + d + u"*.txt」）"_s,
         QStringLiteral("A.TXT,b.txt,sub/d.txt,sub/deeper/e.txt,zed/g.txt")},
        {u"全ファイル一覧（「"_s + d + u"*.log」,フルパス）"_s, d + u"sub/deeper/f.log"_s},
        {u"全ファイル一覧（「"_s + d + u"*.log」,名前のみ）"_s, QStringLiteral("f.log")},
        {u"全フォルダ一覧（「"_s + d + u"」）"_s, QStringLiteral("sub/,zed/,sub/deeper/")},
        {u"全フォルダ一覧（「"_s + d + u"d*」,フルパス）"_s, d + u"sub/deeper/"_s},
        {u"全フォルダ一覧（「"_s + d + u"d*」,名前だけ）"_s, QStringLiteral("sub/deeper/")},  // default here
    };
    // An empty run first clears the boxes and gives the engine t.kiv as its script; the terms are
    // then evaluated one by one.
    s.run({});
    for (const auto &c : cases)
        EXPECT_EQ(s.eval(c.term), c.value) << c.term.toStdString();
    // On failure the texts of any boxes are printed, joined by |.
    EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
}

TEST(Listings, NamesWithSeparatorsAreEscapedAndAMissingFolderIsReported)
{
    Sandbox s;
    s.write(QStringLiteral("x/a,b.txt"), "");
    s.write(QStringLiteral("x/c、d.txt"), "");
    s.run({});
    // The comma and the 、 inside file names would split the listing, so they are written as {**}
    // and {//}.
    EXPECT_EQ(s.eval(u"ファイル一覧（「"_s + s.path(QStringLiteral("x")) + u"」）"_s),
              QStringLiteral("a{**}b.txt,c{//}d.txt"));
    EXPECT_EQ(s.boxCount(), 0u);

    const QString missing = s.path(QStringLiteral("none/*.txt"));
    // A folder that does not exist gives an empty listing plus one information box, error 211,
    // naming the path.
    EXPECT_EQ(s.eval(u"ファイル一覧（「"_s + missing + u"」）"_s), QString());
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 211);
    EXPECT_EQ(s.t.user.boxes[0].style & 0x70, box::IconInformation);
    EXPECT_TRUE(s.t.user.boxes[0].text.contains(missing));
}

TEST(Listings, SearchesSizesAndDates)
{
    Sandbox s;
    makeTree(s);
    s.write(QStringLiteral("data/.only-hidden"), "12345");
    {
        QFile f(s.path(QStringLiteral("data/b.txt")));
        // The file is opened for appending so its contents stay. The block ends, and the file is
        // closed, before anything reads its time.
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)),
                                  QFileDevice::FileModificationTime));
    }
    const QString d = s.path(QStringLiteral("data")) + u'/';
    const struct {
        QString term;
        QString value;
    } cases[] = {
        {u"ファイル検索（「"_s + d + u"*.TXT」）"_s, QStringLiteral(".hidden.txt")},  // hidden ones too
        {u"ファイル検索（「"_s + d + u"*.csv」）"_s, QStringLiteral("c.csv")},
        {u"ファイル検索（「"_s + d + u"s*」）"_s, QString()},  // folders are not files
        {u"ファイル検索（「"_s + d + u"b.txt」）"_s, QStringLiteral("b.txt")},
        {u"フォルダ検索（「"_s + d + u"」）"_s, QStringLiteral(".")},
        {u"フォルダ検索（「"_s + d + u"none」）"_s, QString()},
        {u"ファイルサイズ（「"_s + d + u".only-hidden」）"_s, QStringLiteral("5")},
        {u"ファイルサイズ（「"_s + d + u"none」）"_s, QString()},
        {u"ファイル更新日（「"_s + d + u"b.txt」）"_s, QStringLiteral("2021/03/04 5:06:07")},
        {u"ファイル更新日（「"_s + d + u"none」）"_s, QString()},
    };
    s.run({});
    for (const auto &c : cases)
        EXPECT_EQ(s.eval(c.term), c.value) << c.term.toStdString();
    EXPECT_EQ(s.boxCount(), 0u);
}

// --- paths --------------------------------------------------------------------------------

TEST(PathFunctions, PartsAndRelativePaths)
{
    Sandbox s;
    const struct {
        const char16_t *term;
        const char16_t *value;
    } cases[] = {
        {u"フォルダだけ（「C:\\a\\b.txt」）", u"C:/a/"},
        {u"フォルダだけ（「/a/b.txt」）", u"/a/"},
        {u"フォルダだけ（「b.txt」）", u"b.txt"},
        {u"名前だけ（「C:\\a\\b.txt」）", u"b.txt"},
        {u"名前だけ（「/a/b/c.tar.gz」）", u"c.tar.gz"},
        {u"名前だけ（「c」）", u"c"},
        {u"拡張子だけ（「/a/B.TXT」）", u"txt"},
        {u"拡張子だけ（「C:\\a.b\\file」）", u"b\\file"},
        {u"拡張子だけ（「file」）", u""},
        {u"相対パス（「C:\\a\\b\\」,「C:\\a\\c\\d.txt」）", u"../c/d.txt"},
        {u"相対パス（「/a/b/」,「/a/b/c.txt」）", u"c.txt"},
        {u"相対パス（「/a/b」,「/a/b/c/d.txt」）", u"c/d.txt"},
        {u"相対パス（「/a/bc/」,「/a/b/x.txt」）", u"../b/x.txt"},   // whole names, not characters
        {u"相対パス（「/a/b/」,「/a/bc/x.txt」）", u"../bc/x.txt"},
        {u"相対パス（「/a/b/c/」,「/a/x/」）", u"../../x/"},
        {u"相対パス（「/a/b/」,「/a/b」）", u"../b"},
        {u"相対パス（「C:\\a\\」,「D:\\a\\x.txt」）", u"D:/a/x.txt"},  // nothing shared
        {u"ファイルサイズ形式（532）", u"532 bytes"},
        {u"ファイルサイズ形式（1340）", u"1.30 KB"},
        {u"ファイルサイズ形式（23506）", u"22.9 KB"},
        {u"ファイルサイズ形式（1048575）", u"0.99 MB"},
        {u"ファイルサイズ形式（2400016）", u"2.28 MB"},
        {u"ファイルサイズ形式（2400000000）", u"2.23 GB"},
    };
    s.run({});
    for (const auto &c : cases)
        EXPECT_EQ(s.eval(q(c.term)), q(c.value)) << q(c.term).toStdString();
    // The working folder and the position of the running script are both the sandbox, written with
    // a trailing /.
    EXPECT_EQ(s.eval(QStringLiteral("作業フォルダ")), s.dir.path() + u'/');
    EXPECT_EQ(s.eval(QStringLiteral("今の位置")), s.dir.path() + u'/');  // the run's script is t.kiv there
    EXPECT_EQ(s.eval(QStringLiteral("アプリのファイル名")), QStringLiteral("t.kiv"));
    EXPECT_EQ(s.boxCount(), 0u);
}

TEST(PathFunctions, ByteSizesAtTheEdgesOfUnits)
{
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 bytes"},          {1023, "1023 bytes"},     {1024, "1.00 KB"},
        {2048, "2.00 KB"},       {10239, "9.99 KB"},       {10240, "10.0 KB"},
        {102400, "100 KB"},      {1023999, "999 KB"},      {1024000, "0.97 MB"},
        {1073741824, "1.00 GB"}, {Q_INT64_C(1) << 60, "1.00 EB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(byteSizeText(c.bytes), QLatin1String(c.text)) << c.bytes;
}

// --- special folders ----------------------------------------------------------------------

TEST(SpecialFolders, XdgLocationsAndMissingOnes)
{
    Sandbox s;
    // HOME and the XDG folders are pointed into the sandbox, and each is put back when its
    // ScopedEnv goes out of scope.
    ScopedEnv home("HOME", s.path(QStringLiteral("home")));
    ScopedEnv config("XDG_CONFIG_HOME", s.path(QStringLiteral("config")));
    ScopedEnv data("XDG_DATA_HOME", s.path(QStringLiteral("share")));
    // Only Desktop and autostart exist at first, so only the names that map to them may come back
    // non-empty.
    QDir().mkpath(s.path(QStringLiteral("home/Desktop")));
    QDir().mkpath(s.path(QStringLiteral("config/autostart")));

    s.run({});
    const struct {
        const char16_t *term;
        QString value;
    } cases[] = {
        {u"プロファイルフォルダ", s.path(QStringLiteral("home/"))},
        {u"デスクトップ", s.path(QStringLiteral("home/Desktop/"))},
        {u"デスクトップフォルダ", s.path(QStringLiteral("home/Desktop/"))},
        {u"マイドキュメント", QString()},  // no such folder yet
        {u"スタートアップフォルダ", s.path(QStringLiteral("config/autostart/"))},
        {u"スタートメニューフォルダ", QString()},
        {u"お気に入りフォルダ", QString()},
        {u"送るフォルダ", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.eval(q(c.term)), c.value) << q(c.term).toStdString();

    // The applications folder is made only now, so the name that reads it must look it up at the
    // time of the call and not earlier.
    QDir().mkpath(s.path(QStringLiteral("share/applications")));
    EXPECT_EQ(s.eval(QStringLiteral("プログラムフォルダ")), s.path(QStringLiteral("share/applications/")));
    const QString temp = s.eval(QStringLiteral("テンポラリフォルダ"));
    EXPECT_TRUE(temp.endsWith(u'/') && QFileInfo(temp).isDir()) << temp.toStdString();
    // Drives are one: the root folder /.
    EXPECT_EQ(s.eval(QStringLiteral("ドライブ検索（0）")), QStringLiteral("/"));
    EXPECT_TRUE(s.eval(QStringLiteral("ドライブ一覧")).startsWith(u'/'));
    EXPECT_EQ(s.boxCount(), 0u);

    // The start-up folder is blocked with the system category.
    s.t.engine.protection.present = true;
    s.t.engine.protection.on[protect::System] = true;
    EXPECT_EQ(s.eval(QStringLiteral("スタートアップフォルダ")), QString());
    EXPECT_EQ(s.errorNumber(), 99);
}

// --- reading --------------------------------------------------------------------------------

TEST(ReadingFiles, KindsAndLineEnds)
{
    Sandbox s;
    // A text with kanji, half-width kana and a CRLF, so each encoding has both multi-byte and
    // line-end cases to get right.
    const QString text = q(u"日本語ｶﾅ\r\nABC");
    const struct {
        const char *name;
        QByteArray bytes;
        const char16_t *kind;
        QString value;
    } cases[] = {
        {"utf8.txt", "a\nb", u"", QStringLiteral("a\r\nb")},
        {"cr.txt", "a\rb\r", u"", QStringLiteral("a\r\nb\r\n")},  // CR-only line ends
        {"sjis.txt", toCodePage(text), u"", text},                 // from Windows
        {"sjis2.txt", toCodePage(text), u"sjis", text},
        {"euc.txt", encodeEucJp(text), u"ＥＵＣ", text},
        {"euc2.txt", encodeEucJp(text), u"euc", text},
        {"jis.txt", encodeJis(text), u"JIS", text},
        {"u8.txt", encodeUtf8(text), u"UTF8", text},
        {"u16.txt", encodeUtf16Le(text), u"unicode", text},
        {"auto-euc.txt", encodeEucJp(text), u"自動", text},
        {"auto-jis.txt", encodeJis(text), u"自動", text},
        {"auto-u8.txt", encodeUtf8(text), u"自動", text},
        {"bytes.bin", hex("00ff0d0a"), u"バイナリ", QStringLiteral("0,255,13,10")},
        {"empty.bin", QByteArray(), u"バイナリ", QString()},
        {"t.csv", "1, \"a,b\" ,x\r\n\r\n\"q\"\"\",2", u"",
         QStringLiteral("1,a{**}b,x\r\n\r\nq\"\",2")},
    };
    for (const auto &c : cases)
        s.write(QLatin1String(c.name), c.bytes);
    s.run({});
    for (const auto &c : cases) {
        // The kind goes in as a second 「」 argument; an empty kind is written as 「」.
        const QString term = u"開け（"_s + s.lit(QLatin1String(c.name)) + u","_s + u'「' + q(c.kind) + u"」）"_s;
        EXPECT_EQ(s.eval(term), c.value) << c.name;
    }
    // The dedicated EUC and JIS forms must read the same files to the same text.
    EXPECT_EQ(s.eval(u"ＥＵＣで開け（"_s + s.lit(QStringLiteral("euc.txt")) + u"）"_s), text);
    EXPECT_EQ(s.eval(u"ＪＩＳで開け（"_s + s.lit(QStringLiteral("jis.txt")) + u"）"_s), text);
    EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
}

// Long files are read a megabyte at a time: a character whose bytes lie
// across the end of a piece, and one cut off at the end of the file, read
// as they do when the bytes are decoded whole.
TEST(ReadingFiles, CharactersAcrossPiecesOfALongFile)
{
    Sandbox s;
    // Each file starts with one or two bytes fewer than a megabyte of ASCII, so the multi-byte
    // bytes after it begin inside the first piece and end in the next. The last bytes of each file
    // stop before their character is complete.
    const qsizetype piece = 1024 * 1024;
    const auto ascii = [](qsizetype n) { return QByteArray(n, 'a'); };
    const struct {
        const char *name;
        const char16_t *kind;
        QByteArray bytes;
        QString (*decode)(const QByteArray &);
    } cases[] = {
        {"u8-3.txt", u"utf8", ascii(piece - 1) + "\xE3\x81\x82\xF0\x9F\x98\x80x\xE3\x81",
         [](const QByteArray &b) { return decodeUtf8(b); }},
        {"u8-4.txt", u"utf8", ascii(piece - 2) + "\xF0\x9F\x98\x80\x80\xC3", [](const QByteArray &b) {
             return decodeUtf8(b);
         }},
        {"sjis.txt", u"sjis", ascii(piece - 1) + "\x82\xA0" + "b\x82", fromCodePage},
        {"sjis-bad.txt", u"sjis", ascii(piece - 1) + "\x82" + "\x0D\x0A", fromCodePage},
    };
    for (const auto &c : cases) {
        s.write(QLatin1String(c.name), c.bytes);
        const QString term = u"開け（"_s + s.lit(QLatin1String(c.name)) + u",「"_s + q(c.kind) + u"」）"_s;
        // The expected text is the whole file decoded in one go. The piecewise read must match it
        // exactly, including any replacement characters.
        const QString expected = c.decode(c.bytes);
        const QString read = s.eval(term);
        // The sizes are compared first because a full comparison of megabyte strings would print
        // too much; only the last six characters read are shown on failure.
        EXPECT_EQ(read.size(), expected.size()) << c.name;
        EXPECT_TRUE(read == expected) << c.name << ": " << read.right(6).toStdString();
    }
    EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
}

TEST(ReadingFiles, FailuresAreReported)
{
    Sandbox s;
    QDir().mkpath(s.path(QStringLiteral("folder")));
    const struct {
        QString term;
        int number;
    } cases[] = {
        {u"開け（"_s + s.lit(QStringLiteral("missing.txt")) + u"）"_s, 201},
        {u"開け（"_s + s.lit(QStringLiteral("missing.txt")) + u",「バイナリ」）"_s, 201},
        {u"開け（"_s + s.lit(QStringLiteral("missing.txt")) + u",「euc」）"_s, 201},
        {QStringLiteral("開け（「0」）"), 204},
        {u"開け（"_s + s.lit(QStringLiteral("folder")) + u"）"_s, 210},
    };
    for (const auto &c : cases) {
        // An empty run clears the previous case's box, so exactly one box is counted for each
        // term.
        s.run({});
        EXPECT_EQ(s.eval(c.term), QString());
        ASSERT_EQ(s.boxCount(), 1u) << c.term.toStdString();
        EXPECT_EQ(s.errorNumber(), c.number) << c.term.toStdString();
        EXPECT_EQ(s.t.user.boxes[0].style & 0x70, box::IconWarning);
    }
}

// --- CSV --------------------------------------------------------------------------------------

TEST(Csv, ReadingAndWriting)
{
    const struct {
        const char16_t *csv;
        const char16_t *table;
    } reading[] = {
        {u"a,b,c", u"a,b,c"},
        {u" a , b ", u"a,b"},
        {u"\"x,y\",z", u"x{**}y,z"},
        {u"\"x, y, z\"", u"x{**} y{**} z"},
        {u"\"a\",1", u"a,1"},
        {u"\"unended,x", u"unended{**}x"},
        {u"「、」,{}", u"「{//}」,{[}{]}"},
        {u"a\r\n\r\nb", u"a\r\n\r\nb"},
        {u"\"", u""},   // a lone quote opens a cell that holds nothing
    };
    for (const auto &c : reading)
        EXPECT_EQ(csvToTable(q(c.csv)), q(c.table)) << q(c.csv).toStdString();

    const struct {
        const char16_t *table;
        const char16_t *csv;
    } writing[] = {
        {u"1,a,2.5", u"1,\"a\",2.5"},
        {u"x{**}y,", u"\"x,y\",\"\""},
        {u"a\r\nb,3\r\n", u"\"a\"\r\n\"b\",3\r\n"},
    };
    for (const auto &c : writing)
        EXPECT_EQ(tableToCsv(q(c.table)), q(c.csv)) << q(c.table).toStdString();
}

// --- saving -------------------------------------------------------------------------------------

TEST(Saving, EncodingsAndByteLists)
{
    Sandbox s;
    const QString text = q(u"日本語ｶﾅ\r\nABC");
    const struct {
        const char *name;
        const char16_t *kind;  // "" for none
        QByteArray bytes;
    } saves[] = {
        {"plain.txt", u"", text.toUtf8() + "\r\n"},
        {"euc.txt", u"ＥＵＣ", encodeEucJp(text)},
        {"jis.txt", u"jis", encodeJis(text)},
        {"u8.txt", u"utf8", encodeUtf8(text)},
        {"u16.txt", u"UNICODE", encodeUtf16Le(text)},
        {"sjis.txt", u"ＳＪＩＳ", toCodePage(text) + "\r\n"},
    };
    for (const auto &c : saves) {
        // The old 300-byte file must be replaced whole, so no old bytes may follow the shorter new
        // contents.
        s.write(QLatin1String(c.name), QByteArray(300, 'z'));  // a longer file is replaced
        const QString with = q(c.kind).isEmpty() ? QString() : u'「' + q(c.kind) + u"」で"_s;
        s.run({u"「日本語ｶﾅ」＆改行＆「ABC」を"_s + s.lit(QLatin1String(c.name)) + u"へ"_s + with + u"保存"_s});
        EXPECT_EQ(show(s.read(QLatin1String(c.name))), show(c.bytes)) << c.name;
        EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
    }

    s.write(QStringLiteral("b.bin"), "a much longer old file");
    // The byte list may be split by , 、 or ，, and the four numbers become the four bytes of the
    // file, which replaces the longer old one.
    s.run({u"「65,0、255，13」を"_s + s.lit(QStringLiteral("b.bin")) + u"にバイナリで保存"_s});
    EXPECT_EQ(show(s.read(QStringLiteral("b.bin"))), show(hex("4100ff0d")));

    // An unknown encoding name writes nothing at all and shows no box.
    s.run({u"「abc」を"_s + s.lit(QStringLiteral("u.txt")) + u"に「謎」で保存"_s});  // no such encoding
    EXPECT_FALSE(s.exists(QStringLiteral("u.txt")));
    EXPECT_EQ(s.boxCount(), 0u);

    // Saved text reads back with a line end.
    s.run({u"「abc」を"_s + s.lit(QStringLiteral("back.txt")) + u"に保存"_s});
    // A default save adds CRLF, so the text reads back as abc followed by CRLF.
    EXPECT_EQ(s.eval(u"開け（"_s + s.lit(QStringLiteral("back.txt")) + u"）"_s), QStringLiteral("abc\r\n"));
}

// A long text is written a piece at a time: the file holds the same bytes
// as the whole text encoded at once, also where a surrogate pair lies
// across the place a piece would end.
TEST(Saving, LongTextsComeOutWhole)
{
    Sandbox s;
    // 262143 copies of あ put the surrogate pair at places 262143 and 262144, so a piece of 262144
    // characters would cut the pair in half.
    const QString text = QString(262143, QChar(u'あ')) + q(u"\U0001F600end");
    s.write(QStringLiteral("long.txt"), text.toUtf8());
    const struct {
        const char *name;
        const char16_t *kind;
        QByteArray bytes;
    } saves[] = {
        {"plain.txt", u"", text.toUtf8() + "\r\n"},
        {"u8.txt", u"utf8", encodeUtf8(text)},
        {"sjis.txt", u"ＳＪＩＳ", toCodePage(text) + "\r\n"},
    };
    for (const auto &c : saves) {
        const QString with = q(c.kind).isEmpty() ? QString() : u'「' + q(c.kind) + u"」で"_s;
        // The long text is first read back into a variable, so the save writes a text whose length
        // crosses a piece boundary.
        s.run({u"文は 開け（"_s + s.lit(QStringLiteral("long.txt")) + u",「utf8」）"_s,
               u"文を"_s + s.lit(QLatin1String(c.name)) + u"へ"_s + with + u"保存"_s});
        // EXPECT_TRUE keeps a failure from printing the whole file.
        EXPECT_TRUE(s.read(QLatin1String(c.name)) == c.bytes) << c.name;
        EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
    }
}

TEST(Saving, ABadByteListLeavesTheFileUntouched)
{
    Sandbox s;
    // Lists with a word, a value over 255 and a negative value. The plain save and the append must
    // both refuse, leaving the file as it was.
    for (const char16_t *list : {u"65,x,66", u"65,256", u"-1"}) {
        s.write(QStringLiteral("keep.bin"), "old");
        s.run({u"「"_s + q(list) + u"」を"_s + s.lit(QStringLiteral("keep.bin")) + u"にバイナリで保存"_s,
               u"「"_s + q(list) + u"」を"_s + s.lit(QStringLiteral("keep.bin")) + u"にバイナリで追加保存"_s});
        EXPECT_EQ(s.read(QStringLiteral("keep.bin")), QByteArray("old")) << q(list).toStdString();
        // One box for each refused line. The error number is the last one, 90, and the first box
        // shows the list message as an information box.
        ASSERT_EQ(s.boxCount(), 2u);
        EXPECT_EQ(s.errorNumber(), 90);
        EXPECT_TRUE(s.t.user.boxes[0].text.startsWith(QStringLiteral("バイナリ配列が正しくありません。")));
        EXPECT_EQ(s.t.user.boxes[0].style & 0x70, box::IconInformation);
    }
}

TEST(Saving, AFailedWriteKeepsTheOldFile)
{
    Sandbox s;
    s.write(QStringLiteral("old.txt"), "the old contents");
    // 20000 characters are far more than the 4096-byte limit set below, so the write must fail
    // part of the way through.
    const QString program = u"「"_s + QString(20000, u'x') + u"」を"_s + s.lit(QStringLiteral("old.txt"))
                            + u"に保存"_s;
    // Files may not grow beyond 4 KB while the save runs: the write fails
    // part of the way through.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    s.run({program});
    // The old limit and handler are restored straight after the run, before any ASSERT below could
    // leave the test early with them still in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The file keeps its old contents whole, so the save must not have written into it directly.
    EXPECT_EQ(s.read(QStringLiteral("old.txt")), QByteArray("the old contents"));
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 203);
    EXPECT_TRUE(s.t.user.boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << s.t.user.boxes[0].text.toStdString();
    // Nothing else may be left in the folder after the failure, so any file written along the way
    // must be gone.
    EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
}

TEST(Saving, BadPathsAndReadOnlyFilesAreReported)
{
    Sandbox s;
    s.write(QStringLiteral("ro.txt"), "kept");
    // Readable by its owner only, so the save cannot open it for writing.
    ASSERT_TRUE(QFile::setPermissions(s.path(QStringLiteral("ro.txt")), QFileDevice::ReadOwner));
    QDir().mkpath(s.path(QStringLiteral("folder")));
    // Three targets the save cannot write: a read-only file, a file in a folder that does not
    // exist, and a folder itself. Each gives one error box, number 202, that names the full path.
    for (const QString &name : {QStringLiteral("ro.txt"), QStringLiteral("none/x.txt"),
                                QStringLiteral("folder")}) {
        s.run({u"「new」を"_s + s.lit(name) + u"に保存"_s});
        ASSERT_EQ(s.boxCount(), 1u) << name.toStdString();
        EXPECT_EQ(s.errorNumber(), 202);
        EXPECT_EQ(s.t.user.boxes[0].style & 0x70, box::IconError);
        EXPECT_TRUE(s.t.user.boxes[0].text.contains(s.path(name)));
    }
    EXPECT_EQ(s.read(QStringLiteral("ro.txt")), QByteArray("kept"));
    // The failed save must not make the missing parent folder either.
    EXPECT_FALSE(s.exists(QStringLiteral("none")));
}

namespace {

mode_t fileType(const QString &path)
{
    struct stat status {};
    // lstat does not follow a link, so this gives the type of the node itself; 0 means the path
    // does not exist.
    return lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

}  // namespace

TEST(Saving, PipesAreWrittenIntoNotReplaced)
{
    const struct {
        const char16_t *line;  // %1: the pipe
        const char *bytes;
    } cases[] = {
        {u"「abc」を%1に保存", "abc\r\n"},
        {u"「abc」を%1へＵＴＦ８で保存", "abc"},
        {u"「abc」を%1へＥＵＣで保存", "abc"},
        {u"「97,98,99」を%1へバイナリで保存", "abc"},
        {u"「YWJj」を%1に復元", "abc"},
        {u"「abc」を%1の1行目へ追加保存", "abc\r\n"},
    };
    for (const auto &c : cases) {
        Sandbox s;
        const QString pipe = s.path(QStringLiteral("pipe"));
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Opened for reading first, so that the save finds a reader.
        const int reader = open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        s.run({q(c.line).arg(s.lit(QStringLiteral("pipe")))});
        // 64 bytes hold every expected output, so one read takes all that was written.
        char got[64] = {};
        const ssize_t n = read(reader, got, sizeof got);
        close(reader);
        // A failed read returns -1, which is counted as no bytes.
        EXPECT_EQ(QByteArray(got, n > 0 ? n : 0), QByteArray(c.bytes)) << q(c.line).toStdString();
        EXPECT_EQ(fileType(pipe), mode_t(S_IFIFO)) << q(c.line).toStdString();
        EXPECT_EQ(s.boxCount(), 0u) << q(c.line).toStdString();
    }
}

TEST(Saving, AFullDeviceKeepsItsNodeAndTellsWhy)
{
    Sandbox s;
    const QString device = s.path(QStringLiteral("full"));
    // A node of the system's always-full device, made in the sandbox.
    if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device nodes can be made here";
    s.run({u"「abc」を"_s + s.lit(QStringLiteral("full")) + u"に保存"_s});
    // The node must still be a character device afterwards, not replaced by a file that took the
    // text.
    EXPECT_EQ(fileType(device), mode_t(S_IFCHR));
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 203);
    // The box must carry the system's text for ENOSPC, so the user learns why the write failed.
    EXPECT_TRUE(s.t.user.boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << s.t.user.boxes[0].text.toStdString();
}

TEST(Saving, RootKeepsTheOwnerGroupAndModeOfAReplacedFile)
{
    // chown to another user works only for root, so other users skip this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    Sandbox s;
    s.write(QStringLiteral("theirs.txt"), "old");
    const QByteArray file = QFile::encodeName(s.path(QStringLiteral("theirs.txt")));
    // Owner 4321, group 5432 and mode 0640 differ from anything the test would give a new file, so
    // each one kept shows the save carried it over.
    ASSERT_EQ(chown(file.constData(), 4321, 5432), 0);
    ASSERT_EQ(chmod(file.constData(), 0640), 0);
    s.run({u"「new」を"_s + s.lit(QStringLiteral("theirs.txt")) + u"に保存"_s});
    // The contents are replaced by the new text with its line end.
    EXPECT_EQ(s.read(QStringLiteral("theirs.txt")), QByteArray("new\r\n"));
    struct stat status {};
    ASSERT_EQ(stat(file.constData(), &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 5432u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A writable file in a folder that takes no new files cannot be replaced
// safely: that is what the error says, not that the file is read-only.
// Root may write into any folder, so it runs this as a user of no rights.
TEST(Saving, AFileInAClosedFolderSaysWhyItIsNotReplaced)
{
    Sandbox s;
    QDir().mkpath(s.path(QStringLiteral("closed")));
    s.write(QStringLiteral("closed/f.txt"), "old");
    const QByteArray folder = QFile::encodeName(s.path(QStringLiteral("closed")));
    const QByteArray file = folder + "/f.txt";
    const bool asRoot = geteuid() == 0;
    // Root ignores folder permissions, so the save is run by the nobody user instead. The sandbox
    // is opened to others and the folder and file handed to that user, so the file stays writable
    // by it while the folder does not.
    if (asRoot) {
        const uid_t nobody = 65534;
        ASSERT_EQ(chmod(QFile::encodeName(s.dir.path()).constData(), 0755), 0);
        ASSERT_EQ(chown(folder.constData(), nobody, nobody), 0);
        ASSERT_EQ(chown(file.constData(), nobody, nobody), 0);
    }
    // 0555 lets the folder be read and entered, but nothing can be created in it.
    ASSERT_EQ(chmod(folder.constData(), 0555), 0);
    const QString program = u"「new」を"_s + s.lit(QStringLiteral("closed/f.txt")) + u"に保存"_s;
    auto saveAndCheck = [&] {
        s.run({program});
        // Only a refusal counts as a pass: error 203 quoting the EACCES text, with the old
        // contents left in place.
        return s.boxCount() == 1 && s.errorNumber() == 203
               && s.t.user.boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(EACCES)))
               && s.read(QStringLiteral("closed/f.txt")) == "old";
    };
    bool ok = false;
    if (asRoot) {
        // The user is dropped in a child process so the test process keeps its root rights.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(setgid(65534) == 0 && setuid(65534) == 0 && saveAndCheck() ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        ok = saveAndCheck();
    }
    // Write access is given back so the temporary folder can be removed.
    chmod(folder.constData(), 0755);
    EXPECT_TRUE(ok) << s.t.user.texts().join(u'|').toStdString();
}

TEST(Saving, CsvFilesHoldTablesAndProtectionBlocks)
{
    Sandbox s;
    s.run({QStringLiteral("表は 「1,a{**}b」＆改行＆「x,2」"),
           u"表を"_s + s.lit(QStringLiteral("t.csv")) + u"に保存"_s});
    // A .csv target gets the table written as CSV: numbers bare, text quoted and {**} as a real
    // comma. Each row ends in CRLF.
    EXPECT_EQ(s.read(QStringLiteral("t.csv")), QByteArray("1,\"a,b\"\r\n\"x\",2\r\n"));
    // Reading the file back as CSV gives the table text again, including the final line end.
    EXPECT_EQ(s.eval(u"開け（"_s + s.lit(QStringLiteral("t.csv")) + u"）"_s),
              QStringLiteral("1,a{**}b\r\nx,2\r\n"));

    // Any earlier protection is cleared first, then only the Files category is turned on.
    s.t.engine.protection = {};
    s.t.engine.protection.present = true;
    s.t.engine.protection.on[protect::Files] = true;
    LineRecord line;
    line.objectText = QStringLiteral("「new」");
    line.targetText = s.lit(QStringLiteral("t.csv"));
    // The save and the append are called directly with a hand-made line. Both must leave the file
    // alone and record error 99.
    commands::saveFile(line, s.t.engine);
    commands::appendToFile(line, s.t.engine);
    EXPECT_EQ(s.read(QStringLiteral("t.csv")), QByteArray("1,\"a,b\"\r\n\"x\",2\r\n"));
    EXPECT_EQ(s.errorNumber(), 99);
}

// --- appending -----------------------------------------------------------------------------------

TEST(Appending, LinePositionsAndOptions)
{
    Sandbox s;
    const struct {
        QByteArray before;
        const char16_t *where;   // after the file name
        const char16_t *option;  // "" for none
        QByteArray after;
    } cases[] = {
        {"1\r\n2\r\n3\r\n", u"の2行目", u"", "1\r\n2\r\nX\r\n3\r\n"},
        {"1\r\n2\r\n3\r\n", u"の2行目", u"改行しない", "1\r\n2X\r\n3\r\n"},
        {"1\r\n2\r\n3", u"の1行目", u"", "1\r\nX\r\n2\r\n3\r\n"},
        {"1\n2\n", u"の5行目", u"", "1\r\n2\r\nX\r\n"},   // beyond the end: a new last line
        {"", u"の3行目", u"", "X\r\n"},
        {"1\r\n", u"", u"", "1\r\nX\r\n"},
        {"1", u"", u"改行しない", "1X"},
        {"", u"", u"", "X\r\n"},
    };
    for (const auto &c : cases) {
        s.write(QStringLiteral("a.txt"), c.before);
        // An option is written before で, so the line reads …に改行しないで追加保存.
        const QString with = q(c.option).isEmpty() ? QString() : q(c.option) + u"で"_s;
        s.run({u"「X」を"_s + s.lit(QStringLiteral("a.txt")) + q(c.where) + u"に"_s + with + u"追加保存"_s});
        EXPECT_EQ(s.read(QStringLiteral("a.txt")), c.after) << c.before.toStdString() << " "
                                                              << q(c.where).toStdString();
        EXPECT_EQ(s.boxCount(), 0u);
    }

    QFile::remove(s.path(QStringLiteral("new.txt")));
    // Appending to a file that does not exist creates it, holding the text and its line end.
    s.run({u"「X」を"_s + s.lit(QStringLiteral("new.txt")) + u"に追加保存"_s});
    EXPECT_EQ(s.read(QStringLiteral("new.txt")), QByteArray("X\r\n"));

    s.write(QStringLiteral("b.bin"), "ab");
    // A binary append adds the listed bytes to the end and nothing else.
    s.run({u"「13,10」を"_s + s.lit(QStringLiteral("b.bin")) + u"にバイナリで追加保存"_s});
    EXPECT_EQ(s.read(QStringLiteral("b.bin")), QByteArray("ab\r\n"));

    s.write(QStringLiteral("z.txt"), "1\r\n");
    s.run({u"「X」を"_s + s.lit(QStringLiteral("z.txt")) + u"の0行目に追加保存"_s});
    EXPECT_EQ(s.read(QStringLiteral("z.txt")), QByteArray("1\r\n"));
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 9);
    EXPECT_TRUE(s.t.user.boxes[0].text.startsWith(QStringLiteral("指定した行がありません。\r\n行目")));
}

TEST(Appending, FilesFromWindowsKeepTheirEncoding)
{
    Sandbox s;
    // A file in the local code page and a UTF-8 file that starts with a BOM.
    s.write(QStringLiteral("sjis.txt"), toCodePage(q(u"日本\r\n")));
    s.write(QStringLiteral("bom.txt"), QByteArray("\xEF\xBB\xBF") + encodeUtf8(q(u"日本\r\n")));
    s.run({u"「語」を"_s + s.lit(QStringLiteral("sjis.txt")) + u"に追加保存"_s,
           u"「語」を"_s + s.lit(QStringLiteral("bom.txt")) + u"の1行目に追加保存"_s});
    // Each file keeps its encoding after the append, and the BOM stays at the front.
    EXPECT_EQ(show(s.read(QStringLiteral("sjis.txt"))), show(toCodePage(q(u"日本\r\n語\r\n"))));
    EXPECT_EQ(show(s.read(QStringLiteral("bom.txt"))),
              show(QByteArray("\xEF\xBB\xBF") + encodeUtf8(q(u"日本\r\n語\r\n"))));
}

TEST(Appending, CsvContentLosesItsEscapes)
{
    Sandbox s;
    s.run({u"「a{**}b」を"_s + s.lit(QStringLiteral("t.csv")) + u"に追加保存"_s});
    // The {**} escape is written out as a plain comma, not quoted as a CSV cell.
    EXPECT_EQ(s.read(QStringLiteral("t.csv")), QByteArray("a,b\r\n"));
}

// --- file operations ----------------------------------------------------------------------------

TEST(FileOperations, CopyMoveAndRename)
{
    Sandbox s;
    s.write(QStringLiteral("a.txt"), "A");
    s.write(QStringLiteral("b.log"), "B");
    s.write(QStringLiteral("c.txt"), "C");
    s.write(QStringLiteral("tree/x/y.txt"), "Y");
    s.write(QStringLiteral("over.txt"), "old");
    QDir().mkpath(s.path(QStringLiteral("into")));
    // Plain names are taken relative to the current folder, the sandbox. A copy into an existing
    // folder keeps the file's name. A wildcard copy with すぐコピー makes the texts folder and takes
    // every .txt file present at that moment, a2.txt and over.txt included. A folder copy takes
    // its whole tree, a copy over an existing file replaces it, and a move makes the folder it
    // moves into.
    s.run({
        QStringLiteral("「a.txt」を「a2.txt」へコピー"),             // names in the current folder
        u"「a.txt」を"_s + s.lit(QStringLiteral("into")) + u"へコピー"_s,  // into a folder
        u"「"_s + s.path(QStringLiteral("*.txt")) + u"」を"_s + s.lit(QStringLiteral("texts")) + u"へすぐコピー"_s,
        QStringLiteral("「tree」を「tree2」へコピー"),
        QStringLiteral("「c.txt」を「over.txt」へコピー"),
        QStringLiteral("「b.log」を「moved/b.log」へ移動"),
        QStringLiteral("「a2.txt」を「renamed.txt」に変更"),
    });
    EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
    EXPECT_EQ(s.read(QStringLiteral("into/a.txt")), QByteArray("A"));
    EXPECT_EQ(QDir(s.path(QStringLiteral("texts"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("a2.txt"), QStringLiteral("c.txt"),
                           QStringLiteral("over.txt")}));
    EXPECT_EQ(s.read(QStringLiteral("tree2/x/y.txt")), QByteArray("Y"));
    EXPECT_EQ(s.read(QStringLiteral("over.txt")), QByteArray("C"));
    EXPECT_FALSE(s.exists(QStringLiteral("b.log")));
    EXPECT_EQ(s.read(QStringLiteral("moved/b.log")), QByteArray("B"));
    EXPECT_FALSE(s.exists(QStringLiteral("a2.txt")));
    EXPECT_EQ(s.read(QStringLiteral("renamed.txt")), QByteArray("A"));

    // A rename never goes over another file, nor into another folder.
    s.run({QStringLiteral("「renamed.txt」を「c.txt」に変更"),
           QStringLiteral("「renamed.txt」を「into\\r2.txt」に変更")});
    EXPECT_EQ(s.read(QStringLiteral("c.txt")), QByteArray("C"));
    EXPECT_EQ(s.read(QStringLiteral("r2.txt")), QByteArray("A"));
    EXPECT_FALSE(s.exists(QStringLiteral("into/r2.txt")));
}

TEST(FileOperations, DeletingAtOnceAndFolders)
{
    Sandbox s;
    s.write(QStringLiteral("a.tmp"), "");
    s.write(QStringLiteral("b.tmp"), "");
    s.write(QStringLiteral("keep.txt"), "");
    s.write(QStringLiteral("full/x.txt"), "");
    QDir().mkpath(s.path(QStringLiteral("empty")));
    // すぐ削除 removes the files matching a pattern and a folder with all it holds, while フォルダ…を削除
    // removes the empty folder.
    s.run({QStringLiteral("「*.tmp」をすぐ削除"), QStringLiteral("「full」をすぐ削除"),
           QStringLiteral("フォルダ 「empty」を削除")});
    EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
    EXPECT_FALSE(s.exists(QStringLiteral("a.tmp")));
    EXPECT_FALSE(s.exists(QStringLiteral("b.tmp")));
    EXPECT_TRUE(s.exists(QStringLiteral("keep.txt")));
    EXPECT_FALSE(s.exists(QStringLiteral("full")));
    EXPECT_FALSE(s.exists(QStringLiteral("empty")));

    // A folder that is not empty stays, and the failure is reported.
    s.write(QStringLiteral("busy/x.txt"), "");
    // フォルダ…を削除 removes only an empty folder; busy keeps its file, and error 211 names the folder.
    s.run({QStringLiteral("フォルダ 「busy」を削除")});
    EXPECT_TRUE(s.exists(QStringLiteral("busy/x.txt")));
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 211);
    EXPECT_TRUE(s.t.user.boxes[0].text.startsWith(QStringLiteral("フォルダ名が正しくありません。\r\nbusy\r\n")));
}

TEST(FileOperations, TheTrashIsTheDesktopsOwn)
{
    Sandbox s;
    ScopedEnv home("HOME", s.path(QStringLiteral("home")));
    // The trash is looked for under XDG_DATA_HOME, here inside the sandbox, so no real trash is
    // touched.
    ScopedEnv data("XDG_DATA_HOME", s.path(QStringLiteral("home/share")));
    QDir().mkpath(s.path(QStringLiteral("home/share")));
    s.write(QStringLiteral("one.txt"), "1");
    s.write(QStringLiteral("two.txt"), "2");
    // 削除 without すぐ and a move to ごみ箱 both put the file in the trash. The trash keeps the file
    // under files and a .trashinfo entry under info.
    s.run({QStringLiteral("「one.txt」を削除"), QStringLiteral("「two.txt」を「ごみ箱」へ移動")});
    EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
    EXPECT_FALSE(s.exists(QStringLiteral("one.txt")));
    EXPECT_FALSE(s.exists(QStringLiteral("two.txt")));
    EXPECT_EQ(s.read(QStringLiteral("home/share/Trash/files/one.txt")), QByteArray("1"));
    EXPECT_EQ(s.read(QStringLiteral("home/share/Trash/files/two.txt")), QByteArray("2"));
    EXPECT_TRUE(s.exists(QStringLiteral("home/share/Trash/info/one.txt.trashinfo")));
}

TEST(FileOperations, MistakesAreReportedAndProtectionBlocks)
{
    Sandbox s;
    s.write(QStringLiteral("a.txt"), "A");
    const struct {
        const char16_t *line;
        int number;
        const char16_t *text;
    } cases[] = {
        {u"「none.txt」を「b.txt」へコピー", 201, u"none.txtが見つかりません。"},
        {u"「*.none」を削除", 201, u"*.noneが見つかりません。"},
        {u"「a.txt」をすぐに削除", 999, u"「すぐに削除」を「すぐ削除」へ変更してください。"},
        {u"「a.txt」をすぐにコピー", 999, u"「すぐにコピー」を「すぐコピー」へ変更してください。"},
    };
    for (const auto &c : cases) {
        s.run({q(c.line)});
        ASSERT_EQ(s.boxCount(), 1u) << q(c.line).toStdString();
        EXPECT_EQ(s.errorNumber(), c.number);
        EXPECT_TRUE(s.t.user.boxes[0].text.startsWith(q(c.text))) << s.t.user.boxes[0].text.toStdString();
    }
    // None of these lines may touch the existing a.txt.
    EXPECT_TRUE(s.exists(QStringLiteral("a.txt")));

    s.t.engine.protection.present = true;
    s.t.engine.protection.on[protect::Files] = true;
    LineRecord line;
    line.verb = QStringLiteral("すぐ削除");
    line.objectText = QStringLiteral("「a.txt」");
    // deleteFiles is called directly. With the Files category on it must leave a.txt and record
    // error 99.
    commands::deleteFiles(line, s.t.engine);
    EXPECT_TRUE(s.exists(QStringLiteral("a.txt")));
    EXPECT_EQ(s.errorNumber(), 99);
}

TEST(FileOperations, CopyWithoutDestinationFillsTheClipboard)
{
    Sandbox s;
    s.run({QStringLiteral("「クリップ」をコピー")});
    // With no place to copy to, the text itself goes onto the engine's clipboard.
    EXPECT_EQ(s.t.engine.clipboard->text(), QStringLiteral("クリップ"));
    EXPECT_EQ(s.boxCount(), 0u);
}

// --- attributes ------------------------------------------------------------------------------------

TEST(Attributes, ReadingAndChanging)
{
    Sandbox s;
    s.write(QStringLiteral("f.txt"), "");
    s.write(QStringLiteral(".dot"), "");
    QDir().mkpath(s.path(QStringLiteral("d")));
    s.run({});
    const struct {
        const char16_t *file;
        const char16_t *attribute;
        const char16_t *value;
    } cases[] = {
        {u"f.txt", u"通常ファイル", u"-1"},
        {u"f.txt", u"0", u"-1"},
        {u"f.txt", u"読み取り専用ファイル", u"0"},
        {u"f.txt", u"フォルダ", u"0"},
        {u"d", u"フォルダ", u"-1"},
        {u".dot", u"隠しファイル", u"-1"},
        {u"f.txt", u"隠しファイル", u"0"},
        {u"f.txt", u"システムファイル", u"0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.eval(u"ファイル属性（"_s + s.lit(q(c.file)) + u",「"_s + q(c.attribute) + u"」）"_s), q(c.value))
            << q(c.file).toStdString() << " " << q(c.attribute).toStdString();
    // The の…について form must give the same answer as the two-argument form.
    EXPECT_EQ(s.eval(u"ファイル属性（"_s + s.lit(QStringLiteral("f.txt")) + u"の「フォルダ」について）"_s),
              QStringLiteral("0"));
    EXPECT_EQ(s.boxCount(), 0u);

    // Both a file and a folder can be made read-only. After that, 隠しファイル cannot be set on f.txt,
    // and the file stays read-only.
    s.run({QStringLiteral("「f.txt」を「読み取り専用ファイル」にファイル属性変更"),
           QStringLiteral("「d」を「読み取り専用ファイル」にファイル属性変更"),
           QStringLiteral("「f.txt」を「隠しファイル」にファイル属性変更")});  // cannot: stays read-only
    EXPECT_EQ(s.eval(QStringLiteral("ファイル属性（「f.txt」,「読み取り専用ファイル」）")), QStringLiteral("-1"));
    EXPECT_EQ(s.eval(QStringLiteral("ファイル属性（「d」,「読み取り専用ファイル」）")), QStringLiteral("-1"));
    // Read-only shows as the owner's write permission being taken away.
    EXPECT_FALSE(QFileInfo(s.path(QStringLiteral("f.txt"))).permissions() & QFileDevice::WriteOwner);
    // 通常ファイル and "0" both give the owner's write permission back, for the file and for the folder.
    s.run({QStringLiteral("「f.txt」を「通常ファイル」にファイル属性変更"),
           QStringLiteral("「d」を「0」にファイル属性変更")});
    EXPECT_TRUE(QFileInfo(s.path(QStringLiteral("f.txt"))).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(s.path(QStringLiteral("d"))).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(s.boxCount(), 0u);
}

TEST(Attributes, UnknownNamesAndMissingFiles)
{
    Sandbox s;
    s.write(QStringLiteral("f.txt"), "");
    // An unknown attribute name is refused when changing, with error 40.
    s.run({QStringLiteral("「f.txt」を「紫」にファイル属性変更")});
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 40);
    EXPECT_TRUE(s.t.user.boxes[0].text.startsWith(QStringLiteral("取得したい属性を指定してください。")));

    s.run({});
    // When reading, an unknown name gives 0 and a warning box whose wording differs from the one
    // shown when changing.
    EXPECT_EQ(s.eval(QStringLiteral("ファイル属性（「f.txt」,「紫」）")), QStringLiteral("0"));
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_TRUE(s.t.user.boxes[0].text.startsWith(QStringLiteral("取得したい属性を指定して下さい")));
    EXPECT_EQ(s.t.user.boxes[0].style & 0x70, box::IconWarning);

    s.run({});
    // A missing file reads as 0 for any attribute, with error 201.
    EXPECT_EQ(s.eval(QStringLiteral("ファイル属性（「none.txt」,「読み取り専用ファイル」）")), QStringLiteral("0"));
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 201);
}

// --- 検索, folders, documents -------------------------------------------------------------------------

TEST(SearchCommand, ListVariablesGiveTheIndexOfTheLastEqualElement)
{
    Sandbox s;
    const struct {
        const char16_t *list;
        const char16_t *wanted;
        const char16_t *result;  // それ afterwards
    } cases[] = {
        {u"「a,b,c」", u"「b」", u"1"},
        {u"「a,b,c」", u"「a」", u"0"},
        {u"「b、a，b」", u"「b」", u"2"},
        {u"「a,b」", u"「x」", u""},  // nothing found: nothing set
        {u"「x{**}y,z」", u"「x,y」", u"0"},
    };
    for (const auto &c : cases) {
        s.run({QStringLiteral("リストは ") + q(c.list), q(c.wanted) + u"をリストから検索"_s});
        EXPECT_EQ(s.t.engine.lastResult.text(), q(c.result)) << q(c.list).toStdString();
        EXPECT_EQ(s.boxCount(), 0u) << s.t.user.texts().join(u'|').toStdString();
    }
    // A value holding no list separator is refused with error 105.
    s.run({QStringLiteral("値は 「abc」"), QStringLiteral("「b」を値から検索")});
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 105);
}

TEST(MakingFolders, OneLevelAndQuietFailures)
{
    Sandbox s;
    s.run({});
    // Only one level is made: the parent folder of no/parent is not created. Making a folder that
    // already exists is not an error, and none of these calls shows a box.
    makeFolder(s.t.engine, u"「"_s + s.path(QStringLiteral("made")) + u"」"_s);
    makeFolder(s.t.engine, u"「"_s + s.path(QStringLiteral("no/parent")) + u"」"_s);
    makeFolder(s.t.engine, u"「"_s + s.path(QStringLiteral("made")) + u"」"_s);  // exists already
    EXPECT_TRUE(QFileInfo(s.path(QStringLiteral("made"))).isDir());
    EXPECT_FALSE(s.exists(QStringLiteral("no")));
    EXPECT_EQ(s.boxCount(), 0u);
}

TEST(OpeningDocuments, ThroughTheOpener)
{
    Sandbox s;
    RecordingOpener opener;
    // Requests go to the recording opener while it is installed. It is removed straight after the
    // run so later tests do not use it.
    setDocumentOpener(&opener);
    s.write(QStringLiteral("doc.txt"), "");
    // A relative name is passed on as a full path with the verb Open. An address is passed on
    // unchanged, space included, and a verb given in 「」 is passed on as written. The missing file
    // makes no request and gives error 201.
    s.run({QStringLiteral("「doc.txt」を開く"), QStringLiteral("「https://example.com/a b」を開け"),
           QStringLiteral("「doc.txt」を「print」で開け"), QStringLiteral("「missing.txt」を開く")});
    setDocumentOpener(nullptr);
    ASSERT_EQ(opener.requests.size(), 3u);
    EXPECT_EQ(opener.requests[0].target, s.path(QStringLiteral("doc.txt")));
    EXPECT_EQ(opener.requests[0].verb, QStringLiteral("Open"));
    EXPECT_EQ(opener.requests[1].target, QStringLiteral("https://example.com/a b"));
    EXPECT_EQ(opener.requests[2].verb, QStringLiteral("print"));
    ASSERT_EQ(s.boxCount(), 1u);
    EXPECT_EQ(s.errorNumber(), 201);
    EXPECT_TRUE(s.t.user.boxes[0].text.startsWith(QStringLiteral("missing.txtが見つかりません。")));

    // A scheme followed by a colon makes an address, but a drive letter does not, and neither does
    // a path that starts with /.
    EXPECT_TRUE(isAddress(QStringLiteral("mailto:a@b.c")));
    EXPECT_FALSE(isAddress(QStringLiteral("C:\\a.txt")));
    EXPECT_FALSE(isAddress(QStringLiteral("/a:b")));
}

// --- encodings through files -----------------------------------------------------------------------

TEST(EncodingsThroughFiles, EveryKindComesBackAndIsDetected)
{
    Sandbox s;
    const QString text = q(u"漢字かなカナｶﾅ、ABC①\r\n二行目");
    const struct {
        const char16_t *kind;
        const char16_t *detected;
    } cases[] = {
        {u"ＥＵＣ", u"EUC"},
        {u"ＪＩＳ", u"JIS"},
        {u"ＵＴＦ８", u"UTF-8"},
        {u"ＳＪＩＳ", u"Shift-JIS"},
    };
    // Each encoding is written and read back, detected by name, and read again with 自動. Only ＳＪＩＳ
    // saves end with an added CRLF, as in the other save tests.
    for (const auto &c : cases) {
        const QString name = QStringLiteral("round.txt");
        s.run({u"文は 「漢字かなカナｶﾅ、ABC①」＆改行＆「二行目」"_s,
               u"文を"_s + s.lit(name) + u"に「"_s + q(c.kind) + u"」で保存"_s});
        const QString back = s.eval(u"開け（"_s + s.lit(name) + u",「"_s + q(c.kind) + u"」）"_s);
        const bool endsWithLine = q(c.kind) == u"ＳＪＩＳ";
        EXPECT_EQ(back, endsWithLine ? text + QStringLiteral("\r\n") : text) << q(c.kind).toStdString();
        EXPECT_EQ(s.eval(u"文字コード判別（"_s + s.lit(name) + u"）"_s), q(c.detected));
        // 自動 must detect each encoding and give the same text as reading it with the kind named.
        EXPECT_EQ(s.eval(u"開け（"_s + s.lit(name) + u",「自動」）"_s), back) << q(c.kind).toStdString();
        EXPECT_EQ(s.boxCount(), 0u);
    }
    // UTF-16 is checked only for the round trip; no detection name is expected for it.
    s.run({u"文は 「漢字かなカナｶﾅ、ABC①」＆改行＆「二行目」"_s,
           u"文を"_s + s.lit(QStringLiteral("u16.txt")) + u"に「unicode」で保存"_s});
    EXPECT_EQ(s.eval(u"開け（"_s + s.lit(QStringLiteral("u16.txt")) + u",「unicode」）"_s), text);
}
