// Kana conversions by code point offsets, and readings from MeCab with
// its system dictionary (IPADIC: the reading is the eighth feature).
#include "kana_functions.h"

#include <mecab.h>

#include <QStringList>
#include <memory>

namespace orvel {

namespace {

constexpr char16_t KanaOffset = 0x60;  // ア (U+30A2) - あ (U+3042)

QString shiftKana(const QString &text, char16_t low, char16_t high, int offset)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        // The iteration marks ゝゞ and ヽヾ pair up with the same offset.
        if ((c >= low && c <= high) || c == low + 0x5C || c == low + 0x5D)
            ch = QChar(char16_t(c + offset));
    }
    return out;
}

struct TaggerDeleter {
    void operator()(mecab_t *tagger) const { mecab_destroy(tagger); }
};

// The analyser, made on first use and kept; null when it cannot be made
// (no dictionary installed).
mecab_t *tagger()
{
    static std::unique_ptr<mecab_t, TaggerDeleter> instance(mecab_new2(""));
    return instance.get();
}

// The reading field of a node's feature text, or "" when it has none.
QString readingField(const char *feature)
{
    const QStringList fields = QString::fromUtf8(feature).split(u',');
    if (fields.size() < 8 || fields[7] == u"*")
        return {};
    return fields[7];
}

}  // namespace

QString katakanaToHiragana(const QString &text)
{
    return shiftKana(text, 0x30A1, 0x30F6, -KanaOffset);
}

QString hiraganaToKatakana(const QString &text)
{
    return shiftKana(text, 0x3041, 0x3096, KanaOffset);
}

std::optional<QString> readingOf(const QString &text)
{
    mecab_t *analyser = tagger();
    if (!analyser)
        return std::nullopt;
    const QByteArray input = text.toUtf8();
    const mecab_node_t *node = mecab_sparse_tonode2(analyser, input.constData(), size_t(input.size()));
    if (!node)
        return std::nullopt;
    const char *begin = input.constData();
    const char *done = begin;  // everything before this is in `out`
    QString out;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        if (node->surface > done)  // blanks the analyser skipped
            out += QString::fromUtf8(done, node->surface - done);
        const QString surface = QString::fromUtf8(node->surface, node->length);
        const QString reading = readingField(node->feature);
        out += reading.isEmpty() ? surface : katakanaToHiragana(reading);
        done = node->surface + node->length;
    }
    out += QString::fromUtf8(done, begin + input.size() - done);
    return out;
}

}  // namespace orvel
