// The string functions and the function call around them. Each row of
// the main table is a term, the value it must give, and the number of the
// error it must report (0: none).
#include "test_support.h"

#include "library/function_args.h"
#include "engine/expression.h"
#include "engine/variables.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;

// One row of the term table. When error is not 0, the row also expects exactly one recorded box
// and that error number. The value is still compared, so an error row also fixes what the term
// gives after its report.
struct TermCase {
    const char16_t *term;
    const char16_t *value;
    int error = 0;
    int icon = 0;  // checked when not 0
};

void expectTerms(TestEngine &t, std::initializer_list<TermCase> cases)
{
    for (const TermCase &c : cases) {
        const QString term = q(c.term);
        // Each row begins with no boxes and errNum at 0, so a box or error number left by an
        // earlier row can neither satisfy nor fail this one. The engine itself, with its
        // variables, is shared across all rows.
        t.user.boxes.clear();
        t.engine.error.errNum = 0;
        EXPECT_EQ(t.eval(term), q(c.value)) << term.toStdString();
        // A row without an error number demands that no box at all was recorded. This is how
        // silent outcomes, such as 一行だけ with 99999, are told apart from reported ones.
        if (c.error == 0) {
            EXPECT_TRUE(t.user.boxes.empty()) << term.toStdString();
            continue;
        }
        EXPECT_EQ(t.user.boxes.size(), 1u) << term.toStdString();
        EXPECT_EQ(t.engine.error.errNum, c.error) << term.toStdString();
        // Masking the style with 0x70 keeps only the icon bits compared with box::IconWarning or
        // box::IconInformation, so the buttons of the box do not matter. The emptiness guard
        // avoids indexing when the size check above has already failed.
        if (c.icon != 0 && !t.user.boxes.empty()) {
            EXPECT_EQ(t.user.boxes[0].style & 0x70, c.icon) << term.toStdString();
        }
    }
}

}  // namespace

