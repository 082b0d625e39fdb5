// Control structures and procedures: the pairing of もし blocks, compound
// conditions, the procedure table, event procedures, record layouts and
// the guard around foreign routines.
#include "test_support.h"

#include "engine/conditions.h"
#include "engine/foreign_calls.h"
#include "engine/protected_script.h"
#include "engine/variables.h"

#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::q;
using orvel::testing::TestEngine;

namespace {

// Joins the lines with CR LF, the line break every script in these tests uses, so each array
// element becomes one script line in order.
QString program(std::initializer_list<const char16_t *> lines)
{
    QStringList all;
    for (const char16_t *line : lines)
        all << QString::fromUtf16(line);
    return all.join(QStringLiteral("\r\n"));
}

}  // namespace

// ifDepth holds, for each line, how many もし blocks enclose it. An opening line counts at the depth
// outside its block, while its もし終わり still counts at the depth inside. A もし line that carries its
// command on the same line opens nothing, so the もし終わり two lines below it closes the outer block
// and w is back at 0.
TEST(IfPairing, DepthCountsTheBlocksAroundEachLine)
{
    TestEngine t;
    t.run(program({
        u"もし A＝1なら",                // 0
        u"x＝1",                         // 1
        u"もし B＝1なら",                // 1
        u"y＝1",                         // 2
        u"もし終わり",                   // 2: the inner block's end
        u"もし C＝1なら 「z」を表示",    // 1: one line, opens nothing
        u"もし終わり",                   // 1
        u"w＝1",                         // 0
    }));
    EXPECT_EQ(t.engine.files[0].ifDepth, (QVector<int>{0, 1, 1, 2, 2, 1, 1, 0}));
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(IfPairing, UnclosedBlockIsReportedAtItsLine)
{
    TestEngine t;
    t.run(program({u"x＝1", u"もし x＝2なら", u"もし x＝3なら", u"y＝1", u"もし終わり"}));
    ASSERT_FALSE(t.user.boxes.empty());
    EXPECT_EQ(t.user.boxes[0].text, QStringLiteral("「もし終わり」がありません。\r\n［2行目 エラー番号24］"));
}

TEST(IfPairing, StrayEndStopsThePairingBelowIt)
{
    TestEngine t;
    // The leading もし終わり gets depth 1 and every line after it gets 0, so the block opened on the
    // second line is no longer counted.
    t.run(program({u"もし終わり", u"もし 1＝1なら", u"x＝1", u"もし終わり"}));
    EXPECT_EQ(t.engine.files[0].ifDepth, (QVector<int>{1, 0, 0, 0}));
}

TEST(Conditions, GroupsNeedAllOrAny)
{
    TestEngine t;
    t.run(program({u"A＝1", u"B＝2"}));
    struct Case {
        const char16_t *condition;
        bool any;
        bool holds;
    };
    // Each case is a condition, the any flag and the expected result, with A=1 and B=2. With any
    // false every ［］ group must hold; with any true one is enough. かつ between groups, a ［ inside a
    // quoted text, and parentheses inside a group all leave the grouping intact.
    const Case cases[] = {
        {u"A＝1", false, true},
        {u"A＝2", false, false},
        {u"［A＝1］［B＝2］", false, true},
        {u"［A＝1］［B＝3］", false, false},
        {u"［A＝5］［B＝2］", true, true},
        {u"［A＝5］［B＝5］", true, false},
        {u"［A＝1］かつ［B＝2］", false, true},
        {u"［「［」＝「［」］［B＝2］", false, true},
        {u"［（A＋1）＝2］", false, true},
    };
    for (const Case &c : cases) {
        const QString condition = QString::fromUtf16(c.condition);
        EXPECT_EQ(evaluateCondition(t.engine, condition, cmp::Equal, c.any), c.holds) << condition.toStdString();
    }
}

// Conditions run again and again (kept with their parsed sides) compare
// the values of each pass: both sides names, a range, a constant.
TEST(Conditions, IfLinesRunAgainSeeTheCurrentValues)
{
    // With J=3 and i from 1 to 5, i＜J shows for 1 and 2, and the range test shows in for 2 to 4.
    // The one-line でないなら branch shows J>i for 1 and 2 and J<=i from 3 on, which gives the expected
    // sequence in loop order.
    TestEngine t;
    const QStringList shown = t.run(program({
        u"Jは 3",
        u"iに1から5まで繰り返す",
        u"  もし i＜Jなら 「［i］<J」を表示",
        u"  もし i＝2 から 4なら",
        u"    「［i］in」を表示",
        u"  もし終わり",
        u"  もし J＞iなら 「J>［i］」を表示 でないなら 「J<=［i］」を表示",
        u"繰り返し終わり",
    }));
    EXPECT_EQ(shown.join(u' ').toStdString(), "1<J J>1 2<J 2in J>2 3in J<=3 4in J<=4 J<=5");
}

TEST(Conditions, AllStopsAtTheFirstFalseGroupAnyEvaluatesEvery)
{
    TestEngine t;
    // 数える adds one to 回数 and gives back 1, so 回数 shows whether the second group was evaluated at
    // all.
    t.run(program({u"回数＝0", u"手順は　数える", u"回数に1を足せ", u"1で抜ける", u"終わり"}));
    // In all mode the first false group ends the evaluation, so 数える is not called and 回数 stays 0.
    EXPECT_FALSE(evaluateCondition(t.engine, QStringLiteral("［1＝2］［数える（）＝1］")));
    EXPECT_EQ(getVariable(t.engine, QStringLiteral("回数")).value, QStringLiteral("0"));
    // In any mode the first group already holds, yet 数える still runs and 回数 becomes 1.
    EXPECT_TRUE(evaluateCondition(t.engine, QStringLiteral("［1＝1］［数える（）＝1］"), cmp::Equal, true));
    EXPECT_EQ(getVariable(t.engine, QStringLiteral("回数")).value, QStringLiteral("1"));
}

TEST(Procedures, ValueGivenBackKeepsItsTextAndNumber)
{
    // A procedure's value reaches its caller as text (表示, それ) and as a
    // number (arithmetic, comparison) unchanged, whether it is a number
    // the procedure computed or a text it was given.
    const struct {
        const char16_t *argument;
        const char16_t *text;   // the value as text
        const char16_t *plusOne;  // the value + 1
    } cases[] = {
        {u"41＋1", u"42", u"43"},  {u"「007」", u"007", u"8"},   {u"「1.0」", u"1.0", u"2"},
        {u"-5", u"-5", u"-4"},      {u"「abc」", u"abc", u"1"},   {u"0.5", u"0.5", u"1.5"},
        {u"「」", u"", u"1"},
    };
    // Each case gets a fresh engine. Texts that are not numbers count as 0 in arithmetic, so 「abc」
    // and 「」 plus one give 1, while 「007」 plus one gives 8 and its text stays 007.
    for (const auto &c : cases) {
        TestEngine t;
        // 同じ gives back its argument unchanged. Each case uses it four ways: shown, read back
        // through それ, plus one, and compared with the expected text.
        const QString call = q(u"同じ（") + q(c.argument) + q(u"）");
        const QStringList lines{call + q(u"を表示"), q(u"それを表示"), call + q(u"＋1を表示"),
                                q(u"もし ") + call + q(u"＝「") + q(c.text) + q(u"」なら 「等しい」を表示"),
                                q(u"手順は　同じ（n）"), q(u"nで抜ける"), q(u"終わり")};
        EXPECT_EQ(t.run(lines.join(u"\r\n")), (QStringList{q(c.text), q(c.text), q(c.plusOne), q(u"等しい")}))
            << call.toStdString();
    }
}

TEST(Procedures, EachCallBindsItsOwnParameters)
{
    // Calls with the same parameters one after another, with fewer
    // arguments, and with a variable the body declares (in a procedure
    // with parameters and in one without): each call sees only what it
    // was given. A parameter left without an argument is no
    // local variable, so 〈bは…〉 there writes the global b.
    TestEngine t;
    // 二つ（1,2） adds 12/ and then sets its own a and b. 二つ（5） leaves b unbound, so 記録 reads the
    // unset global b, which shows as its name (5b/). Its bは「w」 then sets that global, which 試す（3）
    // shows as 3w/. Each 無引数 adds a bare / because its c starts empty, and c read outside any
    // procedure is never set and shows as [c].
    const QStringList shown = t.run(program({
        u"記録は 「」", u"xは 二つ（1,2）", u"xは 二つ（3,4）", u"xは 二つ（5）", u"xは 二つ（6,7）",
        u"xは 試す（1,2）", u"xは 試す（3）", u"無引数", u"無引数", u"xは 試す（4,5）",
        u"記録は 記録＆「[」＆c＆「]」", u"記録を表示",
        u"手順は　二つ（a,b）", u"記録は 記録＆a＆b＆「/」", u"aは 「z」", u"bは 「w」", u"終わり",
        u"手順は　試す（a,b）", u"ここだけの変数は c", u"記録は 記録＆a＆b＆c＆「/」", u"cは 「x」", u"終わり",
        u"手順は　無引数", u"ここだけの変数は c", u"記録は 記録＆c＆「/」", u"cは 「q」", u"終わり",
    }));
    EXPECT_EQ(shown, QStringList{q(u"12/34/5b/67/12/3w///45/[c]")});
}

TEST(Procedures, ReplacingANameMovesItToTheEnd)
{
    ProcedureTable table;
    table.replace({QStringLiteral("!増やす"), 0, 3, QStringLiteral("x")});
    table.replace({QStringLiteral("挨拶"), 0, 7, QString()});
    // Replacing 増やす finds the entry stored as !増やす. The table still holds two names, and the
    // replaced one moves after 挨拶.
    table.replace({QStringLiteral("増やす"), 1, 9, QStringLiteral("y")});
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.inOrder()[0].name, QStringLiteral("挨拶"));
    EXPECT_EQ(table.inOrder()[1].name, QStringLiteral("増やす"));
    // The marked spelling still finds the entry, and that entry now carries the new firstLine 9.
    ASSERT_NE(table.find(QStringLiteral("!増やす")), nullptr);
    EXPECT_EQ(table.find(QStringLiteral("増やす"))->firstLine, 9);
    // A name spelled with other characters is not found, even for the same word.
    EXPECT_EQ(table.find(QStringLiteral("あいさつ")), nullptr);
}

