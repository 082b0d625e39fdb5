// The code page tables (built once from glibc's CP932 through iconv), and
// EUC-JP, JIS, UTF-8 and UTF-16LE by our own code, byte by byte.
#include "encodings.h"

#include "text_width.h"

#include <iconv.h>

#include <array>
#include <memory>

namespace orvel {

namespace {

constexpr char16_t Unmapped = 0xFFFF;      // no character / no code
constexpr char16_t MiddleDot = 0x30FB;     // "・", for undefined pairs
constexpr quint16 QuestionMark = 0x3F;

bool isLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

struct CodePageTables {
    std::array<char16_t, 256> single{};       // characters of single bytes
    std::array<char16_t, 65536> pair{};       // characters of lead * 256 + trail
    std::array<quint16, 65536> code{};        // codes of code units (Unmapped: none)
    std::array<quint16, 65536> necSelected{}; // 0xFAxx..0xFCxx → an equivalent code, or 0
};

// One conversion through iconv; nullopt when it does not convert whole.
std::optional<QByteArray> iconvOnce(iconv_t cd, const char *data, size_t size)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char *in = const_cast<char *>(data);
    size_t inLeft = size;
    char *dst = out;
    size_t outLeft = sizeof out;
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1) || inLeft != 0)
        return std::nullopt;
    return QByteArray(out, qsizetype(sizeof out - outLeft));
}

std::unique_ptr<CodePageTables> buildTables()
{
    auto t = std::make_unique<CodePageTables>();
    t->pair.fill(Unmapped);
    t->code.fill(Unmapped);
    for (unsigned b = 0; b < 0x80; ++b)
        t->single[b] = char16_t(b);
    for (unsigned b = 0x80; b < 0x100; ++b)
        t->single[b] = Unmapped;
    for (unsigned b = 0xA1; b <= 0xDF; ++b)
        t->single[b] = char16_t(0xFF61 + (b - 0xA1));
    // Windows gives these single bytes characters of their own.
    t->single[0x80] = 0x0080;
    t->single[0xA0] = 0xF8F0;
    t->single[0xFD] = 0xF8F1;
    t->single[0xFE] = 0xF8F2;
    t->single[0xFF] = 0xF8F3;

    iconv_t decode = iconv_open("UTF-16LE", "CP932");
    iconv_t encode = iconv_open("CP932", "UTF-16LE");
    if (decode != iconv_t(-1)) {
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLead(lead))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrail(trail))
                    continue;
                const char bytes[2] = {char(lead), char(trail)};
                const auto out = iconvOnce(decode, bytes, 2);
                if (out && out->size() == 2)
                    t->pair[lead << 8 | trail] =
                        char16_t(uchar(out->at(0)) | uchar(out->at(1)) << 8);
            }
        }
        iconv_close(decode);
    }
    if (encode != iconv_t(-1)) {
        for (unsigned u = 0; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            const char unit[2] = {char(u & 0xFF), char(u >> 8)};
            const auto out = iconvOnce(encode, unit, 2);
            if (!out || out->isEmpty() || out->size() > 2)
                continue;
            t->code[u] = out->size() == 1 ? quint16(uchar(out->at(0)))
                                          : quint16(uchar(out->at(0)) << 8 | uchar(out->at(1)));
        }
        iconv_close(encode);
    }
    for (unsigned b = 0x80; b < 0x100; ++b) {
        if (t->single[b] != Unmapped && t->code[t->single[b]] == Unmapped)
            t->code[t->single[b]] = quint16(b);
    }
    // The IBM extension rows (0xFA..0xFC) against the lowest code outside
    // them that has the same character (a NEC row or a NEC-selected row).
    std::array<quint16, 65536> first{};
    first.fill(Unmapped);
    for (unsigned c = 0x8140; c < 0xF000; ++c) {
        const char16_t u = t->pair[c];
        if (u != Unmapped && first[u] == Unmapped)
            first[u] = quint16(c);
    }
    for (unsigned c = 0xFA40; c <= 0xFCFC; ++c) {
        const char16_t u = t->pair[c];
        if (u != Unmapped && first[u] != Unmapped)
            t->necSelected[c] = first[u];
    }
    return t;
}

