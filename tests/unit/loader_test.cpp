// Loading program texts into LineRecords: line classification, particle
// marking, comments, continued lines and the parenthesis check.
#include "engine/loader.h"
#include "engine/script_text.h"
#include "engine/setting_table.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Does nothing; only its address matters, so a test can check which handler parseLine attached to
// a record.
void settingHandler(LineRecord &, Engine &) {}

// Collects the source text of each record in order, so a test can compare the line layout left
// after preprocessing.
QStringList sourcesOf(const QVector<LineRecord> &records)
{
    QStringList sources;
    for (const LineRecord &record : records)
        sources << record.source;
    return sources;
}

// The text an error box shows for a message reported at a given line.
QString boxText(const QString &message, int line, int number)
{
    // The box text is the message, a CR LF, then the 1-based line number and the error number in
    // brackets.
    return message + QStringLiteral("\r\n［%1行目 エラー番号%2］").arg(line).arg(number);
}

}  // namespace

// The rows pin down these rules. もし makes an IfLine only when a space, a full-width space or 、
// follows it. A 。 outside 「」 makes a Sequence. '=' or '＝' makes an Assign, but not inside
// parentheses. は makes an Assign only when 、 or a space follows it, so "Xは3" stays a Command. A
// left side with の makes a PropertyAssign.
TEST(LoaderParse, ClassifiesEveryLineKind)
{
    struct Case {
        const char16_t *text;
        LineKind kind;
        const char16_t *verb, *objectText, *targetText;
    };
    // Particles are found even inside plain words: in "かにかまを食べる" the に splits off the target "か"
    // and the を the object "かま". A second を is left in the object text. An empty line is a Command
    // with every field empty.
    const Case cases[] = {
        {u"", LineKind::Command, u"", u"", u""},
        {u"手順は　挨拶", LineKind::ProcedureHead, u"", u"", u""},
        {u"終わり", LineKind::ProcedureEnd, u"", u"", u""},
        {u"開始：", LineKind::Label, u"", u"", u""},
        {u"もし X なら", LineKind::IfLine, u"もし", u"X なら", u""},
        {u"もし　X＝1なら", LineKind::IfLine, u"もし", u"X＝1なら", u""},
        {u"もし、Xが1なら", LineKind::IfLine, u"もし", u"Xが1なら", u""},
        {u"もしXなら", LineKind::Command, u"もしXなら", u"", u""},
        {u"「a」を表示。「b」を表示", LineKind::Sequence, u"", u"", u""},
        {u"「a。」を表示", LineKind::Command, u"表示", u"「a。」", u""},
        {u"X＝3", LineKind::Assign, u"X", u"3", u""},
        {u"X=3", LineKind::Assign, u"X", u"3", u""},
        {u"X ＝ 1+2", LineKind::Assign, u"X", u"1+2", u""},
        {u"Xは、3", LineKind::Assign, u"X", u"3", u""},
        {u"Xは 3", LineKind::Assign, u"X", u"3", u""},
        {u"Xは　3", LineKind::Assign, u"X", u"3", u""},
        {u"A(1)=2", LineKind::Assign, u"A(1)", u"2", u""},
        {u"ボタン１の文字は 「A」", LineKind::PropertyAssign, u"ボタン１の文字", u"「A」", u""},
        {u"Xは3", LineKind::Command, u"Xは3", u"", u""},
        {u"F(a=1)", LineKind::Command, u"F(a=1)", u"", u""},
        {u"「こんにちは、世界」を表示", LineKind::Command, u"表示", u"「こんにちは、世界」", u""},
        {u"Xは 「A」を表示", LineKind::Command, u"表示", u"Xは 「A」", u""},
        {u"「a」を「b」へ コピー", LineKind::Command, u"コピー", u"「a」", u"「b」"},
        {u"「b」に「a」を追加", LineKind::Command, u"追加", u"「a」", u"「b」"},
        {u"「a」を、表示", LineKind::Command, u"表示", u"「a」", u""},
        {u"「a」を「b」を表示", LineKind::Command, u"表示", u"「a」を「b」", u""},
        {u"かにかまを食べる", LineKind::Command, u"食べる", u"かま", u"か"},
        {u"右へ　90", LineKind::Command, u"右へ", u"90", u"右"},
        {u"表示　「a b」", LineKind::Command, u"表示", u"「a b」", u""},
        {u"表示 a b", LineKind::Command, u"表示", u"a b", u""},
        {u"終了", LineKind::Command, u"終了", u"", u""},
    };
    for (const Case &c : cases) {
        // With no setting table passed, no setting name is looked up, so every row must leave
        // handler null.
        const LineRecord r = parseLine(q(c.text), nullptr);
        SCOPED_TRACE(q(c.text).toStdString());
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.source, q(c.text));
        EXPECT_EQ(r.verb, q(c.verb));
        EXPECT_EQ(r.objectText, q(c.objectText));
        EXPECT_EQ(r.targetText, q(c.targetText));
        EXPECT_EQ(r.handler, nullptr);
    }
}