TEST(Procedures, EventProcedureRunsAndRestoresTheState)
{
    TestEngine t;
    t.run(program({
        u"「本体」を表示",
        u"手順は　ボタン１をクリック",
        u"押された＝「はい」",
        u"繰り返しから抜ける",
        u"抜ける",
        u"押された＝「抜けた後」",
        u"終わり",
    }));
    // The caller's state is set to known values first, so each field can be checked afterwards for
    // having been put back.
    auto callerLocals = std::make_shared<VariableTable>();
    t.engine.locals = callerLocals;
    t.engine.currentLine = 0;
    t.engine.thisObject = QStringLiteral("前の物");
    t.engine.loopExit = false;
    LineRecord waiting;
    waiting.source = QStringLiteral("待機");
    // currentCommand points at a line owned by this test, and runEventProcedure must leave the
    // pointer as it found it.
    t.engine.currentCommand = &waiting;

    // The procedure sets 押された, leaves the loop and returns with 抜ける before its last assignment.
    // The value is therefore はい, not 抜けた後, and afterwards loopExit and returnRequested are both
    // clear again.
    EXPECT_TRUE(runEventProcedure(t.engine, QStringLiteral("ボタン１をクリック"), QStringLiteral("ボタン１")));
    EXPECT_EQ(t.engine.globals.find(QStringLiteral("押された"))->value(), QStringLiteral("はい"));
    EXPECT_EQ(t.engine.locals, callerLocals);
    EXPECT_EQ(t.engine.currentLine, 0);
    EXPECT_FALSE(t.engine.loopExit);
    EXPECT_FALSE(t.engine.returnRequested);
    EXPECT_EQ(t.engine.thisObject, QStringLiteral("前の物"));
    EXPECT_EQ(t.engine.currentCommand, &waiting);
    // A procedure name the script does not define gives false.
    EXPECT_FALSE(runEventProcedure(t.engine, QStringLiteral("ボタン２をクリック")));
}