const CodePageTables &tables()
{
    static const std::unique_ptr<CodePageTables> built = buildTables();
    return *built;
}

// The character of a pair given as two numbers that may lie outside the
// byte range; "・" when the pair is no character.
QChar pairChar(int lead, int trail)
{
    if (lead < 0 || lead > 0xFF || trail < 0 || trail > 0xFF)
        return QChar(MiddleDot);
    if (!isLead(unsigned(lead)))
        return QChar(MiddleDot);
    const char16_t u = tables().pair[unsigned(lead) << 8 | unsigned(trail)];
    return QChar(u == Unmapped ? MiddleDot : u);
}

// The Shift-JIS character of a JIS row and cell (EUC-JP bytes less 0x80).
QChar jisRowCellChar(int row, int cell)
{
    const int lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    int trail;
    if (row % 2 != 0)
        trail = cell < 0x60 ? cell + 0x1F : cell + 0x20;
    else
        trail = cell + 0x7E;
    return pairChar(lead, trail);
}

// Writes code units into a text or byte array through a pointer: room for
// at most `most` units is made first, and what was not used is cut off at
// the end. Far cheaper than an append call for every unit of a large text.
template <typename Container>
class UnitWriter {
public:
    using Unit = std::remove_pointer_t<decltype(std::declval<Container &>().data())>;

    explicit UnitWriter(qsizetype most) : UnitWriter(Container(), most) {}
    // Writes after what `start` holds already.
    UnitWriter(Container &&start, qsizetype most) : out_(std::move(start))
    {
        const qsizetype held = out_.size();
        out_.resize(held + most);
        begin_ = out_.data();
        next_ = begin_ + held;
    }
    void put(unsigned unit) { *next_++ = Unit(char16_t(unit)); }
    void put(const QString &text)
    {
        for (const QChar c : text)
            put(c.unicode());
    }
    // For a long loop: the place of the next unit, kept by the loop in a
    // variable of its own and handed back when it is done. (A byte written
    // through the writer's own pointer might be that pointer, for all the
    // compiler knows, so it would read the pointer again after each byte.)
    Unit *cursor() const { return next_; }
    void moveTo(Unit *next) { next_ = next; }
    Container finish()
    {
        Container out = finishPiece();
        out.squeeze();
        return out;
    }
    // The same for one piece of a longer whole: the room made stays, for
    // the pieces after it.
    Container finishPiece()
    {
        out_.truncate(next_ - begin_);
        return std::move(out_);
    }

private:
    Container out_;
    Unit *begin_ = nullptr;
    Unit *next_ = nullptr;
};

// A lone LF becomes CR LF; an LF after CR stays as it is.
void appendLineFeed(QString &out)
{
    if (out.isEmpty() || out.back() != u'\r')
        out += u'\r';
    out += u'\n';
}

// The code of a double-byte character as EUC-JP and JIS can carry it:
// IBM extension codes are moved to their equivalents; user-defined and
// other codes with lead bytes from 0xF0 give 0.
quint16 transferablePair(unsigned lead, unsigned trail)
{
    if (lead < 0xF0)
        return quint16(lead << 8 | trail);
    return tables().necSelected[lead << 8 | trail];
}

}  // namespace

// --- the code page -------------------------------------------------------------

bool isCodePageLeadByte(unsigned char byte) { return isLead(byte); }

QByteArray toCodePage(QStringView text)
{
    const CodePageTables &t = tables();
    UnitWriter<QByteArray> out(text.size() * 2);
    char *next = out.cursor();
    for (const QChar c : text) {
        const quint16 code = t.code[c.unicode()];
        if (code == Unmapped) {
            *next++ = char(QuestionMark);
        } else if (code > 0xFF) {
            *next++ = char(code >> 8);
            *next++ = char(code & 0xFF);
        } else {
            *next++ = char(code);
        }
    }
    out.moveTo(next);
    return out.finish();
}

