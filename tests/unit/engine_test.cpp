// The engine object: error reporting, the error modes, run states and the
// protection key.
#include "test_support.h"

#include "engine/command_table.h"
#include "engine/protection.h"
#include "engine/resource_tables.h"
#include "engine/user_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

TEST(EngineErrors, CatalogueTextsExpandWithLocation)
{
    TestEngine t;
    t.engine.mainScriptPath = QStringLiteral("/home/u/sample.kiv");
    t.engine.currentLine = 11;
    t.engine.reportError(1, box::IconInformation, QStringLiteral("ほげ"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.user.boxes[0].text,
              QStringLiteral("知らない命令です。\r\n命令が正しいか確認してください。\r\nほげ\r\n"
                             "［sample.kiv 12行目 エラー番号1］"));
    // In the default error mode the box gets OkCancel added to the given icon, as in the Show row
    // of the modes test, so the user can answer Cancel and stop the run.
    EXPECT_EQ(t.user.boxes[0].style, box::IconInformation + box::OkCancel);
    EXPECT_TRUE(t.user.boxes[0].isError);
    EXPECT_EQ(t.engine.error.line, 12);
    EXPECT_EQ(t.engine.error.file, QStringLiteral("sample.kiv"));
    // getErrWord gives back the extra word passed to reportError, without the catalogue text
    // around it.
    EXPECT_EQ(t.engine.getErrWord(), QStringLiteral("ほげ"));
}

TEST(EngineErrors, QuotedMessagesAndUnknownNumbers)
{
    EXPECT_EQ(catalogueMessage(23), QStringLiteral("\"）\"がありません。"));
    // left(8) compares only the first eight UTF-16 units of message 21, which begin with the
    // quoted symbols.
    EXPECT_EQ(catalogueMessage(21).left(8), QStringLiteral("\"、\"か\"，\"の"));
    TestEngine t;
    // Number 12345 has no catalogue text, so the box holds only the line break and the tag; the 7
    // passed in appears unchanged, and with no script path the tag has no file part.
    t.engine.reportError(12345, box::IconInformation, QString(), QString(), 7);
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.user.boxes[0].text, QStringLiteral("\r\n［7行目 エラー番号12345］"));
}

TEST(EngineErrors, PackagedRunsShowNoLocation)
{
    TestEngine t;
    // In a Packaged run the box holds the bare catalogue message: no location tag and no trailing
    // line break.
    t.engine.runMode = RunMode::Packaged;
    t.engine.reportError(11, box::IconWarning);
    EXPECT_EQ(t.user.boxes.at(0).text, QStringLiteral("数値が大きすぎます"));
}

TEST(EngineErrors, CancelStopsTheRunAndSilencesLaterErrors)
{
    TestEngine t;
    // answers are handed out to the boxes in order; Cancel on the first error box ends the run, so
    // 「後」 and ふが never run.
    t.user.answers = {box::Cancel};
    const QStringList shown = t.run(QStringLiteral("ほげ\r\n「後」を表示\r\nふが"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("ほげ")));
    EXPECT_EQ(t.engine.getStatus(), int(RunState::ErrorStopped));
    // Once the run is ErrorStopped, further reportError calls return 0 and show no box.
    EXPECT_EQ(t.engine.reportError(1, box::IconInformation), 0);
    EXPECT_EQ(t.user.boxes.size(), 1u);
}

TEST(EngineErrors, ModesDecideWhatIsShown)
{
    // One row per mode, with the number of boxes it should show and, when it shows one, the style.
    struct Row {
        ErrorMode mode;
        size_t boxes;
        int style;
    };
    const Row rows[] = {
        {ErrorMode::Show, 1, box::IconWarning + box::OkCancel},
        {ErrorMode::Continue, 1, box::IconWarning},
        {ErrorMode::Ignore, 0, 0},
        {ErrorMode::Report, 0, 0},
    };
    for (const Row &row : rows) {
        TestEngine t;
        t.engine.error.mode = row.mode;
        t.engine.reportError(8, box::IconWarning, QStringLiteral("x"));
        ASSERT_EQ(t.user.boxes.size(), row.boxes) << int(row.mode);
        if (row.boxes) {
            EXPECT_EQ(t.user.boxes[0].style, row.style);
        }
        // Error number 8 is recorded in every mode, including Ignore and Report, which show
        // nothing.
        EXPECT_EQ(t.engine.error.errNum, 8);
    }
}

TEST(EngineErrors, ErrLineBeforeAnyErrorIsTheCurrentLine)
{
    TestEngine t;
    t.engine.currentLine = 4;
    // Before any error, getErrLine falls back to currentLine plus one, so 4 gives 5, matching the
    // one-based lines in error tags.
    EXPECT_EQ(t.engine.getErrLine(), 5);
}