TEST(LoaderParse, CommandLineKeepsMarkedWorkAndArguments)
{
    const LineRecord r = parseLine(q(u"「a」を「b」に移動"), nullptr);
    // U+0003 characters are placed on both sides of each particle found in the work text, while
    // source stays as it was written.
    EXPECT_EQ(r.work, q(u"「a」\u0003を\u0003「b」\u0003に\u0003移動"));
    EXPECT_EQ(r.argTexts, QStringList({q(u"「a」"), q(u"「b」"), q(u"「b」")}));
}

TEST(LoaderParse, SettingItemOnTheLeftMakesSettingAssignment)
{
    SettingTable settings;
    settings.add(q(u"エラー"), SettingEntry{q(u"エラー"), 0, {}, &settingHandler});
    struct Case {
        const char16_t *text;
        LineKind kind;
        CommandHandler handler;
    };
    // Only the exact setting name on the left makes a SettingAssign and attaches its handler.
    // "エラー数" and "エラーの色" merely start with it, so they fall back to an Assign or a PropertyAssign
    // with no handler.
    const Case cases[] = {
        {u"エラーは 無視", LineKind::SettingAssign, &settingHandler},
        {u"エラー＝無視", LineKind::SettingAssign, &settingHandler},
        {u"エラー数は 3", LineKind::Assign, nullptr},
        {u"エラーの色は 赤", LineKind::PropertyAssign, nullptr},
    };
    for (const Case &c : cases) {
        const LineRecord r = parseLine(q(c.text), &settings);
        SCOPED_TRACE(q(c.text).toStdString());
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.handler, c.handler);
    }
}

TEST(LoaderParticles, ListReceivesArgumentsAndNiIsHe)
{
    LineRecord r;
    r.work = q(u"「a」を 「b」に移動");
    QStringList particles{q(u"に"), q(u"を"), q(u"から")};
    // markParticles replaces each particle in the list with the text found before it, or with an
    // empty string when it does not occur: [に, を, から] becomes [「b」, 「a」, ""]. In the returned
    // parts に is written as へ, and the space before 「b」 is kept. The same call also fills
    // argTexts, targetText and verb.
    const QStringList parts = markParticles(r, particles);
    EXPECT_EQ(parts, QStringList({q(u"「a」"), q(u"を"), q(u" 「b」"), q(u"へ"), q(u"移動")}));
    EXPECT_EQ(particles, QStringList({q(u"「b」"), q(u"「a」"), QString()}));
    EXPECT_EQ(r.argTexts, particles);
    EXPECT_EQ(r.targetText, q(u"「b」"));
    EXPECT_EQ(r.verb, q(u"移動"));
}

// Marking is idempotent: running it again on already marked work gives the same parts, the same
// work and the same arguments.
TEST(LoaderParticles, MarkingTwiceChangesNothing)
{
    for (const char16_t *text : {u"「a」を、「b」へ表示", u"をX", u"「a」から「b」まで数える"}) {
        LineRecord r;
        r.work = q(text);
        QStringList first{q(u"を"), q(u"へ"), q(u"から"), q(u"まで")};
        const QStringList firstParts = markParticles(r, first);
        const QString marked = r.work;
        QStringList second{q(u"を"), q(u"へ"), q(u"から"), q(u"まで")};
        EXPECT_EQ(markParticles(r, second), firstParts) << q(text).toStdString();
        EXPECT_EQ(r.work, marked);
        EXPECT_EQ(second, first);
    }
}

// With twelve particles nothing is marked, not even the を that does occur, and every entry is
// cleared.
TEST(LoaderParticles, AtMostElevenParticlesAreMarked)
{
    LineRecord r;
    r.work = q(u"「a」を表示");
    QStringList particles(11, q(u"から"));
    particles << q(u"を");
    markParticles(r, particles);
    EXPECT_EQ(r.work, q(u"「a」を表示"));
    EXPECT_EQ(particles, QStringList(12, QString()));
}

