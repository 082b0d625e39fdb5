// The MeCab module: readings of Japanese text from the MeCab analyser with
// its system dictionary (IPADIC: the reading is the eighth feature).
// Loaded only when a run asks for a reading, so ordinary runs start
// without MeCab and its dictionary code.
#include "engine/kana_text.h"

#include <mecab.h>

#include <QStringList>
#include <memory>

namespace orvel {

namespace {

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

}  // namespace orvel

extern "C" Q_DECL_EXPORT bool orvelReadingOf(const QString &text, QString *reading)
{
    using namespace orvel;
    mecab_t *analyser = tagger();
    if (!analyser)
        return false;
    const QByteArray input = text.toUtf8();
    const mecab_node_t *node = mecab_sparse_tonode2(analyser, input.constData(), size_t(input.size()));
    if (!node)
        return false;
    const char *begin = input.constData();
    const char *done = begin;  // everything before this is in `out`
    QString out;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0)
            continue;
        if (node->surface > done)  // blanks the analyser skipped
            out += QString::fromUtf8(done, node->surface - done);
        const QString surface = QString::fromUtf8(node->surface, node->length);
        const QString field = readingField(node->feature);
        out += field.isEmpty() ? surface : katakanaToHiragana(field);
        done = node->surface + node->length;
    }
    out += QString::fromUtf8(done, begin + input.size() - done);
    *reading = out;
    return true;
}