TEST(StringFunctions, Table)
{
    TestEngine t;
    // X is read by the interpolation row 「値は［X］です」, which must therefore give 値は3です.
    setVariable(t.engine, QStringLiteral("X"), QStringLiteral("3"));
    // The clipboard is filled so the row 貼り付け has a known text, clip, to return.
    t.engine.clipboard->setText(QStringLiteral("clip"));
    // Short name for the icon that most error rows expect.
    constexpr int Warning = box::IconWarning;
    expectTerms(t, {
        // Separators and particles.
        {u"左（「あいうえお」,2）", u"あい"},
        {u"左（「あいうえお」、2）", u"あい"},
        {u"左（「あいうえお」，2）", u"あい"},
        {u"左（「あいうえお」を2文字だけ）", u"あい"},
        {u"左（2文字だけ、「あいうえお」を）", u"あい"},
        // 左, 右 and their errors; integer slots round ties to even.
        {u"左（「あいうえお」,9）", u"あいうえお"},
        {u"左（「abcdef」,2.5）", u"ab"},
        {u"左（「abcdef」,3.5）", u"abcd"},
        {u"左（「abc」,「x」）", u""},
        {u"左（「あいうえお」,-1）", u"", 5, Warning},
        {u"右（「あいうえお」,2）", u"えお"},
        {u"右（「あいうえお」,-1）", u"", 5, Warning},
        // 真ん中 and 後ろから左.
        {u"真ん中（「あいうえお」,2,3）", u"いうえ"},
        {u"真ん中（「あいうえお」,2）", u"いうえお"},
        {u"真ん中（「あいうえお」）", u""},
        {u"真ん中（「あいうえお」,9,1）", u""},
        {u"真ん中（「あいうえお」,0,1）", u"", 31, Warning},
        {u"真ん中（「あいうえお」,2,-1）", u"", 31, Warning},
        {u"後ろから左（「abcde」,2）", u"abc"},
        {u"後ろから左（「abc」,4）", u""},
        {u"後ろから左（「abc」,-1）", u"abc"},
        // 置き換え: left to right without overlap, case significant; the
        // particles name the text, the old and the new text in that order.
        {u"置き換え（「a-b-c」,「-」,「+」）", u"a+b+c"},
        {u"置換（「aaa」,「aa」,「b」）", u"ba"},
        {u"置き換え（「abc」,「」,「x」）", u"abc"},
        {u"置き換え（「ABC」,「b」,「x」）", u"ABC"},
        {u"置き換え（「a-b」を「-」から「+」へ）", u"a+b"},
        // 取り出せ.
        {u"取り出せ（1,「<a>x</a>」,「<a>」,「</a>」）", u"x"},
        {u"取り出せ（2,「[1][22]」,「[」,「]」）", u"22"},
        {u"取り出せ（1,「<a></a>」,「<a>」,「</a>」）", u""},
        {u"取り出せ（1,「<a>xy」,「<a>」,「」）", u"x"},
        {u"取り出せ（3,「<a>x</a>」,「<a>」,「</a>」）", u""},
        {u"取り出せ（0,「<a>x</a>」,「<a>」,「</a>」）", u""},
        {u"取り出せ（1,「<A>x</A>」,「<a>」,「</a>」,「区別しない」）", u"x"},
        {u"取り出せ（1番目、「<a>x</a>」を「<a>」から「</a>」まで）", u"x"},
        // Lines and spaces.
        {u"一行だけ（「a［改行］b」,2）", u"b"},
        {u"一行だけ（「a」,0）", u""},
        {u"一行だけ（「a」,99999）", u""},  // out of the slot's range: no message
        {u"スペース削除（「  a b  」）", u"a b"},
        {u"スペース削除（「　a 」）", u"　a"},
        {u"左のスペース削除（「  a  」）", u"a  "},
        {u"右のスペース削除（「  a  」）", u"  a"},
        {u"スペース（3）", u"   "},
        {u"スペース（3回）", u"   "},
        {u"スペース（-1）", u""},
        {u"繰り返せ（3,「ab」）", u"ababab"},
        {u"繰り返せ（「ab」を2回）", u"abab"},
        {u"繰り返せ（0,「ab」）", u""},
        {u"繰り返せ（-1,「ab」）", u""},
        {u"改行", u"\r\n"},
        {u"エンター", u"\r\n"},
        {u"タブ", u"\t"},
        // Codes and bytes of CP932.
        {u"アスキー（「A」）", u"65"},
        {u"アスキー（「あ」）", u"-32096"},
        {u"アスキー（「ｱ」）", u"177"},
        {u"アスキー（「」）", u""},
        {u"キャラクタ（65）", u"A"},
        {u"キャラクタ（-32096）", u"あ"},
        {u"キャラクタ（33440）", u"あ"},
        {u"キャラクタ（「x」）", u""},
        {u"キャラクタ（99999999999）", u"", 90, Warning},
        {u"バイト文字数（「aあｱ」）", u"4"},
        // Case, width and kana.
        {u"大文字（「abcｄé」）", u"ABCＤÉ"},
        {u"小文字（「ABCＤÉ」）", u"abcｄé"},
        {u"全角（「Aｱ1 ｶﾞ\\」）", u"Ａア１　ガ￥"},
        {u"半角（「Ａア１ガ￥」）", u"Aｱ1ｶﾞ\\"},
        {u"ひらがな（「カタカナ・ヴヽ」）", u"かたかな・ゔゝ"},
        {u"カタカナ（「ひらがなー」）", u"ヒラガナー"},
        {u"ふりがな（「漢字を読む」）", u"かんじをよむ"},
        // Counting.
        {u"いくつ（「a,b,c」,「,」）", u"2"},
        {u"いくつ（「aaaa」,「aa」）", u"2"},
        {u"いくつ（「」,「a」）", u"0"},
        {u"いくつ（「abc」,「」）", u"0"},
        {u"行数（「」）", u"1"},
        {u"何行（「a［改行］b［改行］」）", u"3"},
        {u"文字数（「あいう」）", u"3"},
        {u"文字数（「𠮷」）", u"2"},
        // Searching.
        {u"探せ（1,「abcabc」,「c」）", u"3"},
        {u"探せ（4,「abcabc」,「c」）", u"6"},
        {u"探せ（1,「ABC」,「b」）", u"0"},
        {u"探せ（1,「ABC」,「b」,「区別しない」）", u"2"},
        {u"探せ（1,「」,「b」）", u"0"},
        {u"探せ（,「abcabc」,「c」）", u"", 5, Warning},
        {u"探せ（9,「abc」,「c」）", u"0", 5, Warning},
        {u"後ろから探せ（「abcabc」,「c」）", u"6"},
        {u"後ろから探せ（「abcabc」,「c」,5）", u"3"},
        {u"後ろから探せ（「abcabc」,「bc」,5）", u"2"},
        {u"後ろから探せ（「ABC」,「b」,0,「区別しない」）", u"2"},
        {u"後ろから探せ（「abc」,「c」,9）", u"0"},
        {u"後ろから探せ（「abc」,「c」,-2）", u""},
        {u"一括検索（「aaa」,「aa」）", u"1,2"},
        {u"一括検索（「aaa」,「」）", u"1,2,3"},
        {u"一括検索（「abcabc」,「c」,4）", u"6"},
        {u"一括検索（「aBcAbc」,「b」,1,「区別しない」）", u"2,5"},
        {u"一括検索（「abc」,「x」）", u""},
        {u"一括検索（「」,「x」）", u""},
        // Formats.
        {u"書式（1234.5,「#,##0」）", u"1,235"},
        {u"パーセント（0.5）", u"50.00%"},
        {u"パーセント（「x」）", u""},
        {u"通貨形式（1234.5）", u"¥1,235"},
        // The clipboard.
        {u"貼り付け", u"clip"},
        // Values around the calls: interpolation, joins, named constants,
        // unknown names.
        {u"「値は［X］です」", u"値は3です"},
        {u"「［未定義］」", u""},
        {u"「a」＆「b」", u"ab"},
        {u"はい", u"6"},
        {u"キャンセル", u"2"},
        {u"OK", u"1"},  // found by its exact name, letter case and all
        {u"ok", u"ok"},
        {u"未知の関数（1）", u"未知の関数（1）", 6, box::IconInformation},
        {u"未知の言葉", u"未知の言葉"},
    });

    // Checked apart from the table because only the start of this message is fixed. 1e12 is too
    // large for the integer slot of スペース, so one box with the overflow text is expected. Neither
    // the value nor the error number is checked here.
    t.user.boxes.clear();
    t.eval(q(u"スペース（1e12）"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(
        q(u"有効桁数をオーバーしています。\r\n整数のみ指定可能な場合は10桁、小数は15桁まで有効です")))
        << t.user.boxes[0].text.toStdString();
}

// Every alias is an entry of its own with the row's count and particles.
TEST(StringFunctions, RegisteredRows)
{
    TestEngine t;
    // flags holds the count each name is registered with, and it matches the particles where there
    // are any. 置換 takes three, with を, から and へ, while エンター takes none.
    const struct {
        const char16_t *name;
        int flags;
        QStringList joshi;
    } rows[] = {
        {u"置換", 3, {q(u"を"), q(u"から"), q(u"へ")}},
        {u"取り出せ", 4, {q(u"番目"), q(u"を"), q(u"から"), q(u"まで")}},
        {u"何行", 1, {}},
        {u"エンター", 0, {}},
        {u"スペース", 1, {q(u"回")}},
    };
    for (const auto &row : rows) {
        // find gives null for an unregistered name, and the ASSERT ends the test before the
        // dereference on the next lines.
        const FunctionEntry *entry = t.engine.functions.find(q(row.name));
        ASSERT_NE(entry, nullptr) << q(row.name).toStdString();
        EXPECT_EQ(entry->flags, row.flags) << q(row.name).toStdString();
        EXPECT_EQ(entry->joshi, row.joshi) << q(row.name).toStdString();
    }
    // 置換 and 置き換え are separate entries, yet both must point at one handler, so the two spellings
    // run the same code.
    EXPECT_EQ(t.engine.functions.find(q(u"置換"))->handler,
              t.engine.functions.find(q(u"置き換え"))->handler);
}

// 切り取り takes characters out of a variable; the name and the mode are
// read as written.
TEST(StringFunctions, CutOutOfVariable)
{
    // before is V's value going in, result is what the call returns, after is V's value coming
    // out, and error is the expected error number, with 0 for none.
    struct Case {
        const char16_t *before;
        const char16_t *call;
        const char16_t *result;
        const char16_t *after;
        int error;
    };
    // Traced: (V,2,3) on abcdef takes three characters from the second, giving bcd and leaving
    // aef. A full-width ２ reads like 2. 右 with 5 on abc returns abc yet leaves V unchanged, while
    // 左 with 9 empties it. W names no variable, so V stays as it was.
    const Case cases[] = {
        {u"abcdef", u"切り取り（V,左,2）", u"ab", u"cdef", 0},
        {u"abcdef", u"切り取り（V,左,２）", u"ab", u"cdef", 0},
        {u"abc", u"切り取り（V,左,9）", u"abc", u"", 0},
        {u"abcdef", u"切り取り（V,右,2）", u"ef", u"abcd", 0},
        {u"abc", u"切り取り（V,右,5）", u"abc", u"abc", 0},
        {u"abcdef", u"切り取り（V,2,3）", u"bcd", u"aef", 0},
        {u"abcdef", u"切り取り（V,0,3）", u"", u"abcdef", 0},
        {u"abcdef", u"切り取り（V,左,-1）", u"", u"abcdef", 5},
        {u"abcdef", u"切り取り（V,-1,2）", u"", u"abcdef", 5},
        {u"abcdef", u"切り取り（W,左,2）", u"", u"abcdef", 999},
    };
    for (const Case &c : cases) {
        // A fresh engine for each case, so V and the recorded boxes start anew without any
        // clearing.
        TestEngine t;
        setVariable(t.engine, QStringLiteral("V"), q(c.before));
        EXPECT_EQ(t.eval(q(c.call)), q(c.result)) << q(c.call).toStdString();
        EXPECT_EQ(getVariable(t.engine, QStringLiteral("V")).value, q(c.after))
            << q(c.call).toStdString();
        // Error rows expect exactly one box, and all other rows expect none.
        EXPECT_EQ(t.user.boxes.size(), c.error ? 1u : 0u) << q(c.call).toStdString();
        if (c.error) {
            EXPECT_EQ(t.engine.error.errNum, c.error) << q(c.call).toStdString();
        }
    }
}

// The separators are ",", "，" and "、". Text inside 「」, （） or ［］ is never cut, and one pair of （）
// around the whole text is dropped. Empty pieces between two separators are kept, while an empty
// text gives no pieces at all.
TEST(FunctionArguments, SplitAtSeparators)
{
    const struct {
        const char16_t *text;
        QStringList pieces;
    } cases[] = {
        {u"a,b", {"a", "b"}},
        {u"a、b", {"a", "b"}},
        {u"a，b", {"a", "b"}},
        {u"a、b,c", {q(u"a、b"), "c"}},  // "、" cuts only where no "," remains
        {u"a,b、c", {"a", "b", "c"}},      // past the last ",", a "、" cuts
        {u"「a,b」,c", {q(u"「a,b」"), "c"}},
        {u"f（1,2）,3", {q(u"f（1,2）"), "3"}},
        {u"［a,b］,c", {q(u"［a,b］"), "c"}},
        {u"（a,b）", {"a", "b"}},
        {u",a,b", {",a", "b"}},  // the first character never cuts
        {u"a,,b", {"a", "", "b"}},
        {u"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitFunctionArguments(q(c.text)), c.pieces) << q(c.text).toStdString();
}

TEST(FunctionArguments, LongArgumentTextsAreReadLikeShortOnes)
{
    // An argument text too long for the kept forms is cut and ordered in
    // room of its own call; the result is the same as for a short one.
    TestEngine t;
    // 502 characters whose last two are いう. So 右 with 2 gives いう, 文字数 gives 502, and 置換 turns only
    // the い after the 500 あ into x.
    const QString text = QString(500, u'あ') + QStringLiteral("いう");
    const struct {
        QString call;
        QString result;
    } cases[] = {
        {q(u"右（「") + text + q(u"」,2）"), q(u"いう")},
        {q(u"右（2文字だけ、「") + text + q(u"」を）"), q(u"いう")},
        {q(u"文字数（「") + text + q(u"」）"), QStringLiteral("502")},
        {q(u"置換（「") + text + q(u"」,「い」,「x」）"), QString(500, u'あ') + QStringLiteral("xう")},
    };
    // Evaluated through evaluateTerm directly. Only the last 20 characters go into a failure
    // message, since each call is over 500 characters long.
    for (const auto &c : cases)
        EXPECT_EQ(evaluateTerm(t.engine, c.call), c.result) << c.call.right(20).toStdString();
}

TEST(FunctionArguments, IntegerConversion)
{
    // Both conversions round ties to even (2.5 to 2, 3.5 to 4, -2.5 to -2) and accept a thousands
    // comma and an &H prefix (&H10 is 16). They give nullopt on overflow or on a text that is no
    // number. 32768 fits 32 bits but not 16, whose maximum is 32767, and 2147483648 is one past
    // the 32-bit maximum.
    const struct {
        const char *text;
        std::optional<qint32> value32;
        std::optional<qint16> value16;
    } cases[] = {
        {"2.5", 2, 2},        {"3.5", 4, 4},       {"-2.5", -2, -2},
        {"1,000", 1000, 1000}, {"&H10", 16, 16},   {"32768", 32768, std::nullopt},
        {"2147483647", 2147483647, std::nullopt},  {"2147483648", std::nullopt, std::nullopt},
        {"x", std::nullopt, std::nullopt},         {"", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(textToInt32(QString::fromLatin1(c.text)), c.value32) << c.text;
        EXPECT_EQ(textToInt16(QString::fromLatin1(c.text)), c.value16) << c.text;
    }
    // Unlike the optional-returning conversions, requireInt32 throws FunctionFailure. Its kind
    // separates a number too large (Overflow) from a text that is no number (Invalid).
    EXPECT_THROW(requireInt32(QStringLiteral("1e12")), FunctionFailure);
    // The call is repeated inside try to read the kind, which EXPECT_THROW does not hand back.
    try {
        requireInt32(QStringLiteral("1e12"));
    } catch (const FunctionFailure &failure) {
        EXPECT_EQ(failure.kind, FunctionFailure::Kind::Overflow);
    }
    try {
        requireInt32(QStringLiteral("abc"));
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "a text that is no number converts";
    } catch (const FunctionFailure &failure) {
        EXPECT_EQ(failure.kind, FunctionFailure::Kind::Invalid);
    }
}

TEST(FunctionArguments, SlotsKeepInitialValues)
{
    TestEngine t;
    // Each piece is evaluated before conversion, so 「a」＆「b」 arrives as ab. A piece that does not
    // convert to its slot's type leaves the slot's initial value. given() counts the four pieces
    // supplied rather than the five slots.
    const auto args = fetchArguments(t.engine, q(u"「a」＆「b」,「x」,7,8"),
                                     {Slot::text(), Slot::int32(5), Slot::int16(), Slot::int32(9),
                                      Slot::text(QStringLiteral("none"))});
    EXPECT_EQ(args.text(0), QStringLiteral("ab"));
    EXPECT_EQ(args.number(1), 5);  // not a number: the initial value stays
    EXPECT_EQ(args.number(2), 7);
    EXPECT_EQ(args.number(3), 8);
    EXPECT_EQ(args.text(4), QStringLiteral("none"));  // no piece for it
    EXPECT_EQ(args.given(), 4);
    // Splits the same way as fetchArguments but leaves each piece unevaluated, quotes and join
    // sign included.
    const auto raw = fetchRawArguments(q(u"X,「a」＆「b」"), {Slot::text(), Slot::text()});
    EXPECT_EQ(raw.text(1), q(u"「a」＆「b」"));
}

namespace {

// An object runtime that knows one text box and one button.
class TextControls : public ObjectRuntime {
public:
    // One entry per edit reaching テキスト１, written as the edit's number, the find text and the
    // replacement, joined by colons.
    QStringList edits;
    // These overrides find no object and do nothing, so only editTextControl decides what the
    // clipboard commands below reach.
    bool resolvesObject(const QString &, bool) override { return false; }
    std::optional<QString> readValue(const QString &) override { return std::nullopt; }
    bool isPropertyPath(const QString &) override { return false; }
    void writeProperty(const QString &, const QString &) override {}
    std::optional<int> runObjectCommand(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool showWindow(const QString &, const QString &, const QString &) override { return false; }
    void reset() override {}
    // Three outcomes: ボタン１ exists but holds no text, テキスト１ is the one text control, and every
    // other word names no object.
    TextEditOutcome editTextControl(const QString &word, TextEdit edit, const QString &find,
                                    const QString &replacement) override
    {
        if (word == u"ボタン１")
            return TextEditOutcome::NotTextControl;
        if (word != u"テキスト１")
            return TextEditOutcome::NoObject;
        edits << QString::number(int(edit)) + u':' + find + u':' + replacement;
        return TextEditOutcome::Done;
    }
};

}  // namespace

TEST(ClipboardCommands, ReachTextControls)
{
    TestEngine t;
    TextControls controls;
    // The engine reaches the controls through this plain pointer. It is set back to nullptr at the
    // end because controls, declared after t, is destroyed before the engine.
    t.engine.objects = &controls;
    // The line naming 無いもの adds no edit and, as checked below, shows no box. The replace line's
    // find text is evaluated first, so ab arrives rather than the quoted join.
    const QStringList shown = t.run(q(u"テキスト１を切り取り\r\n"
                                      u"テキスト１に貼り付け\r\n"
                                      u"無いものを切り取り\r\n"
                                      u"テキスト１から「a」＆「b」を「c」へ置き換え\r\n"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    // Cut, paste and replace arrive as edits 0, 1 and 2, in script order. Only the replace carries
    // a find text and a replacement.
    EXPECT_EQ(controls.edits, QStringList({"0::", "1::", "2:ab:c"}));

    // Each run clears the boxes, so the size check below counts this line's box alone. Pasting
    // into the button is refused with error 106.
    t.run(q(u"ボタン１を貼り付け"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.engine.error.errNum, 106);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(q(u"「ボタン１」は、選択できません。")));

    // Replacing in the button is reported as error 105 with the error icon.
    t.run(q(u"ボタン１から「a」を「b」へ置き換え"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.engine.error.errNum, 105);
    EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconError);
    t.engine.objects = nullptr;
}