// Particles inside 「」 and （） are skipped, so only the last を splits the line.
TEST(LoaderParticles, ParticlesInsideBracketsAreNotMarked)
{
    LineRecord r;
    r.work = q(u"「aをb」（cをd）を表示");
    QStringList particles{q(u"を")};
    const QStringList parts = markParticles(r, particles);
    EXPECT_EQ(parts, QStringList({q(u"「aをb」（cをd）"), q(u"を"), q(u"表示")}));
}

TEST(LoaderProgram, PreprocessesLines)
{
    struct Case {
        const char16_t *program;
        QStringList sources;
    };
    // Only CR LF separates lines; a lone \n or \r stays inside the line. A trailing CR LF yields
    // an empty last record. Tabs are dropped, and half-width and full-width spaces at both ends
    // are trimmed. A line ending in 、 is joined with the next, and an empty record is left in its
    // place so the line count stays. A space after the 、 ends the continuation. An '_' at the end
    // inside a literal joins the lines and keeps the CR LF. Both ' and ’ start a line comment.
    const Case cases[] = {
        {u"", {}},
        {u"a\r\n", {q(u"a"), q(u"")}},
        {u"a\nb\rc", {q(u"a\nb\rc")}},
        {u"「a\tb」を表示", {q(u"「ab」を表示")}},
        {u"　 表示 　", {q(u"表示")}},
        // block comments keep the line count
        {u"A/* x\r\ny */B\r\nC", {q(u"A"), q(u"B"), q(u"C")}},
        {u"/*/表示", {q(u"表示")}},
        {u"/**/a/*\r\n*/b", {q(u"a"), q(u"b")}},
        {u"「/*」を表示", {q(u"「/*」を表示")}},
        // only the comment found is removed, not the same text in a literal
        {u"「/*c*/」を表示\r\n/*c*/X＝1", {q(u"「/*c*/」を表示"), q(u"X＝1")}},
        // line comments
        {u"「a」を表示 // c", {q(u"「a」を表示")}},
        {u"「a//b」を表示", {q(u"「a//b」を表示")}},
        {u"X＝1 ' c", {q(u"X＝1")}},
        {u"X＝1’c'd", {q(u"X＝1")}},
        // continued lines
        {u"「a」、\r\n「b」、\r\n「c」を表示", {q(u"「a」、「b」、「c」を表示"), q(u""), q(u"")}},
        {u"X＝「a_\r\nb」", {q(u"X＝「a\r\nb」"), q(u"")}},
        {u"「a」、// note\r\n「b」を表示", {q(u"「a」、「b」を表示"), q(u"")}},
        {u"「a」、 \r\n表示", {q(u"「a」、"), q(u"表示")}},
        {u"　　「a」、\r\n　　「b」を表示", {q(u"「a」、　　「b」を表示"), q(u"")}},
        // a group still open at the end lands in its first line
        {u"表示\r\n「a」、\r\n「b」、", {q(u"表示"), q(u"「a」、「b」、"), q(u"")}},
    };
    for (const Case &c : cases) {
        // A fresh engine for each case keeps boxes from earlier cases out of the check.
        orvel::testing::TestEngine t;
        const auto records = loadProgram(q(c.program), t.engine);
        EXPECT_EQ(sourcesOf(records), c.sources) << q(c.program).toStdString();
        EXPECT_TRUE(t.user.boxes.empty()) << q(c.program).toStdString();
    }
}

TEST(LoaderProgram, ContinuedStatementIsParsedInItsFirstRecord)
{
    orvel::testing::TestEngine t;
    const auto records = loadProgram(q(u"「a」、\r\n「b」、\r\n「c」を表示\r\nX＝1"), t.engine);
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].kind, LineKind::Command);
    EXPECT_EQ(records[0].verb, q(u"表示"));
    EXPECT_EQ(records[0].objectText, q(u"「a」、「b」、「c」"));
    // Each joined line stays behind as an empty Command record, so only record 0 carries the
    // parsed statement.
    EXPECT_EQ(records[1].kind, LineKind::Command);
    EXPECT_TRUE(records[1].source.isEmpty());
    EXPECT_TRUE(records[2].verb.isEmpty());
    EXPECT_EQ(records[3].kind, LineKind::Assign);
}

