// Settings files: reading entries, writing them back with comments and
// untouched lines kept, removing entries and sections.
#include "engine/encodings.h"
#include "library/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QString q(const char16_t *text) { return QString::fromUtf16(text); }

// Each CR LF line covers one case: a leading comment line, spaces around a key and a value,
// double- and single-quoted values, a lone opening quote, an empty value, a line without '=', a
// blank line, a section name padded inside its brackets, a value containing '=', and a second
// section whose name differs only in letter case.
const char16_t *const Sample =
    u"; 設定\r\n"
    u"[Window]\r\n"
    u"  Width = 640  \r\n"
    u"Title=\"  quoted  \"\r\n"
    u"Single='x'\r\n"
    u"Half=\"open\r\n"
    u"Empty=\r\n"
    u"just text\r\n"
    u"\r\n"
    u"[ Other ]\r\n"
    u"a=1=2\r\n"
    u"[window]\r\n"
    u"Width=999\r\n";

}  // namespace

TEST(IniFile, ReadsEntries)
{
    const IniFile ini = IniFile::fromText(q(Sample));
    // std::nullopt means the key must be absent, while an empty QString means it is present with
    // an empty value.
    struct Case {
        const char16_t *section;
        const char16_t *key;
        std::optional<QString> value;
    };
    // "  Width = 640  " is trimmed to 640. Matching quotes are stripped but the spaces inside them
    // are kept, and an unmatched quote stays in the value. "a=1=2" splits at its first '='. "[
    // Other ]" is found as "Other". A line without '=' and a comment line are never keys.
    const Case cases[] = {
        {u"Window", u"Width", QStringLiteral("640")},      // the first section of the name wins
        {u"WINDOW", u"width", QStringLiteral("640")},      // names ignore letter case
        {u"Window", u"Title", QStringLiteral("  quoted  ")},
        {u"Window", u"Single", QStringLiteral("x")},
        {u"Window", u"Half", QStringLiteral("\"open")},
        {u"Window", u"Empty", QString()},
        {u"Window", u"just text", std::nullopt},
        {u"Other", u"a", QStringLiteral("1=2")},
        {u"Other", u"Width", std::nullopt},
        {u"Missing", u"a", std::nullopt},
        {u"Window", u"; 設定", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QString> value = ini.value(q(c.section), q(c.key));
        // ASSERT ends the test when presence differs, so *value below is only read when both
        // optionals hold a value.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << q(c.key).toStdString();
        if (value) {
            EXPECT_EQ(*value, *c.value) << q(c.key).toStdString();
        }
    }
    // Every header is listed in file order, duplicates in another case included, with the padding
    // around "Other" trimmed.
    EXPECT_EQ(ini.sectionNames(),
              QStringList({QStringLiteral("Window"), QStringLiteral("Other"), QStringLiteral("window")}));
    // Only the first section matching "window" is used, so the Width=999 of the later [window] is
    // not listed, and neither is the line "just text".
    EXPECT_EQ(ini.keyNames(QStringLiteral("window")),
              QStringList({QStringLiteral("Width"), QStringLiteral("Title"), QStringLiteral("Single"),
                           QStringLiteral("Half"), QStringLiteral("Empty")}));
}

TEST(IniFile, WritingKeepsEverythingElse)
{
    IniFile ini = IniFile::fromText(q(Sample));
    // A case-insensitive match rewrites the existing line in place: the key keeps its stored
    // spelling "Width", and the spaces around it and its value are dropped.
    ini.setValue(QStringLiteral("WINDOW"), QStringLiteral("WIDTH"), QStringLiteral("800"));
    // A new key goes after the last non-blank line of its section, so Height lands above the blank
    // line that separates the sections.
    ini.setValue(QStringLiteral("Window"), QStringLiteral("Height"), QStringLiteral("480"));
    ini.setValue(QStringLiteral("Other"), QStringLiteral("b"), QStringLiteral("2"));
    // An unknown section is appended at the end, after a blank line, with its first key.
    ini.setValue(q(u"新"), q(u"キー"), q(u"値"));
    EXPECT_EQ(ini.text(), q(u"; 設定\r\n"
                            u"[Window]\r\n"
                            u"Width=800\r\n"
                            u"Title=\"  quoted  \"\r\n"
                            u"Single='x'\r\n"
                            u"Half=\"open\r\n"
                            u"Empty=\r\n"
                            u"just text\r\n"
                            u"Height=480\r\n"
                            u"\r\n"
                            u"[ Other ]\r\n"
                            u"a=1=2\r\n"
                            u"b=2\r\n"
                            u"[window]\r\n"
                            u"Width=999\r\n"
                            u"\r\n"
                            u"[新]\r\n"
                            u"キー=値\r\n"));

    // removeKey and removeSection return true only when they removed something, so a repeated call
    // returns false.
    EXPECT_TRUE(ini.removeKey(QStringLiteral("window"), QStringLiteral("title")));
    EXPECT_FALSE(ini.removeKey(QStringLiteral("window"), QStringLiteral("title")));
    // Only "[ Other ]" goes; both case variants of Window remain, and Window still holds the
    // Height added above.
    EXPECT_TRUE(ini.removeSection(QStringLiteral("other")));
    EXPECT_FALSE(ini.removeSection(QStringLiteral("other")));
    EXPECT_FALSE(ini.value(QStringLiteral("Other"), QStringLiteral("a")));
    EXPECT_FALSE(ini.value(QStringLiteral("Window"), QStringLiteral("Title")));
    EXPECT_EQ(ini.value(QStringLiteral("Window"), QStringLiteral("Height")), QStringLiteral("480"));
    EXPECT_EQ(ini.sectionNames(), QStringList({QStringLiteral("Window"), QStringLiteral("window"), q(u"新")}));
}

TEST(IniFile, FilesAreReadInAnyEncodingAndWrittenAsUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // A file from Windows: CP932 with CR LF.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toCodePage(q(u"[画面]\r\n色=青\r\n")));
    }
    // The file's bytes come from toCodePage, not UTF-8, yet readProfileString still finds the
    // value.
    EXPECT_EQ(readProfileString(path, q(u"画面"), q(u"色"), QString()), q(u"青"));
    ASSERT_TRUE(writeProfileString(path, q(u"画面"), q(u"幅"), QStringLiteral("1")));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // After one write the whole file is UTF-8, including the lines that were already there.
        EXPECT_EQ(file.readAll(), q(u"[画面]\r\n色=青\r\n幅=1\r\n").toUtf8());
    }
    // Paths written with "\" work too; values are cut at 255 characters.
    const QString windowsPath = QString(path).replace(u'/', u'\\');
    // The backslash form reaches the same file, since the slash path below reads back what was
    // written through it.
    ASSERT_TRUE(writeProfileString(windowsPath, QStringLiteral("s"), QStringLiteral("long"),
                                   QString(300, u'x')));
    EXPECT_EQ(readProfileString(path, QStringLiteral("s"), QStringLiteral("long"), QString()),
              QString(255, u'x'));
    // A missing key gives back the default that was passed in.
    EXPECT_EQ(readProfileString(path, QStringLiteral("s"), QStringLiteral("none"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Removing what is not there succeeds and leaves the file alone.
    EXPECT_TRUE(deleteProfileKey(path, QStringLiteral("nothing"), QStringLiteral("k")));
    // Deleting from a file that does not exist reports success and does not create it.
    EXPECT_TRUE(deleteProfileSection(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("s")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.ini"))));
    // A file that cannot be written fails.
    EXPECT_FALSE(writeProfileString(dir.filePath(QStringLiteral("no/such/dir.ini")), QStringLiteral("s"),
                                    QStringLiteral("k"), QStringLiteral("v")));
    // An empty path fails like a path whose folder is missing.
    EXPECT_FALSE(writeProfileString(QString(), QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
}