TEST(EngineRun, PartialMatchRunsAndCachesTheHandler)
{
    TestEngine t;
    // 表示する is not a command name; the partial match finds 表示 and its handler is stored on the
    // parsed line, and the status goes back to Idle after a normal end.
    EXPECT_EQ(t.run(QStringLiteral("「やあ」を表示する")), QStringList{QStringLiteral("やあ")});
    EXPECT_EQ(t.engine.files[0].lines[0].handler, t.engine.commands.find(QStringLiteral("表示"))->handler);
    EXPECT_EQ(t.engine.getStatus(), int(RunState::Idle));
}

TEST(EngineRun, RegistrationTextsSplitAtCommasWhetherLiteralOrMade)
{
    const struct {
        const char16_t *text;
        QStringList pieces;
    } cases[] = {
        {u"", {}},
        {u"表示", {QStringLiteral("表示")}},
        {u"置き換え,置換", {QStringLiteral("置き換え"), QStringLiteral("置換")}},
        {u"を,,から,", {QStringLiteral("を"), QString(), QStringLiteral("から"), QString()}},
    };
    for (const auto &c : cases) {
        const QString literal = literalText(c.text);
        const QString made = QString::fromUtf16(c.text);
        // Both ways of building the text must split alike.
        EXPECT_EQ(splitRegistrationText(literal), c.pieces) << literal.toStdString();
        EXPECT_EQ(splitRegistrationText(made), c.pieces) << made.toStdString();
    }
    // Every alias of a row is found, and each by its own name.
    TestEngine t;
    // Each name of a row has its own entry: 置換 is found under itself, and 置き換え carries the
    // particles を, から and へ.
    EXPECT_EQ(t.engine.functions.find(QStringLiteral("置換"))->name, QStringLiteral("置換"));
    EXPECT_EQ(t.engine.functions.find(QStringLiteral("置き換え"))->joshi,
              (QStringList{QStringLiteral("を"), QStringLiteral("から"), QStringLiteral("へ")}));
}

// The families' command rows meet in one partial-match order: the rows
// in their order (each with all its names), then the kana aliases; a
// command whose family is not built keeps its place.
TEST(CommandTable, PartialMatchesFollowTheOrderOfTheFamiliesRows)
{
    struct Case {
        const char16_t *verb;
        const char16_t *found;
    };
    const Case cases[] = {
        {u"追加保存する", u"追加保存"},      // before 保存 and 追加
        {u"辞書保存せよ", u"辞書保存"},      // before 保存
        {u"起動して待つ", u"起動して待"},    // before 起動
        {u"再起動する", u"起動"},            // 起動 comes before 再起動
        {u"ファイル属性変更せよ", u"ファイル属性変更"},
        {u"ひょうじして保存", u"保存"},      // every kanji row before the kana
        {u"ひょうじしてぬける", u"ぬける"},  // a kana name in a row's own names
        {u"いれてひょうじ", u"いれ"},        // the kana in their own order
        {u"とびこえ", u"とび"},
        {u"画像コピーする", u"画像コピー"},  // not built, before コピー
    };
    TestEngine t;
    // findPartial returns the first matching entry in the table's order, which is why 追加保存 and
    // 辞書保存 must come before 保存.
    for (const Case &c : cases) {
        const CommandEntry *entry = t.engine.commands.findPartial(q(c.verb));
        ASSERT_TRUE(entry) << q(c.verb).toStdString();
        EXPECT_EQ(entry->name, q(c.found)) << q(c.verb).toStdString();
    }
    // 画像コピー keeps an entry, and its place in the order, but has no handler.
    EXPECT_FALSE(t.engine.commands.find(q(u"画像コピー"))->handler);
    // A kana alias runs its row's handler but takes none of its particles.
    const CommandEntry *use = t.engine.commands.find(q(u"使う"));
    const CommandEntry *useInKana = t.engine.commands.find(q(u"つかう"));
    EXPECT_EQ(useInKana->handler, use->handler);
    EXPECT_EQ(use->joshi, QStringList{q(u"として")});
    EXPECT_TRUE(useInKana->joshi.isEmpty());
}

TEST(EngineRun, UnknownVerbReportsMessageOneEachTimeTheLineRuns)
{
    TestEngine t;
    // The default answer to the error box lets the run go on, so 次 is still shown after the error
    // for ほげほげ.
    const QStringList shown = t.run(QStringLiteral("ほげほげ\r\n「次」と表示"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("ほげほげ\r\n［t.kiv 1行目 エラー番号1］")));
    EXPECT_EQ(shown[1], QStringLiteral("次"));
}

TEST(EngineRun, CommandsOfMissingFamiliesAreUnknown)
{
    TestEngine t;
    const QStringList shown = t.run(QStringLiteral("「a」をダウンロード"));
    ASSERT_EQ(shown.size(), 1);
    // Commands whose family is missing are reported as unknown, and the box names the verb.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("ダウンロード")));
}