TEST(LoaderProgram, UnclosedBlockCommentReportsItsLineAndLoadsNothing)
{
    orvel::testing::TestEngine t;
    const auto records = loadProgram(q(u"表示\r\n\r\n「a」/* a\r\n表示"), t.engine);
    EXPECT_TRUE(records.isEmpty());
    const QString message = q(u"コメントの終了記号「*/」がありません。");
    // The box names the line where the comment opened, with error number 999.
    ASSERT_EQ(t.user.texts(), QStringList{boxText(message, 3, 999)});
    EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconInformation);
    EXPECT_EQ(t.engine.error.errNum, 999);
    EXPECT_EQ(t.engine.error.word, q(u"/*"));
}

TEST(LoaderProgram, ParenthesisCheck)
{
    struct Case {
        const char16_t *program;
        QStringList boxes;
    };
    const QString missingClose = q(u"）が%1ヶ所不足しています");
    const QString missingOpen = q(u"（が%1ヶ所不足しています");
    // Each line is checked on its own, and the box gives the count of the missing bracket with
    // error number 0. Text inside 「」 is skipped only when the 「 is closed. Text joined from a
    // continued line is not checked.
    const Case cases[] = {
        {u"（a(b)）", {}},
        {u"「（」を表示", {}},
        {u"「a」、\r\n（b", {}},  // joined text is not checked
        {u"（a", {boxText(missingClose.arg(1), 1, 0)}},
        {u"表示\r\na））", {boxText(missingOpen.arg(2), 2, 0)}},
        {u"「（」（（", {boxText(missingClose.arg(2), 1, 0)}},
        {u"「（（", {boxText(missingClose.arg(2), 1, 0)}},  // unbalanced 「 protects nothing
    };
    for (const Case &c : cases) {
        orvel::testing::TestEngine t;
        loadProgram(q(c.program), t.engine);
        EXPECT_EQ(t.user.texts(), c.boxes) << q(c.program).toStdString();
    }
}

// After a faulty line the lines below are still preprocessed, and every
// faulty line is reported.
TEST(LoaderProgram, LinesBelowAParenthesisReportArePreprocessed)
{
    orvel::testing::TestEngine t;
    const auto records = loadProgram(
        q(u"（a\r\nX＝1 // 「b」を表示\r\n「b」、\r\n「c」を表示\r\n　b)"), t.engine);
    // The comment after X＝1 is removed even though it contains a literal, the continuation below
    // the faulty line is still joined, and the leading full-width space of the last line is
    // trimmed.
    EXPECT_EQ(sourcesOf(records), QStringList({q(u"（a"), q(u"X＝1"), q(u"「b」、「c」を表示"),
                                               q(u""), q(u"b)")}));
    // One box for each faulty line, each with its own line number.
    EXPECT_EQ(t.user.texts(),
              QStringList({boxText(q(u"）が1ヶ所不足しています"), 1, 0),
                           boxText(q(u"（が1ヶ所不足しています"), 5, 0)}));
    EXPECT_EQ(records[1].kind, LineKind::Assign);
}

TEST(ScriptText, LoneLineFeedsBecomeCrLf)
{
    const struct {
        const char *given;
        const char *expected;
    } cases[] = {
        {"", ""},
        {"ab", "ab"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"\n", "\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\r\n\nb\n", "a\r\n\r\nb\r\n"},
        {"a\rb", "a\rb"},
    };
    for (const auto &c : cases) {
        // Only a \n with no \r before it gets a \r added; a lone \r is left as it is.
        EXPECT_EQ(lineFeedsToCrLf(QString::fromLatin1(c.given)), QString::fromLatin1(c.expected))
            << c.given;
    }
}

TEST(ScriptFile, ReadsWholeFilesAndRefusesWhatIsNoFile)
{
    QTemporaryDir dir;
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // An empty file gives an empty but present string, unlike the missing file below, which gives
    // nothing.
    EXPECT_EQ(readScriptFile(write("empty.kiv", QByteArray())), QString());
    EXPECT_EQ(readScriptFile(write("lines.kiv", "a\nb\n")), QStringLiteral("a\r\nb\r\n"));
    // Many blocks long, with a character of three bytes at its end.
    const QByteArray big = QByteArray(300000, 'x') + "\xE3\x81\x82";
    const std::optional<QString> read = readScriptFile(write("big.kiv", big));
    ASSERT_TRUE(read);
    // 300000 'x' plus the three UTF-8 bytes of あ decode to 300001 characters, so a character at
    // the very end is decoded whole.
    EXPECT_EQ(read->size(), 300001);
    EXPECT_EQ(read->back(), QChar(u'あ'));
    EXPECT_FALSE(readScriptFile(dir.filePath(QStringLiteral("missing.kiv"))));
    // A folder is refused like a missing file.
    EXPECT_FALSE(readScriptFile(dir.path()));
}