qsizetype appendFromCodePage(QString &text, QByteArrayView bytes, bool last)
{
    const CodePageTables &t = tables();
    const qsizetype n = bytes.size();
    const uchar *data = reinterpret_cast<const uchar *>(bytes.data());
    UnitWriter<QString> out(std::move(text), n);
    qsizetype i = 0;
    while (i < n) {
        const unsigned b = data[i];
        if (!isLead(b)) {
            out.put(t.single[b]);
            ++i;
        } else if (i + 1 < n && isTrail(data[i + 1])) {
            const char16_t u = t.pair[b << 8 | data[i + 1]];
            out.put(u == Unmapped ? MiddleDot : u);
            i += 2;
        } else if (i + 1 == n && !last) {
            break;  // the trail byte comes with the next piece
        } else {
            out.put(MiddleDot);
            ++i;
        }
    }
    text = out.finishPiece();
    return i;
}

QString fromCodePage(const QByteArray &bytes)
{
    QString text;
    appendFromCodePage(text, bytes, true);
    text.squeeze();
    return text;
}

quint16 codePageCode(QChar c)
{
    const quint16 code = tables().code[c.unicode()];
    return code == Unmapped ? QuestionMark : code;
}

std::optional<QChar> codePageChar(quint16 code)
{
    const CodePageTables &t = tables();
    if (code <= 0xFF) {
        if (isLead(code))
            return std::nullopt;
        return QChar(t.single[code]);
    }
    if (!isLead(code >> 8) || t.pair[code] == Unmapped)
        return std::nullopt;
    return QChar(t.pair[code]);
}

// --- detection -------------------------------------------------------------------

int detectEncoding(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    const qsizetype last = n - 1;
    int utf8 = 0, euc = 0, sjis = 0;
    for (qsizetype i = 0; i < last; ++i) {
        const unsigned b = uchar(bytes[i]);
        const unsigned next = uchar(bytes[i + 1]);
        if (b == 0x1B && (next == '$' || next == '&' || next == '(')) {
            return encoding::Jis;
        } else if (b >= 0xC0 && b <= 0xFD) {
            const int follow = b >= 0xFC ? 5 : b >= 0xF8 ? 4 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            if (i + follow < last - 1) {
                bool continued = true;
                for (int k = 1; k <= follow && continued; ++k) {
                    const unsigned c = uchar(bytes[i + k]);
                    continued = c >= 0x80 && c <= 0xBF;
                }
                if (continued)
                    ++utf8, --euc, --sjis;
            }
        } else if (b == 0x8E || b == 0x8F) {
            if (next == 0xFD || next == 0xFE)
                return encoding::EucJp;
            if (next >= 0xA1 && next <= 0xDF)
                ++euc, --utf8, --sjis;
        } else if (b >= 0x80 && b <= 0xA0) {
            ++sjis, --euc;
        } else if (b == 0xA1) {
            ++euc, --utf8, --sjis;
        } else if (b == 0xFE) {
            return encoding::EucJp;
        } else if (b == 0xFF && next == 0xFE) {
            return encoding::Utf16Le;
        }
    }
    if (utf8 > sjis && utf8 > euc)
        return encoding::Utf8;
    if (euc > sjis)
        return encoding::EucJp;
    return encoding::ShiftJis;
}

QString encodingName(int code)
{
    switch (code) {
    case encoding::ShiftJis: return QStringLiteral("Shift-JIS");
    case encoding::EucJp: return QStringLiteral("EUC");
    case encoding::Jis: return QStringLiteral("JIS");
    case encoding::Binary: return QStringLiteral("バイナリ");
    case encoding::Utf8: return QStringLiteral("UTF-8");
    case encoding::Utf16Le: return QStringLiteral("Unicode");
    default: return {};
    }
}

// --- EUC-JP ----------------------------------------------------------------------

