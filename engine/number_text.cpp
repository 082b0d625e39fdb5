// Numbers as texts: the whole-text numeric test, the leading-number reader
// used for texts that are not numbers, and the 15-digit number writer.
#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <algorithm>

namespace orvel {

namespace {

// The narrow form of one character: full-width ASCII, the ideographic
// space and the full-width yen sign (the backslash of Japanese keyboards).
inline char16_t narrowChar(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    if (c == 0x3000)
        return u' ';
    if (c == 0xFFE5)
        return u'\\';
    return c;
}

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

int digitValue(char16_t c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return 99;
}

// The plain characters of a decimal number, gathered for std::from_chars.
// Longer numbers than any double can tell apart do not read as numbers.
class DigitBuffer {
public:
    void add(char c)
    {
        if (size_ < int(sizeof data_))
            data_[size_] = c;
        ++size_;
    }
    std::optional<double> value() const
    {
        double value = 0;
        if (size_ > int(sizeof data_))
            return std::nullopt;
        const auto [end, ec] = std::from_chars(data_, data_ + size_, value);
        if (ec != std::errc() || end != data_ + size_ || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

private:
    char data_[400];
    int size_ = 0;
};

// A cursor over the narrow form of a text, without copying it.
class Reader {
public:
    explicit Reader(QStringView text)
        : data_(reinterpret_cast<const char16_t *>(text.constData())), size_(text.size())
    {
    }
    char16_t peek(qsizetype ahead = 0) const
    {
        return pos_ + ahead < size_ ? narrowChar(data_[pos_ + ahead]) : u'\0';
    }
    void next(qsizetype count = 1) { pos_ += count; }
    bool atEnd() const { return pos_ >= size_; }
    void skipBlanks()
    {
        while (isBlank(peek()))
            ++pos_;
    }

private:
    const char16_t *data_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

// "&H" or "&O" followed by digits of that base. Reading stops at the first
// other character; nullopt when no digit follows the prefix.
std::optional<double> readPrefixed(Reader &r)
{
    const char16_t kind = r.peek(1);
    const int base = (kind == u'H' || kind == u'h') ? 16 : (kind == u'O' || kind == u'o') ? 8 : 0;
    if (r.peek() != u'&' || base == 0)
        return std::nullopt;
    r.next(2);
    double value = 0;
    int count = 0;
    for (int d; (d = digitValue(r.peek())) < base; r.next(), ++count)
        value = value * base + d;
    if (count == 0 || count > (base == 16 ? 16 : 22))
        return std::nullopt;
    return value;
}

// Digits with "," grouping, a decimal point and an exponent. Adds the
// plain characters to `out`.
bool readDecimal(Reader &r, DigitBuffer &out)
{
    int digits = 0;
    for (;; r.next()) {
        const char16_t c = r.peek();
        if (isDigit(c)) {
            out.add(char(c)), ++digits;
        } else if (c != u',' || digits == 0) {
            break;
        }
    }
    if (r.peek() == u'.') {
        out.add('.');
        for (r.next(); isDigit(r.peek()); r.next())
            out.add(char(r.peek())), ++digits;
    }
    if (digits == 0)
        return false;
    const char16_t e = r.peek();
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        out.add('e');
        r.next();
        if (r.peek() == u'+' || r.peek() == u'-')
            out.add(char(r.peek())), r.next();
        if (!isDigit(r.peek()))
            return false;
        for (; isDigit(r.peek()); r.next())
            out.add(char(r.peek()));
    }
    return true;
}

}  // namespace

// Plain whole numbers ("42", "-7") are by far the most common numeric texts.
static std::optional<double> plainWholeNumber(QStringView text)
{
    const qsizetype n = text.size();
    const qsizetype start = (n > 1 && text[0] == u'-') ? 1 : 0;
    if (n == 0 || n - start > 15)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = start; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return start ? -double(value) : double(value);
}

std::optional<double> parseNumericText(QStringView text)
{
    if (const auto whole = plainWholeNumber(text))
        return whole;
    Reader r(text);
    r.skipBlanks();
    const bool bracketed = r.peek() == u'(';
    bool negative = bracketed;
    if (bracketed) {
        r.next();
        r.skipBlanks();
    } else if (r.peek() == u'+' || r.peek() == u'-') {
        negative = r.peek() == u'-';
        r.next();
        r.skipBlanks();
    }
    std::optional<double> value;
    if (r.peek() == u'&') {
        value = readPrefixed(r);
    } else {
        DigitBuffer digits;
        if (readDecimal(r, digits))
            value = digits.value();
    }
    if (!value)
        return std::nullopt;
    r.skipBlanks();
    if (bracketed) {
        if (r.peek() != u')')
            return std::nullopt;
        r.next();
        r.skipBlanks();
    }
    if (!r.atEnd())
        return std::nullopt;
    return negative ? -*value : *value;
}

// The leading number of a text: blanks anywhere are skipped, reading stops
// at the first character that cannot continue the number. Full-width
// characters are read as their ASCII forms, one by one as they are reached:
// a long text that is no number costs no more than its first characters.
static double leadingNumber(const QString &text)
{
    std::string buffer;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto at = [&](qsizetype k) { return k < n ? narrowChar(text[k].unicode()) : u'\0'; };
    auto skip = [&] {
        while (at(i) == u' ' || at(i) == u'\t' || at(i) == u'\n')
            ++i;
    };
    skip();
    if (at(i) == u'-' || at(i) == u'+')
        buffer += char(at(i++));
    skip();
    if (at(i) == u'&') {
        QString rest = narrowAscii(text.mid(i));
        rest.remove(u' ');
        Reader r(rest);
        const auto value = readPrefixed(r);
        const double v = value.value_or(0);
        return buffer == "-" ? -v : v;
    }
    bool point = false, exponent = false;
    for (; i < n; ++i, skip()) {
        const char16_t c = at(i);
        if (isDigit(c)) {
            buffer += char(c);
        } else if (c == u'.' && !point && !exponent) {
            point = true, buffer += '.';
        } else if ((c == u'E' || c == u'e' || c == u'D' || c == u'd') && !exponent) {
            exponent = true, buffer += 'e';
            qsizetype k = i + 1;
            while (at(k) == u' ')
                ++k;
            if (at(k) == u'+' || at(k) == u'-')
                buffer += char(at(k)), i = k;
        } else {
            break;
        }
    }
    // Drop an exponent (or point) that no digit completed.
    while (!buffer.empty() && !isDigit(char16_t(buffer.back())))
        buffer.pop_back();
    const char *begin = buffer.c_str();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [end, ec] = std::from_chars(begin, buffer.c_str() + buffer.size(), value);
    if (ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

double toNumber(const QString &text)
{
    if (const auto value = parseNumericText(text))
        return *value;
    return leadingNumber(text);
}

qsizetype wholeNumberText(qint64 value, char16_t *buffer)
{
    // two digits at a time, from a table of the hundred pairs
    static constexpr auto pairs = [] {
        std::array<char16_t, 200> table{};
        for (int i = 0; i < 100; ++i) {
            table[size_t(2 * i)] = char16_t(u'0' + i / 10);
            table[size_t(2 * i + 1)] = char16_t(u'0' + i % 10);
        }
        return table;
    }();
    char16_t digits[WholeNumberDigits];
    char16_t *end = digits + WholeNumberDigits;
    char16_t *p = end;
    const bool negative = value < 0;
    quint64 whole = negative ? quint64(0) - quint64(value) : quint64(value);
    while (whole >= 100) {
        const size_t pair = size_t(whole % 100) * 2;
        whole /= 100;
        *--p = pairs[pair + 1];
        *--p = pairs[pair];
    }
    if (whole >= 10) {
        *--p = pairs[size_t(whole) * 2 + 1];
        *--p = pairs[size_t(whole) * 2];
    } else {
        *--p = char16_t(u'0' + whole);
    }
    if (negative)
        *--p = u'-';
    std::copy(p, end, buffer);
    return end - p;
}

std::optional<qint64> wholeNumberOfText(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = text.mid(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 15 || (digits[0] == u'0' && (negative || digits.size() > 1)))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (!isDigit(c.unicode()))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

bool isWholeNumberText(const QString &text, double value)
{
    const std::optional<qint64> whole = wholeNumberOfText(text);
    return whole && double(*whole) == value;
}

namespace {

// The texts of the whole numbers 0 to 999 side by side, each written at the
// right of three places: a small number's text is read from here, and no
// room is taken for it.
constexpr int SmallNumbers = 1000;
constexpr auto smallNumberDigits = [] {
    std::array<char16_t, 3 * SmallNumbers> table{};
    for (int n = 0; n < SmallNumbers; ++n) {
        table[size_t(3 * n)] = n >= 100 ? char16_t(u'0' + n / 100) : u' ';
        table[size_t(3 * n + 1)] = n >= 10 ? char16_t(u'0' + n / 10 % 10) : u' ';
        table[size_t(3 * n + 2)] = char16_t(u'0' + n % 10);
    }
    return table;
}();

QString smallNumberText(int n)
{
    const int length = n < 10 ? 1 : n < 100 ? 2 : 3;
    const char16_t *digits = smallNumberDigits.data() + 3 * n + 3 - length;
    return QString::fromRawData(reinterpret_cast<const QChar *>(digits), length);
}

}  // namespace

QString numberToText(double value)
{
    if (value >= 0 && value < SmallNumbers && value == double(int(value)))
        return smallNumberText(int(value));
    if (!std::isfinite(value))
        return QString::number(value);
    if (isPlainWhole(value)) {
        // whole numbers: the common case
        char16_t buffer[WholeNumberDigits];
        const qsizetype length = wholeNumberText(qint64(value), buffer);
        return QString(reinterpret_cast<const QChar *>(buffer), length);
    }
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);  // "-d.dddddddddddddde+XX"
    const bool negative = text[0] == '-';
    const size_t ePos = text.find('e');
    const int exponent = std::stoi(text.substr(ePos + 1));
    std::string digits;
    for (size_t k = negative ? 1 : 0; k < ePos; ++k)
        if (text[k] != '.')
            digits += text[k];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        out += (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    } else if (exponent >= 0) {
        const size_t whole = size_t(exponent) + 1;
        out += digits.substr(0, whole);
        if (digits.size() < whole)
            out += std::string(whole - digits.size(), '0');
        else if (digits.size() > whole)
            out += '.' + digits.substr(whole);
    } else {
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString narrowAscii(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && narrowChar(text[i].unicode()) == text[i].unicode())
        ++i;
    if (i == n)
        return text;
    QString out = text;
    for (; i < n; ++i)
        out[i] = QChar(narrowChar(text[i].unicode()));
    return out;
}

}  // namespace orvel