TEST(Records, LayoutPlacesFieldsAsCDoes)
{
    TestEngine t;
    // Field sizes follow the kinds: integer 2, long 4, double 8, $d=3 a three-byte text, @f 8,
    // single 4.
    t.run(QStringLiteral("@R を「a=integer,b=long,c=double,$d=3,e=integer,@f=long,g=single」で辞書初期化"));
    const Lookup record = getVariable(t.engine, QStringLiteral("@R"));
    ASSERT_TRUE(record.found);
    RecordLayout layout;
    ASSERT_TRUE(recordLayout(record.value, layout));
    struct Expected {
        const char *name;
        int offset, size;
        char kind;
    };
    // Fields are placed as C aligns them. b moves from 2 to 4, e from 19 to 20, and @f from 22 to
    // 24. g ends at 36, and total rounds up to 40, a multiple of the largest alignment, 8.
    const Expected expected[] = {
        {"a", 0, 2, 'i'}, {"b", 4, 4, 'i'}, {"c", 8, 8, '%'}, {"$d", 16, 3, '$'},
        {"e", 20, 2, 'i'}, {"@f", 24, 8, '@'}, {"g", 32, 4, '!'},
    };
    ASSERT_EQ(layout.fields.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const RecordLayout::Field &field = layout.fields[qsizetype(i)];
        EXPECT_EQ(field.name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(field.offset, expected[i].offset) << expected[i].name;
        EXPECT_EQ(field.size, expected[i].size) << expected[i].name;
        EXPECT_EQ(field.kind, expected[i].kind) << expected[i].name;
    }
    EXPECT_EQ(layout.total, 40);
    // Lines of name=number with no type are not a layout, so recordLayout returns false.
    EXPECT_FALSE(recordLayout(QStringLiteral("a=1\r\nb=2"), layout));
}

TEST(ForeignCalls, LibrariesAreFoundByTheirScriptNames)
{
    const QString routines = QStringLiteral(ORVEL_TEST_ROUTINES);
    QString asDll = routines;
    asDll.replace(QStringLiteral(".so"), QStringLiteral(".dll"));
    // The routines library opens under its own name and under the same name ending in .dll; the
    // short names libc and m also open.
    for (const QString &name : {routines, asDll, QStringLiteral("libc"), QStringLiteral("m")}) {
        void *library = openForeignLibrary(name);
        EXPECT_NE(library, nullptr) << name.toStdString();
        if (library)
            dlclose(library);
    }
    // An unknown name and an empty name both give nullptr.
    EXPECT_EQ(openForeignLibrary(QStringLiteral("no_such_library_anywhere")), nullptr);
    EXPECT_EQ(openForeignLibrary(QString()), nullptr);
}

TEST(ForeignCalls, ACrashInsideTheGuardIsCaughtAndLaterCallsWork)
{
    void *library = openForeignLibrary(QStringLiteral(ORVEL_TEST_ROUTINES));
    ASSERT_NE(library, nullptr);
    // The three routines come from the test library, and each is cast to the signature its use
    // below needs.
    auto crash = reinterpret_cast<int (*)()>(dlsym(library, "crash_now"));
    auto divide = reinterpret_cast<int (*)(int, int)>(dlsym(library, "divide"));
    auto add = reinterpret_cast<int (*)(int, int)>(dlsym(library, "add_two"));
    ASSERT_TRUE(crash && divide && add);

    // runGuarded returns false when the routine crashes and true when it returns normally.
    EXPECT_FALSE(runGuarded([&] { crash(); }));
    // volatile keeps the zero from being known at compile time, so the division by zero happens
    // inside the routine at run time.
    volatile int zero = 0;
    EXPECT_FALSE(runGuarded([&] { divide(1, zero); }));
    int sum = 0;
    EXPECT_TRUE(runGuarded([&] { sum = add(2, 3); }));
    EXPECT_EQ(sum, 5);
    // A second crash after a normal call is still caught, so the guard works again after each
    // catch.
    EXPECT_FALSE(runGuarded([&] { crash(); }));
    dlclose(library);
}

namespace {

// An object runtime that knows one object, 窓, and records kind words.
class KindRecorder : public ObjectRuntime {
public:
    // Maps each kind word to the class spec it was first bound to.
    QHash<QString, QString> kinds;
    bool resolvesObject(const QString &word, bool) override { return word == u"窓"; }
    std::optional<QString> readValue(const QString &) override { return std::nullopt; }
    bool isPropertyPath(const QString &) override { return false; }
    void writeProperty(const QString &, const QString &) override {}
    std::optional<int> runObjectCommand(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool showWindow(const QString &, const QString &, const QString &) override { return false; }
    void reset() override { kinds.clear(); }
    bool bindExtensionKind(const QString &word, const QString &classSpec) override
    {
        // A word already present is refused with false and keeps its first spec, which the engine
        // reports as a name already in use.
        if (kinds.contains(word))
            return false;
        kinds.insert(word, classSpec);
        return true;
    }
};

}  // namespace

TEST(ContextObjects, KindWordsAreBoundOnce)
{
    TestEngine t;
    KindRecorder runtime;
    // objects points at a local runtime, so it is reset to nullptr at the end, before the runtime
    // goes out of scope.
    t.engine.objects = &runtime;
    const QStringList shown = t.run(program({
        u"「KivExtra.Tcpip」を通信として利用",
        u"「Plugin.Class」を「/opt/p.so」から道具として利用",
        u"「Other.Class」を通信として利用",
    }));
    EXPECT_EQ(runtime.kinds.value(QStringLiteral("通信")), QStringLiteral("KivExtra.Tcpip"));
    // With a から path the stored spec is the class name, @, then the path.
    EXPECT_EQ(runtime.kinds.value(QStringLiteral("道具")), QStringLiteral("Plugin.Class@/opt/p.so"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("すでに同じ名前が利用されています。\r\n通信\r\n［t.kiv 3行目 エラー番号0］")});
    t.engine.objects = nullptr;
}

TEST(ContextObjects, AboutChoosesThisObjectUntilItsEnd)
{
    TestEngine t;
    KindRecorder runtime;
    t.engine.objects = &runtime;
    // KindRecorder knows only 窓, so the second ついて line leaves 窓 as thisObject and shows no
    // message.
    t.run(QStringLiteral("窓について\r\n無い物について"));
    EXPECT_EQ(t.engine.thisObject, QStringLiteral("窓"));
    t.engine.runComnd(QStringLiteral("ついて終わり"));
    EXPECT_EQ(t.engine.thisObject, QString());
    EXPECT_TRUE(t.user.boxes.empty());
    // A ついて終わり with no open ついて gives exactly one message.
    t.engine.runComnd(QStringLiteral("ついて終わり"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(QStringLiteral("「～について」が使われていません。")));
    t.engine.objects = nullptr;
}

TEST(Procedures, IncludedProtectedFileRunsOnceAndKeepsItsProcedures)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("parts.kvx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds protectScript's output, so 参照 has to read the protected form.
    file.write(protectScript(program({u"「部品の本文」を表示", u"手順は　部品", u"「部品の手順」を表示", u"終わり"})));
    file.close();
    TestEngine t;
    // The included body shows 部品の本文 once, the call 部品 reaches its procedure, and the missing file
    // gives a message as the third shown text.
    const QStringList shown = t.run(QStringLiteral("「%1」を参照\r\n部品\r\n「無い.kvx」を参照").arg(file.fileName()));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("部品の本文"));
    EXPECT_EQ(shown[1], QStringLiteral("部品の手順"));
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("無い.kvxが見つかりません。")));
    // The included file is listed in files under its base name, not its full temporary path.
    EXPECT_EQ(t.engine.files.back().fileName, QStringLiteral("parts.kvx"));
}