QByteArray encodeEucJp(const QString &text)
{
    const QByteArray in = toCodePage(text);
    const qsizetype n = in.size();
    QByteArray out;
    out.reserve(n + n / 2);
    qsizetype i = 0;
    while (i < n - 1) {
        const unsigned b = uchar(in[i]);
        const unsigned next = uchar(in[i + 1]);
        if (b < 0x80) {
            out += char(b);
            ++i;
        } else if (b >= 0xA0 && b <= 0xDF) {
            out += char(0x8E);
            out += char(b);
            ++i;
        } else if (isLead(b) && next >= 0x40) {
            const quint16 code = transferablePair(b, next);
            if (code == 0) {
                out += char(QuestionMark);
            } else {
                const unsigned lead = code >> 8, trail = code & 0xFF;
                if (trail <= 0x9E) {
                    out += char(lead < 0xA0 ? 2 * lead - 0x61 : 2 * lead - 0xE1);
                    out += char(trail < 0x80 ? trail + 0x61 : trail + 0x60);
                } else {
                    out += char(lead < 0xA0 ? 2 * lead - 0x60 : 2 * lead - 0xE0);
                    out += char((trail + 2) & 0xFF);
                }
            }
            i += 2;
        } else {
            out += char(b);
            ++i;
        }
    }
    if (i == n - 1) {
        // The last byte: half-width katakana keep their prefix here too, so
        // that the text reads back whole.
        const unsigned b = uchar(in[i]);
        if (b >= 0xA0 && b <= 0xDF)
            out += char(0x8E);
        out += in[i];
    }
    return out;
}

QString decodeEucJp(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned b = uchar(bytes[i]);
        if (b == 0)
            break;
        if (b >= 0x80) {
            if (i + 1 >= n || bytes[i + 1] == 0)
                break;
            const unsigned second = uchar(bytes[i + 1]);
            if (b == 0x8E && second >= 0xA0 && second <= 0xDF) {
                // Half-width katakana: the code page's single byte.
                out += QChar(tables().single[second]);
                i += 2;
            } else if (b == 0x8F && second >= 0xA1) {
                // A supplementary (JIS X 0212) character: three bytes that
                // the code page has no character for.
                if (i + 2 >= n || bytes[i + 2] == 0)
                    break;
                out += QChar(MiddleDot);
                i += 3;
            } else {
                out += jisRowCellChar(int(b) - 0x80, int(second) - 0x80);
                i += 2;
            }
        } else {
            if (b == '\n')
                appendLineFeed(out);
            else
                out += QChar(char16_t(b));
            ++i;
        }
    }
    return out;
}

// --- JIS ---------------------------------------------------------------------------

QByteArray encodeJis(const QString &text)
{
    const CodePageTables &t = tables();
    enum class Mode { None, Single, Double } mode = Mode::None;
    QByteArray out;
    out.reserve(text.size() * 2 + 6);
    for (const QChar c : text) {
        if (c.unicode() == 0)
            break;
        quint16 code = t.code[c.unicode()];
        if (code == Unmapped)
            code = QuestionMark;
        if (code > 0xFF) {
            code = transferablePair(code >> 8, code & 0xFF);
            if (code == 0)
                code = QuestionMark;
        }
        if (code > 0xFF) {
            if (mode != Mode::Double)
                out += "\x1B$B";
            mode = Mode::Double;
            const unsigned lead = code >> 8, trail = code & 0xFF;
            unsigned first = lead < 0xA0 ? 2 * lead - 0xE0 : 2 * lead - 0x160;
            if (trail <= 0x9E)
                --first;
            const unsigned second = trail < 0x80 ? trail - 0x1F : trail <= 0x9E ? trail - 0x20
                                                                                : trail - 0x7E;
            out += char(first);
            out += char(second);
        } else {
            if (mode != Mode::Single)
                out += "\x1B(B";
            mode = Mode::Single;
            out += char(code);
        }
    }
    return out;
}

