// Text encodings: the code page, EUC-JP, JIS, UTF-8 and UTF-16LE with their
// edge cases, detection, Base64, the URL form, byte containers and lists,
// 簡易符号化, encoded files, and the functions and the command 復元.
#include "library/base64.h"
#include "library/encoded_files.h"
#include "library/encoding_functions.h"
#include "library/simple_cipher.h"
#include "library/url_form.h"

#include "engine/byte_containers.h"
#include "engine/encodings.h"
#include "engine/protection.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <cstring>
#include <random>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

// A text as written, a leading U+FEFF included.
QString q(const char16_t *text)
{
    // The length comes from char_traits, which stops at the first NUL, so texts with an embedded
    // NUL are built elsewhere with an explicit length.
    return QString(reinterpret_cast<const QChar *>(text),
                   qsizetype(std::char_traits<char16_t>::length(text)));
}

// QByteArray::fromHex skips characters that are not hex digits, so the spaces grouping bytes in
// the tables are ignored.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Readable failure output for byte arrays.
std::string show(const QByteArray &bytes) { return bytes.toHex(' ').toStdString(); }

// The same text written as every kind of character the code page has.
const char16_t *const Mixed = u"日本語のテキスト、ABC abc 123 ＡＢＣ！\r\n髙﨑 ～ ①Ⅰ㈱";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives a marker text rather than empty bytes, so a comparison with
    // expected contents fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate makes a shorter write replace all earlier contents.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every decoder on random bytes: no crash, no hang, and a result no longer
// than the input can give.
template <typename Decode>
void survivesRandomBytes(Decode decode, qsizetype unitsPerByte)
{
    // The fixed seed 7 makes every run decode the same 2000 inputs, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // Each input is 0 to 23 bytes long.
        QByteArray bytes(qsizetype(random() % 24), Qt::Uninitialized);
        for (char &b : bytes) {
            // Favour the bytes the decoders treat specially.
            static const unsigned char special[] = {0x00, 0x0A, 0x0D, 0x1B, '$', '(', 'B',
                                                    0x80, 0x8E, 0x8F, 0xA1, 0xC2, 0xE3,
                                                    0xEF, 0xF0, 0xFE, 0xFF};
            // About one byte in three is taken from the special list, and the rest take any value.
            b = random() % 3 == 0 ? char(special[random() % sizeof special]) : char(random());
        }
        const QString text = decode(bytes);
        // unitsPerByte is 2 for EUC-JP and JIS, whose decoders turn a lone LF into CR LF, and 1
        // for the others.
        ASSERT_LE(text.size(), bytes.size() * unitsPerByte) << show(bytes);
    }
}

}  // namespace

// --- the code page ------------------------------------------------------------

TEST(CodePage, TextToBytes)
{
    const struct {
        const char16_t *text;
        const char *bytes;
    } cases[] = {
        {u"Az\\~", "417a5c7e"},
        {u"あ", "82a0"},
        {u"ｱﾞ", "b1de"},
        {u"～〜", "81608160"},  // full-width tilde and wave dash share a code
        {u"①", "8740"},
        {u"é", "3f"},            // not in the code page
        {u"\U0001F600", "3f3f"},  // each surrogate half on its own
        {u"", ""},
    };
    // Bytes are compared as hex text, so a mismatch prints readable bytes.
    for (const auto &c : cases)
        EXPECT_EQ(show(toCodePage(q(c.text))), show(hex(c.bytes))) << q(c.text).toStdString();
}