TEST(EngineRun, ShowUsesStyleWordsAndSums)
{
    TestEngine t;
    // 質問 and はいといいえ are style words joined by +, and the test expects their sum, 36; a plain show
    // box is not marked as an error.
    t.run(QStringLiteral("「はい？」を質問+はいといいえで表示"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.user.boxes[0].style, 36);
    EXPECT_FALSE(t.user.boxes[0].isError);
}

TEST(EngineRun, SequencesRunLeftToRightUnlessTheFirstHoldsACondition)
{
    TestEngine t;
    EXPECT_EQ(t.run(QStringLiteral("「1」を表示。「2」を表示。「3」を表示")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // When the first statement holds a condition, the line is not run as a sequence split at 。,
    // and the test expects nothing at all to be shown.
    EXPECT_TRUE(t.run(QStringLiteral("1＝1なら「a」を表示。「b」を表示")).isEmpty());
}

// A statement run by text is found again in later runs of the same engine
// only as what that run's procedures make of it.
TEST(EngineRun, StatementsRunByTextFollowEachRunsProcedures)
{
    TestEngine t;
    const QString statement = QStringLiteral("もし 1＝1なら 挨拶\r\n");
    EXPECT_EQ(t.run(statement + QStringLiteral("手順は　挨拶\r\n「やあ」を表示\r\n終わり")),
              QStringList{QStringLiteral("やあ")});
    const QStringList shown = t.run(statement);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("エラー番号1")));
    // The failing second run and this run's また show that a procedure bound in an earlier run is
    // not reused; each run binds 挨拶 afresh.
    EXPECT_EQ(t.run(statement + QStringLiteral("手順は　挨拶\r\n「また」を表示\r\n終わり")),
              QStringList{QStringLiteral("また")});
}

TEST(EngineRun, OrderCommandRunsATextAsALine)
{
    TestEngine t;
    // The inner quoted text is run as a line of its own, so the nested 表示 shows 内.
    EXPECT_EQ(t.run(QStringLiteral("「「内」を表示」をＫＩＶに命令")), QStringList{QStringLiteral("内")});
}

TEST(Protection, KeysRoundTripAndDetectDamage)
{
    std::array<bool, 5> on{};
    // Five categories, with 1 and 3 switched on; parsing the made key must give the same switches
    // back.
    on[1] = on[3] = true;
    const QString key = makeProtectionKey(on);
    const ProtectionKey parsed = parseProtectionKey(key);
    EXPECT_TRUE(parsed.present);
    EXPECT_TRUE(parsed.intact);
    EXPECT_EQ(parsed.on, on);
    QString damaged = key;
    // Shifting the first digit by one, wrapping 9 to 0, must make the key fail its check; an empty
    // key counts as not present.
    damaged[0] = QChar(u'0' + (key[0].unicode() - u'0' + 1) % 10);
    EXPECT_FALSE(parseProtectionKey(damaged).intact);
    EXPECT_FALSE(parseProtectionKey(QString()).present);
}

TEST(Protection, ASwitchedOnCategoryBlocksInEveryRun)
{
    PrivateHome home;
    std::array<bool, 5> on{};
    on[protect::System] = true;
    ASSERT_TRUE(writeAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"),
                                QStringLiteral("Key"), makeProtectionKey(on)));
    TestEngine t;
    // A run sets trusted, yet the stored key is still read and its switches still apply.
    t.run(QString());  // a run sets Trusted; the user's choice still holds
    EXPECT_TRUE(t.engine.trusted);
    EXPECT_FALSE(protectionCheck(t.engine, protect::ForeignCode));
    // With only System on, the check for Files returns true and ForeignCode returns false; the
    // Files check shows one box with error 99.
    EXPECT_TRUE(protectionCheck(t.engine, protect::Files));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_TRUE(t.user.boxes[0].text.contains(QStringLiteral("エラー番号99")));
    writeAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"), QStringLiteral("Key"), QString());
    t.run(QString());
    // Each run reads the setting again: with the key cleared, the ForeignCode check now returns
    // true as well.
    EXPECT_TRUE(protectionCheck(t.engine, protect::ForeignCode));
}

TEST(Protection, ADamagedKeyIsReportedAtTheStartOfARun)
{
    PrivateHome home;
    writeAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"), QStringLiteral("Key"),
                    QStringLiteral("9120"));
    TestEngine t;
    // A key that fails its check is reported in a box at the start of the run, and the script
    // still runs afterwards.
    const QStringList shown = t.run(QStringLiteral("「続く」を表示"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("保護機能の設定が壊れています。")));
    EXPECT_EQ(shown[1], QStringLiteral("続く"));
}