QString decodeJis(const QByteArray &bytes)
{
    const CodePageTables &t = tables();
    bool doubleByte = false;
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned b = uchar(bytes[i]);
        if (b == 0)
            break;
        if (b == 0x1B) {
            if (i + 1 >= n)
                break;
            doubleByte = bytes[i + 1] == '$';
            i += 3;
        } else if (doubleByte) {
            if (i + 1 >= n || bytes[i + 1] == 0)
                break;
            out += jisRowCellChar(int(b), int(uchar(bytes[i + 1])));
            i += 2;
        } else {
            if (b == '\n')
                appendLineFeed(out);
            else
                out += QChar(isLead(b) ? MiddleDot : t.single[b]);
            ++i;
        }
    }
    return out;
}

// --- UTF-8 and UTF-16LE -------------------------------------------------------------

QByteArray encodeUtf8(QStringView text)
{
    const qsizetype n = text.size();
    UnitWriter<QByteArray> out(n * 3);
    char *next = out.cursor();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            *next++ = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;  // half a pair is no character
        }
        if (c < 0x800) {
            *next++ = char(0xC0 | c >> 6);
        } else if (c < 0x10000) {
            *next++ = char(0xE0 | c >> 12);
            *next++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *next++ = char(0xF0 | c >> 18);
            *next++ = char(0x80 | ((c >> 12) & 0x3F));
            *next++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *next++ = char(0x80 | (c & 0x3F));
    }
    out.moveTo(next);
    return out.finish();
}

qsizetype appendUtf8(QString &text, QByteArrayView bytes, bool last, const QString &replacement)
{
    const qsizetype n = bytes.size();
    const uchar *data = reinterpret_cast<const uchar *>(bytes.data());
    auto at = [&](qsizetype k) { return k < n ? unsigned(data[k]) : 0u; };
    auto inRange = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
    // How many bytes a sequence that starts with `b` may take.
    auto lengthFrom = [](unsigned b) { return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2; };
    UnitWriter<QString> out(std::move(text), n * std::max<qsizetype>(1, replacement.size()));
    qsizetype i = 0;
    while (i < n) {
        const unsigned b = data[i];
        if (b < 0x80) {
            out.put(b);
            ++i;
            continue;
        }
        unsigned b1, b2, b3;
        if (n - i >= 4) {
            b1 = data[i + 1], b2 = data[i + 2], b3 = data[i + 3];
        } else if (!last && inRange(b, 0xC2, 0xF4) && n - i < lengthFrom(b)) {
            break;  // the rest of the sequence comes with the next piece
        } else {
            b1 = at(i + 1), b2 = at(i + 2), b3 = at(i + 3);
        }
        if (inRange(b, 0xC2, 0xDF) && inRange(b1, 0x80, 0xBF)) {
            out.put((b & 0x1F) << 6 | (b1 & 0x3F));
            i += 2;
        } else if (inRange(b, 0xE0, 0xEF)
                   && inRange(b1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF)
                   && inRange(b2, 0x80, 0xBF)) {
            // No overlong forms, and no surrogate halves on their own.
            out.put((b & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
            i += 3;
        } else if (inRange(b, 0xF0, 0xF4)
                   && inRange(b1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF)
                   && inRange(b2, 0x80, 0xBF) && inRange(b3, 0x80, 0xBF)) {
            // Beyond the basic plane: a surrogate pair.
            const char32_t c = (b & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F);
            out.put(QChar::highSurrogate(c));
            out.put(QChar::lowSurrogate(c));
            i += 4;
        } else {
            out.put(replacement);
            ++i;
        }
    }
    text = out.finishPiece();
    return i;
}

QString decodeUtf8(const QByteArray &bytes, const QString &replacement)
{
    QString text;
    appendUtf8(text, bytes, true, replacement);
    text.squeeze();
    return text;
}

QByteArray encodeUtf16Le(const QString &text)
{
    UnitWriter<QByteArray> out(text.size() * 2);
    for (const QChar c : text) {
        out.put(c.unicode() & 0xFF);
        out.put(c.unicode() >> 8);
    }
    return out.finish();
}

QString decodeUtf16Le(const QByteArray &bytes)
{
    UnitWriter<QString> out(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.put(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8);
    return out.finish();
}

QString normalizeKindName(const QString &kind)
{
    return toWide(kind.toUpper());
}

}  // namespace orvel