TEST(CodePage, BytesToText)
{
    const struct {
        const char *bytes;
        const char16_t *text;
    } cases[] = {
        {"82a0b1", u"あｱ"},
        {"8540", u"・"},        // a pair the code page leaves undefined
        {"8341", u"ア"},       // 0x41 is a trail byte here
        {"8220", u"・ "},       // a lead byte before a byte that is no trail
        {"4182", u"A・"},       // a lead byte at the end
        {"80a0fdfeff", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fromCodePage(hex(c.bytes)), q(c.text)) << c.bytes;
}

TEST(CodePage, EverySingleByteAndTheMixedTextComeBack)
{
    for (int b = 0; b < 256; ++b) {
        // Lead bytes are skipped because one alone decodes to ・ and would not come back as the
        // same byte.
        if (isCodePageLeadByte(uchar(b)))
            continue;
        const QByteArray one(1, char(b));
        EXPECT_EQ(show(toCodePage(fromCodePage(one))), show(one));
    }
    // The mixed text, with full-width and half-width forms, symbols and a CR LF, must survive the
    // round trip unchanged.
    EXPECT_EQ(fromCodePage(toCodePage(q(Mixed))), q(Mixed));
}

TEST(CodePage, CodesOfCharacters)
{
    // codePageCode gives a two-byte code as one number with the lead byte high, and an unmappable
    // character gives 0x3F.
    EXPECT_EQ(codePageCode(QChar(u'あ')), 0x82A0);
    EXPECT_EQ(codePageCode(QChar(u'a')), 0x61);
    EXPECT_EQ(codePageCode(QChar(u'é')), 0x3F);
    EXPECT_EQ(codePageChar(0x82A0), QChar(u'あ'));
    EXPECT_EQ(codePageChar(0x61), QChar(u'a'));
    EXPECT_FALSE(codePageChar(0x82).has_value());    // a lone lead byte
    EXPECT_FALSE(codePageChar(0x4142).has_value());  // no lead byte
    EXPECT_FALSE(codePageChar(0x8540).has_value());  // undefined
}

// --- EUC-JP ----------------------------------------------------------------------

TEST(EucJp, Encoding)
{
    const struct {
        const char16_t *text;
        const char *bytes;
    } cases[] = {
        {u"あ", "a4a2"},
        {u"　亜", "a1a1b0a1"},
        {u"熙", "f4a6"},               // the last row (lead 0xEA)
        {u"ｱa", "8eb161"},             // a single-byte character after katakana stays
        {u"aｱｲb", "618eb18eb262"},
        {u"aｱ", "618eb1"},             // katakana keep their prefix at the very end
        {u"ｱ", "8eb1"},
        {u"\uE000x", "3f78"},          // user-defined characters have no form here
        {u"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(encodeEucJp(q(c.text))), show(hex(c.bytes))) << q(c.text).toStdString();
}

TEST(EucJp, Decoding)
{
    const struct {
        const char *bytes;
        const char16_t *text;
    } cases[] = {
        {"a4a2a4a4", u"あい"},
        {"610a62", u"a\r\nb"},      // a lone LF becomes CR LF
        {"610d0a62", u"a\r\nb"},    // CR LF stays
        {"610d62", u"a\rb"},
        {"41004243", u"A"},          // a zero byte ends the text
        {"a4a2a4", u"あ"},           // a truncated pair is dropped
        {"a400", u""},
        {"8eb1", u"ｱ"},              // half-width katakana
        {"618eb18eb2", u"aｱｲ"},      // ... also at the very end
        {"8eb1a4a2", u"ｱあ"},
        {"8e", u""},                 // a prefix without its katakana
        {"8fb0a141", u"・A"},         // a supplementary character takes three bytes
        {"a441", u"・"},             // a second byte below 0x80
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeEucJp(hex(c.bytes)), q(c.text)) << c.bytes;
}

TEST(EucJp, RoundTripIncludingHalfWidthKatakana)
{
    // Half-width katakana at the start, middle and end of a text must each come back unchanged.
    for (const QString &text : {q(Mixed), q(Mixed) + q(u"ｶﾀｶﾅ"), q(u"ｱ"), q(u"ﾊﾟｰﾄ、ａ")})
        EXPECT_EQ(decodeEucJp(encodeEucJp(text)), text) << text.toStdString();
}

// --- JIS -------------------------------------------------------------------------

TEST(Jis, Encoding)
{
    const struct {
        const char16_t *text;
        const char *bytes;
    } cases[] = {
        {u"abc", "1b284261 6263"},
        {u"あ", "1b24422422"},                     // no escape at the end
        {u"aあb", "1b284261 1b24422422 1b284262"},
        {u"あい", "1b244224222424"},
        {u"ｱ", "1b2842b1"},                        // katakana as 8-bit bytes
        {u"　", "1b24422121"},
        {u"熙", "1b24427426"},
        {u"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(encodeJis(q(c.text))), show(hex(c.bytes))) << q(c.text).toStdString();
    // fromUtf16 with length 3 keeps the NUL in the text, and encoding stops there after the ASCII
    // escape and a.
    EXPECT_EQ(show(encodeJis(QString::fromUtf16(u"a\0b", 3))), show(hex("1b284261")));  // a NUL ends the text
}

TEST(Jis, Decoding)
{
    const struct {
        const char *bytes;
        const char16_t *text;
    } cases[] = {
        {"1b244224221b284261", u"あa"},
        {"2422", u"$\""},              // single-byte mode at the start
        {"1b2440242224", u"あ"},         // any selector after "$"; a half pair is dropped
        {"1b28 4a 41 0a 42", u"A\r\nB"},
        {"1b24422422 0a42", u"あ・"},   // a line feed inside double-byte mode is a pair
        {"41 1b", u"A"},                // a truncated escape
        {"41 1b24", u"A"},
        {"1b2442 2422 00 2424", u"あ"},  // a zero byte ends the text
        {"b1", u"ｱ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeJis(hex(c.bytes)), q(c.text)) << c.bytes;
}

TEST(Jis, RoundTripIncludingHalfWidthKatakana)
{
    const QString text = q(Mixed) + q(u"ｶﾀｶﾅ");
    EXPECT_EQ(decodeJis(encodeJis(text)), text);
}

// --- UTF-8 and UTF-16LE -------------------------------------------------------------

TEST(Utf8, Encoding)
{
    const struct {
        const char16_t *text;
        const char *bytes;
    } cases[] = {
        {u"A", "41"},
        {u"é", "c3a9"},
        {u"あ", "e38182"},
        {u"\U0001F600", "f09f9880"},      // beyond the basic plane: four bytes
        {u"a\U00010000\U0010FFFF", "61f0908080f48fbfbf"},
        {u"\xD83Dx", "efbfbd78"},         // half a pair alone
        {u"x\xDE00", "78efbfbd"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(encodeUtf8(q(c.text))), show(hex(c.bytes))) << c.bytes;
}

TEST(Utf8, DecodingDropsOrReplacesEachInvalidByte)
{
    const struct {
        const char *bytes;
        const char16_t *dropped;
        const char16_t *replaced;
    } cases[] = {
        {"41c3a9e38182", u"Aéあ", u"Aéあ"},
        {"c3", u"", u"?"},                     // truncated
        {"e38141", u"A", u"??A"},              // truncated before an ASCII byte
        {"8041", u"A", u"?A"},                 // a stray continuation byte
        {"c0af", u"", u"??"},
        {"f09f9880", u"\U0001F600", u"\U0001F600"},  // four bytes: a surrogate pair
        {"f09f98", u"", u"???"},               // a truncated four-byte sequence
        {"f4908080", u"", u"????"},            // beyond U+10FFFF
        {"f08f8080", u"", u"????"},            // overlong
        {"e08080", u"", u"???"},               // overlong
        {"eda0bdedb880", u"", u"??????"},      // surrogate halves encoded one by one
        {"0a", u"\n", u"\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(decodeUtf8(hex(c.bytes)), q(c.dropped)) << c.bytes;
        EXPECT_EQ(decodeUtf8(hex(c.bytes), QStringLiteral("?")), q(c.replaced)) << c.bytes;
    }
}

TEST(Utf8, RoundTrip)
{
    const QString text = q(Mixed) + q(u"\U0001F600é");
    EXPECT_EQ(decodeUtf8(encodeUtf8(text)), text);
}

TEST(Utf16Le, OddLastByteIsDropped)
{
    // Five bytes decode to two units, and the odd fifth byte is dropped.
    EXPECT_EQ(show(encodeUtf16Le(q(u"Aあ"))), show(hex("41004230")));
    EXPECT_EQ(decodeUtf16Le(hex("4100423042")), q(u"Aあ"));
}

TEST(Decoders, SurviveArbitraryBytes)
{
    survivesRandomBytes([](const QByteArray &b) { return fromCodePage(b); }, 1);
    survivesRandomBytes([](const QByteArray &b) { return decodeEucJp(b); }, 2);
    survivesRandomBytes([](const QByteArray &b) { return decodeJis(b); }, 2);
    survivesRandomBytes([](const QByteArray &b) { return decodeUtf8(b); }, 1);
    survivesRandomBytes([](const QByteArray &b) { return decodeUtf16Le(b); }, 1);
    // The random bytes are passed to Base64 as Latin-1 text; decoding yields fewer bytes than
    // characters, so one unit per byte still bounds the code-page text.
    survivesRandomBytes([](const QByteArray &b) { return fromCodePage(decodeBase64(QString::fromLatin1(b))); }, 1);
}

// --- detection -----------------------------------------------------------------------

TEST(Detection, SurvivesArbitraryBytes)
{
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(qsizetype(random() % 12), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random());
        const int code = detectEncoding(bytes);
        // Across random inputs only codes 0, 1, 2, 4 and 5 are accepted; code 3, named バイナリ, is
        // not expected from detection.
        EXPECT_TRUE(code == 0 || code == 1 || code == 2 || code == 4 || code == 5) << show(bytes);
    }
}

TEST(Detection, Codes)
{
    const struct {
        QByteArray bytes;
        int code;
    } cases[] = {
        {"", encoding::ShiftJis},
        {"plain ascii text", encoding::ShiftJis},
        {hex("fffe41004200"), encoding::Utf16Le},
        {"abc\x1B$B$\"", encoding::Jis},
        {"abc\x1B(B", encoding::Jis},
        {"ab\x1B$", encoding::Jis},             // the escape's follower may be the last byte
        {"abc\x1B", encoding::ShiftJis},        // the last byte alone is not examined
        {toCodePage(q(u"日本語のテキスト")), encoding::ShiftJis},
        {encodeUtf8(q(u"日本語です")), encoding::Utf8},
        {encodeEucJp(q(u"　、。")), encoding::EucJp},  // 0xA1 rows
        {hex("8efd41"), encoding::EucJp},
        {hex("41fe41"), encoding::EucJp},
        {hex("8eb18eb241"), encoding::EucJp},
        {hex("41fffe"), encoding::Utf16Le},     // FE may be the last byte
        {hex("4141fe"), encoding::ShiftJis},    // the last byte alone is not examined
    };
    // Empty and plain ASCII input count as Shift-JIS, and bytes FF FE at the start mean UTF-16LE.
    for (const auto &c : cases)
        EXPECT_EQ(detectEncoding(c.bytes), c.code) << show(c.bytes);
}

TEST(Detection, Names)
{
    const QStringList names = {QStringLiteral("Shift-JIS"), QStringLiteral("EUC"),
                               QStringLiteral("JIS"), QStringLiteral("バイナリ"),
                               QStringLiteral("UTF-8"), QStringLiteral("Unicode")};
    // The position in the list is the code, from 0 for Shift-JIS to 5 for Unicode; code 99 gives
    // an empty name.
    for (int code = 0; code < names.size(); ++code)
        EXPECT_EQ(encodingName(code), names[code]);
    EXPECT_EQ(encodingName(99), QString());
}

// --- Base64 ------------------------------------------------------------------------------

TEST(Base64, Encoding)
{
    const struct {
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {hex("fbff"), "+/8="},
    };
    // The line length 72 is passed explicitly. The = padding completes a last group of four
    // characters.
    for (const auto &c : cases)
        EXPECT_EQ(encodeBase64(c.bytes, 72), QLatin1String(c.text)) << show(c.bytes);
}

TEST(Base64, LinesOf72JoinedWithCrLf)
{
    // 54 bytes are 18 groups of three, which makes 72 characters: exactly one line and no CR LF.
    EXPECT_EQ(encodeBase64(QByteArray(54, 'x'), 72).size(), 72);  // exactly one line
    // 120 bytes are 40 groups, or 160 characters: two full lines of 72 and 16 left over.
    const QString text = encodeBase64(QByteArray(120, 'x'), 72);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 72);
    EXPECT_EQ(lines[1].size(), 72);
    EXPECT_EQ(lines[2].size(), 16);
    EXPECT_FALSE(text.endsWith(u'\n'));
    // Decoding skips the CR LF between lines, so all 120 bytes come back.
    EXPECT_EQ(decodeBase64(text), QByteArray(120, 'x'));
}

TEST(Base64, Decoding)
{
    const struct {
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {"YQ==", "a"},
        {"YQ", "a"},             // without padding
        {"YWI", "ab"},
        {"Y", ""},               // one value completes no byte
        {"YW\r\nJj", "abc"},     // line breaks are skipped
        {" Y Q = = ", "a"},
        {"YQ==YWJj", "a"},       // the first "=" ends the text
        {"!*#", ""},
        {"+/8=", hex("fbff")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(decodeBase64(QLatin1String(c.text))), show(c.bytes)) << c.text;
}

TEST(Base64, LongTextsLetEventsRunEvery100Characters)
{
    int calls = 0;
    // 250 characters call the hook after 100 and after 200, two times; the last 50 are too few for
    // a third.
    decodeBase64(QString(250, u'A'), [&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

// --- URL form -------------------------------------------------------------------------------

TEST(UrlForm, OfBytes)
{
    const struct {
        QByteArray bytes;
        const char *form;
    } cases[] = {
        {"a b", "a+b"},
        {"~", "%7E"},
        {"@AZaz09*-._", "@AZaz09*-._"},
        {"/?&=\n", "%2F%3F%26%3D%0A"},
        {toCodePage(q(u"あ")), "%82%A0"},
        {toCodePage(q(u"ア")), "%83%41"},  // the trail byte is escaped too
        {hex("b1 41"), "%B1%41"},          // any high byte takes its follower along
        {hex("41 82"), "A%82"},
    };
    // Letters, digits and @*-._ stay as they are, and space becomes +. Every other byte is escaped
    // as % and two upper-case hex digits.
    for (const auto &c : cases)
        EXPECT_EQ(urlFormOfBytes(c.bytes), QLatin1String(c.form)) << show(c.bytes);
}

// --- byte containers and lists ----------------------------------------------------------------

TEST(ByteContainers, BothPackings)
{
    // packTwoPerUnit puts the first byte of each pair in the low half, so 41 42 becomes U+4241,
    // and an odd last byte 43 fills a unit alone. Unpacking gives two bytes per unit, so the odd
    // byte comes back followed by 00.
    EXPECT_EQ(packTwoPerUnit(hex("414243")), q(u"\u4241\u0043"));  // odd byte in a half unit
    EXPECT_EQ(show(unpackTwoPerUnit(q(u"\u4241\u0043"))), show(hex("41424300")));
    // packOnePerUnit makes each byte one unit, the zero byte included.
    EXPECT_EQ(packOnePerUnit(hex("41ff00")), QString(q(u"A\u00FF")) + QChar(u'\0'));
    EXPECT_EQ(show(unpackOnePerUnit(q(u"A\u01FF"))), show(hex("41ff")));  // low 8 bits
}

TEST(ByteContainers, ByteLists)
{
    // Bytes are written in decimal and joined with commas; あ adds its two code-page bytes 130 and
    // 160.
    EXPECT_EQ(formatByteList(toCodePage(q(u"ABあ"))), QStringLiteral("65,66,130,160"));
    EXPECT_EQ(formatByteList({}), QString());

    using S = ByteListResult::Status;
    const struct {
        const char16_t *list;
        S status;
        const char *bytes;
    } cases[] = {
        {u"65,66", S::Ok, "4142"},
        {u"65、66，67", S::Ok, "414243"},
        {u"0,255", S::Ok, "00ff"},
        {u"2.5,3.5", S::Ok, "0204"},  // ties to even
        {u"", S::Ok, ""},
        {u"65,256", S::OutOfRange, "41"},
        {u"-1", S::OutOfRange, ""},
        {u"65,x", S::NotANumber, "41"},
        {u"65,", S::NotANumber, "41"},
    };
    for (const auto &c : cases) {
        // Elements may be split by 、 or ， as well as commas. On failure, the bytes parsed before
        // the bad element stay in r.bytes, so 65,256 still gives 41.
        const ByteListResult r = parseByteList(q(c.list));
        EXPECT_EQ(r.status, c.status) << q(c.list).toStdString();
        EXPECT_EQ(show(r.bytes), show(hex(c.bytes))) << q(c.list).toStdString();
    }
}

// --- 簡易符号化 ---------------------------------------------------------------------------------

TEST(SimpleCipher, TwiceWithTheSameKeyGivesBackTheText)
{
    // The texts include half-width katakana, a surrogate pair and NUL characters. The keys cover
    // 0, ±1 and both ends of the qint16 range.
    const QString texts[] = {q(u"こんにちは"), q(u"abc XYZ 123"), q(Mixed),
                             q(u"ｶﾀｶﾅé\U0001F600"), QString(3, QChar(u'\0'))};
    for (const QString &text : texts) {
        for (const qint16 key : {qint16(0), qint16(1), qint16(123), qint16(-1), qint16(-32768),
                                 qint16(32767)}) {
            // Applying the cipher twice with the same key restores the text, and each pass keeps
            // its length.
            const QString scrambled = simpleCipher(text, key);
            EXPECT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(simpleCipher(scrambled, key), text) << key;
        }
    }
    EXPECT_NE(simpleCipher(q(u"こんにちは"), 123), q(u"こんにちは"));
    EXPECT_NE(simpleCipher(q(u"こんにちは"), 123), simpleCipher(q(u"こんにちは"), 124));
    EXPECT_EQ(simpleCipher(QString(), 5), QString());
}

TEST(SimpleCipher, ResultDependsOnKeyMinusCode)
{
    // key − code(c) + K: raising both the key and the code by one changes nothing.
    EXPECT_EQ(simpleCipher(QStringLiteral("b"), 101), simpleCipher(QStringLiteral("a"), 100));
    EXPECT_EQ(simpleCipher(q(u"あ"), -32000), simpleCipher(q(u"ぁ"), -32001));  // 0x82A0, 0x829F
    // Keeping the character and changing only the key does change the result.
    EXPECT_NE(simpleCipher(QStringLiteral("a"), 101), simpleCipher(QStringLiteral("a"), 100));
}

// --- encoded files ---------------------------------------------------------------------------------

TEST(EncodedFiles, DecodingByCode)
{
    const struct {
        QByteArray bytes;
        int code;
        QString text;
    } cases[] = {
        {"abc", encoding::ShiftJis, QStringLiteral("abc")},
        {"a\nb", encoding::ShiftJis, QStringLiteral("a\r\nb")},
        {toCodePage(q(u"日本")), encoding::ShiftJis, q(u"日本")},
        {"\xEF\xBB\xBF" "abc", encoding::ShiftJis, QStringLiteral("abc")},
        {encodeUtf8(q(u"日本")), encoding::ShiftJis, q(u"日本")},  // valid UTF-8
        {"a\rb", encoding::Utf8, QStringLiteral("a\rb")},           // CR alone stays
        {"a\r\nb\n", encoding::Utf8, QStringLiteral("a\r\nb\r\n")},
        {"\xEF\xBB\xBF" "a", encoding::Utf8, q(u"\uFEFFa")},
        {encodeEucJp(q(u"日本\n")), encoding::EucJp, q(u"日本\r\n")},
        {encodeJis(q(u"日本\n")), encoding::Jis, q(u"日本\r\n")},
        {hex("fffe41000a00"), encoding::Utf16Le, q(u"\uFEFFA\r\n")},       // the mark stays
        {hex("410042"), encoding::Utf16Le, QStringLiteral("AB")},         // odd length
        {hex("fffe4100"), encoding::Detect, q(u"\uFEFFA")},
        {"\x1B$B$\"", encoding::Detect, q(u"あ")},
        {"abc", encoding::Detect, QStringLiteral("abc")},
        {QByteArray("a\0b", 3), encoding::Utf8, QString::fromUtf16(u"a\0b", 3)},   // a NUL the file holds stays
        {encodeEucJp(q(u"ｶﾅ")), encoding::EucJp, q(u"ｶﾅ")},
        {encodeEucJp(q(u"日本ｶﾅ")), encoding::Detect, q(u"日本ｶﾅ")},
        {"abc", 3, QString()},
        {"abc", 7, QString()},
    };
    // With code ShiftJis, a UTF-8 byte order mark is stripped and valid UTF-8 is read as UTF-8;
    // with Utf8 the mark stays as U+FEFF. LF becomes CR LF and a lone CR stays. Codes 3 and 7 give
    // an empty text.
    for (const auto &c : cases)
        EXPECT_EQ(decodeFileBytes(c.bytes, c.code), c.text) << show(c.bytes) << " code " << c.code;
}

TEST(EncodedFiles, WrittenFilesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    const QString text = q(u"日本語のテキスト\r\nABC ①");
    const struct {
        int writeCode;
        int readCode;
        const char *firstBytes;
        QString back;
    } cases[] = {
        {0, encoding::EucJp, "c6fc", text},
        {1, encoding::Jis, "1b2442", text},
        {2, encoding::Utf8, "e697a5", text},
        {3, encoding::Utf16Le, "e565", text},  // no byte order mark
    };
    TestEngine t;
    for (const auto &c : cases) {
        // The longer 500-byte file written first must be gone afterwards, so writeEncodedFile
        // replaces it entirely.
        writeFile(path, QByteArray(500, 'z'));  // an older, longer file is replaced
        ASSERT_TRUE(writeEncodedFile(text, c.writeCode, path));
        const QByteArray bytes = readFile(path);
        // Only the first bytes are compared here, and they show the encoding: half the hex length,
        // since each byte takes two hex digits.
        EXPECT_EQ(show(bytes.left(qsizetype(strlen(c.firstBytes)) / 2)), show(hex(c.firstBytes)));
        // The whole file must equal encodeFileText for the same code, which ties the file writer
        // to the in-memory encoder.
        EXPECT_EQ(show(bytes), show(encodeFileText(text, c.writeCode)));
        // Write codes 0 to 3 read back with EUC-JP, JIS, UTF-8 and UTF-16LE in that order.
        EXPECT_EQ(readEncodedFile(t.engine, path, c.readCode), c.back) << c.writeCode;
    }
    // Write code 4 and a path inside missing folders both give false, and neither shows a message.
    EXPECT_FALSE(writeEncodedFile(text, 4, path));
    EXPECT_FALSE(writeEncodedFile(text, 2, dir.filePath(QStringLiteral("no/such/folder/x.txt"))));
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(EncodedFiles, BackslashesInPathsAreFolderSeparators)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString windowsStyle = dir.path() + QStringLiteral("\\sub\\a.txt");
    ASSERT_TRUE(writeEncodedFile(QStringLiteral("x"), 2, windowsStyle));
    // The file is found at the slash path, so each backslash acted as a folder separator.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("sub/a.txt"))), QByteArray("x"));
}

TEST(EncodedFiles, ReadFailuresAreReported)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const struct {
        QString path;
        int code;
        int number;
        QString start;
    } cases[] = {
        {missing, encoding::ShiftJis, 204,
         missing + QStringLiteral("が見つかりません。\r\nファイル名に「\\」が含まれる場合")},
        {missing, encoding::Utf8, 201, missing + QStringLiteral("が見つかりません。\r\n［")},
        {QString(), encoding::EucJp, 201, QStringLiteral("が見つかりません。")},
        {dir.path(), encoding::Utf8, 210,
         dir.path() + QStringLiteral("を開くことができません。\r\n") + dir.path()},
    };
    for (const auto &c : cases) {
        TestEngine t;
        // Each failure gives an empty text and exactly one warning box. A missing file read as
        // ShiftJis gives 204 with a hint about backslashes; other codes give 201, and a folder
        // gives 210.
        EXPECT_EQ(readEncodedFile(t.engine, c.path, c.code), QString());
        ASSERT_EQ(t.user.boxes.size(), 1u) << c.number;
        EXPECT_EQ(t.engine.error.errNum, c.number);
        EXPECT_TRUE(t.user.boxes[0].text.startsWith(c.start)) << t.user.boxes[0].text.toStdString();
        // 0x70 selects the icon bits of the box style.
        EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconWarning);
    }
}

TEST(EncodedFiles, DefaultTextFilesAreUtf8)
{
    // Default text files are written as UTF-8, keeping CR LF.
    EXPECT_EQ(show(encodeDefaultText(q(u"あ\r\n"))), show(hex("e381820d0a")));
    EXPECT_EQ(decodeDefaultText(hex("e381820a")), q(u"あ\r\n"));
    // Bytes that are not valid UTF-8 are read as code-page text, and LF becomes CR LF.
    EXPECT_EQ(decodeDefaultText(toCodePage(q(u"日本\n"))), q(u"日本\r\n"));
}

// --- the functions ------------------------------------------------------------------------------

TEST(EncodingFunctions, Results)
{
    // 変換 packs its result bytes two per unit with the low byte first, so EUC-JP A4 A2 becomes
    // U+A2A4. Kind names are matched exactly, so a lower-case euc leaves the text unchanged.
    const struct {
        const char16_t *term;
        const char16_t *value;
    } cases[] = {
        {u"バイナリ配列（「AB」）", u"65,66"},
        {u"バイナリ配列（「あ」）", u"130,160"},
        {u"バイナリ配列（「」）", u""},
        {u"復元（「65,66」,「バイナリ」）", u"AB"},
        {u"復元（「130,160」,「ﾊﾞｲﾅﾘ」）", u"あ"},
        {u"復元（「gqA=」,「base64」）", u"あ"},
        {u"復元（「QUI=」,「ＢＡＳＥ６４」）", u"AB"},
        {u"復元（「QUI=」,「ＥＵＣ」）", u""},
        {u"復元（「QUI=」,「」）", u""},
        {u"復元（「65,x」,「バイナリ」）", u""},
        {u"ＵＲＬ形式（「a b~」）", u"a+b%7E"},
        {u"ＵＲＬ形式（「あ」）", u"%82%A0"},
        {u"ＵＲＬ形式（「あ」,「euc」）", u"%A4%A2"},
        {u"ＵＲＬ形式（「あ」,「ｕｔｆ８」）", u"%E3%81%82"},
        {u"ＵＲＬ形式（「あ」,「JIS」）", u"%1B%24B%24%22"},
        {u"ＵＲＬ形式（「あ」,「unicode」）", u"B0"},
        {u"ＵＲＬ形式（「130,160」,「バイナリ」）", u"%82%A0"},
        {u"変換（「あ」,「」,「EUC」）", u"\uA2A4"},
        {u"変換（「あ」,「」,「UTF8」）", u"\u81E3\u0082"},
        {u"変換（「あ」,「」,「UNICODE」）", u"\uA082"},
        {u"変換（「あ」,「」,「JIS」）", u"\u001B$B$\""},
        {u"変換（「あ」,「」,「euc」）", u"あ"},       // kinds are compared exactly here
        {u"変換（「､｢」,「EUC」,「」）", u"あ"},        // the code-page bytes A4 A2 as EUC-JP
        {u"変換（「\u001B$B$\"」,「JIS」,「」）", u"あ"},
        {u"変換（「ﾃｩ」,「UTF8」,「」）", u"é"},  // C3 A9 as code-page text
        {u"変換（「\uA082」,「UNICODE」,「」）", u"あ"},
        {u"文字コード判別（「abc」）", u"Shift-JIS"},
        {u"文字コード判別（「\uFEFFabc」）", u"Unicode"},
    };
    TestEngine t;
    for (const auto &c : cases)
        EXPECT_EQ(t.eval(q(c.term)), q(c.value)) << q(c.term).toStdString();
    // All cases share one engine, and none of them may show a message.
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(EncodingFunctions, SimpleCipherTwiceThroughScripts)
{
    TestEngine t;
    // Key 1234 scrambles the text. The result is stored in 暗号 and scrambled again with the same
    // key to give the text back.
    const QString once = t.eval(QStringLiteral("簡易符号化（「こんにちは、World」,1234）"));
    EXPECT_NE(once, QStringLiteral("こんにちは、World"));
    t.engine.globals.assign(QStringLiteral("暗号"), once);
    EXPECT_EQ(t.eval(QStringLiteral("簡易符号化（暗号,1234）")), QStringLiteral("こんにちは、World"));
    EXPECT_EQ(t.eval(QStringLiteral("簡易符号化（「」,1234）")), QString());
}

TEST(EncodingFunctions, ByteListElementOutOfRangeIsAnOverflow)
{
    // 256 and -1 lie outside 0 to 255, so both give an empty text and error 90.
    for (const char16_t *term : {u"復元（「65,256」,「バイナリ」）", u"ＵＲＬ形式（「-1」,「バイナリ」）"}) {
        TestEngine t;
        EXPECT_EQ(t.eval(q(term)), QString());
        ASSERT_EQ(t.user.boxes.size(), 1u);
        EXPECT_EQ(t.engine.error.errNum, 90);
    }
}

TEST(EncodingFunctions, FilesForDetectionAndBase64)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
        const char16_t *detected;
        const char *base64;
    } cases[] = {
        {"unicode.txt", hex("fffe4100"), u"Unicode", "//5BAA=="},
        {"jis.txt", QByteArray("a\x1B$B$\"b"), u"JIS", "YRskQiQiYg=="},
        {"ascii.txt", QByteArray("plain"), u"Shift-JIS", "cGxhaW4="},
        {"one.bin", QByteArray("a"), u"Shift-JIS", "YQ=="},
        {"two.bin", QByteArray("ab"), u"Shift-JIS", "YWI="},
        {"empty.bin", QByteArray(), u"Shift-JIS", ""},
    };
    TestEngine t;
    // Each file reaches the functions through the variable F. An empty file still detects as
    // Shift-JIS and encodes to an empty text.
    for (const auto &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        writeFile(path, c.bytes);
        t.engine.globals.assign(QStringLiteral("F"), path);
        EXPECT_EQ(t.eval(QStringLiteral("文字コード判別（F）")), q(c.detected)) << c.name;
        EXPECT_EQ(t.eval(QStringLiteral("符号化（F）")), QLatin1String(c.base64)) << c.name;
    }
    EXPECT_TRUE(t.user.boxes.empty());

    const QString long100 = dir.filePath(QStringLiteral("long.bin"));
    writeFile(long100, QByteArray(100, 'x'));
    t.engine.globals.assign(QStringLiteral("F"), long100);
    // 100 bytes give 34 groups of four, 136 characters, so one 72-character line and 64 more.
    const QString encoded = t.eval(QStringLiteral("符号化（F）"));
    EXPECT_EQ(encoded.split(QStringLiteral("\r\n")).size(), 2);
    t.engine.globals.assign(QStringLiteral("B"), encoded);
    // Decoding skips the CR LF and gives back the 100 bytes.
    EXPECT_EQ(t.eval(QStringLiteral("復元（B,「BASE64」）")), QString(100, u'x'));
}

TEST(EncodingFunctions, Base64OfAMissingFileIsAnError)
{
    TestEngine t;
    EXPECT_EQ(t.eval(QStringLiteral("符号化（「/no/such/file.bin」）")), QString());
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.engine.error.errNum, 201);
    // Unlike the warning from readEncodedFile, this box carries the error icon.
    EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconError);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(QStringLiteral("/no/such/file.binが見つかりません。")));
}

// --- the command 復元 ------------------------------------------------------------------------------

namespace {
// Gives a test its own per-user folder, so no stored protection key applies.
struct PrivateHome {
    QTemporaryDir dir;
    // saved keeps the earlier value, so the destructor can put it back after the test.
    QByteArray saved = qgetenv("LUMORA_HOME");
    // LUMORA_HOME points at the temporary folder while this object lives.
    PrivateHome() { qputenv("LUMORA_HOME", dir.path().toUtf8()); }
    ~PrivateHome() { qputenv("LUMORA_HOME", saved); }
};
}  // namespace

TEST(RestoreCommand, WritesTheDecodedBytesOverTheFile)
{
    PrivateHome home;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    writeFile(path, QByteArray("old and longer contents"));
    TestEngine t;
    // The space in 「QUJD /w==」 is skipped by decoding. 41 42 43 FF replaces the 23-byte old
    // contents entirely.
    t.run(QStringLiteral("「QUJD /w==」を「") + path + QStringLiteral("」に復元"));
    EXPECT_EQ(show(readFile(path)), show(hex("414243ff")));
    EXPECT_TRUE(t.user.boxes.empty()) << t.user.texts().join(u'|').toStdString();
}

TEST(RestoreCommand, BlockedByProtectionOrABadNameWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    writeFile(path, QByteArray("old"));
    TestEngine t;
    LineRecord line;
    // The line's parts are filled in directly, so restoreBase64File runs without parsing a script
    // line.
    line.objectText = QStringLiteral("「QUJD」");
    line.targetText = QStringLiteral("「") + path + QStringLiteral("」");

    // With file protection on, error 99 is reported and the file keeps its old contents.
    t.engine.protection.present = true;
    t.engine.protection.on[protect::Files] = true;
    commands::restoreBase64File(line, t.engine);
    EXPECT_EQ(readFile(path), QByteArray("old"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.engine.error.errNum, 99);

    t.engine.protection.on[protect::Files] = false;
    // A folder as the target, and next a path inside a missing folder, write nothing and add no
    // second box.
    line.targetText = QStringLiteral("「") + dir.path() + QStringLiteral("」");  // a folder
    commands::restoreBase64File(line, t.engine);
    line.targetText = QStringLiteral("「") + dir.filePath(QStringLiteral("none/x.bin")) + QStringLiteral("」");
    commands::restoreBase64File(line, t.engine);
    EXPECT_EQ(t.user.boxes.size(), 1u);  // not reported
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none/x.bin"))));

    line.targetText = QStringLiteral("「") + path + QStringLiteral("」");
    // With a valid target again, QUJD decodes to ABC and replaces the old contents.
    commands::restoreBase64File(line, t.engine);
    EXPECT_EQ(readFile(path), QByteArray("ABC"));
}
