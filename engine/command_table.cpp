// Command registration, partial matching, and the binding of particle-
// marked arguments for handlers and function calls.
#include "command_table.h"

#include "form_cache.h"
#include "loader.h"
#include "text_search.h"

#include <QHash>
#include <forward_list>

namespace orvel {

const CommandEntry *CommandTable::findPartial(const QString &verb) const
{
    for (const CommandEntry &entry : inOrder()) {
        if (containsCaseless(verb, entry.name))
            return &entry;
    }
    return nullptr;
}

QString registrationPiece(const QString &text, qsizetype start)
{
    const qsizetype comma = text.indexOf(u',', start);
    const qsizetype end = comma < 0 ? text.size() : comma;
    const QChar *first = text.constData() + start;
    // Literal texts, and those made by literalText, own no room of their own.
    if (text.capacity() == 0)
        return QString::fromRawData(first, end - start);
    return QString(first, end - start);
}

void CommandRows::add(std::span<const CommandRow> rows)
{
    for (const CommandRow &row : rows)
        rows_.push_back(&row);
}

namespace {

// A place in the partial-match order: the names of a row, or one of its
// kana aliases.
struct OrderPiece {
    const CommandRow *row;
    QString kana;  // empty for the row's names
    bool placed = false;
};

}  // namespace

void CommandRows::registerInOrder(CommandTable &table, std::span<const char16_t *const> order) const
{
    std::vector<OrderPiece> pieces;
    QHash<QString, size_t> pieceNamed;  // by a row's first name or a kana alias
    for (const CommandRow *row : rows_) {
        pieceNamed.insert(registrationPiece(literalText(row->names), 0), pieces.size());
        pieces.push_back({row, {}});
        forEachRegistrationPiece(literalText(row->kana), [&](QString alias) {
            pieceNamed.insert(alias, pieces.size());
            pieces.push_back({row, std::move(alias)});
        });
    }
    table.reserve(table.size() + 2 * qsizetype(pieces.size()));
    const auto place = [&](OrderPiece &piece) {
        if (piece.placed)
            return;
        piece.placed = true;
        const CommandRow &row = *piece.row;
        if (piece.kana.isEmpty())
            registerRow(table, RegistrationRow<CommandHandler>{row.handler, row.names, row.flags, row.particles});
        else
            table.addRow(piece.kana, CommandEntry{piece.kana, 0, {}, row.handler});
    };
    for (const char16_t *name : order) {
        const auto found = pieceNamed.constFind(literalText(name));
        if (found != pieceNamed.cend())
            place(pieces[*found]);
    }
    for (OrderPiece &piece : pieces)
        place(piece);
}

QStringList splitRegistrationText(const QString &text)
{
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    pieces.reserve(text.count(u',') + 1);
    forEachRegistrationPiece(text, [&](QString piece) { pieces << std::move(piece); });
    return pieces;
}

// "に" and "へ" are the same particle.
static QString sameParticle(const QString &particle)
{
    return particle == u"に" ? QStringLiteral("へ") : particle;
}

void bindArguments(LineRecord &record, std::initializer_list<QString *> bindSlots)
{
    markParticleSlots(record, bindSlots);
}

void bindMarked(const LineRecord &record, std::initializer_list<QString *> bindSlots)
{
    const QStringList parts = record.work.split(MarkChar);
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString particle = sameParticle(parts[i]);
        for (QString *slot : bindSlots) {
            if (sameParticle(*slot) == particle)
                *slot = parts[i - 1];
        }
    }
}

// Finds the last occurrence of particle `q` (preferring one followed by
// "、") at or before `before`, skipping occurrences inside earlier marks.
static qsizetype findParticle(const QString &text, const QString &q, qsizetype before)
{
    while (true) {
        qsizetype at = findLastOutside(text, q + u'、', before);
        if (at < 0)
            at = findLastOutside(text, q, before);
        if (at < 0 || at + 1 >= text.size() || text[at + 1] != MarkChar)
            return at;
        if (at == 0)
            return -1;
        before = at - 1;
    }
}

// The parts of `text` cut at every ",", "、" or "，" outside brackets; a
// separator first in the text or right after a cut does not cut.
static QStringList cutByPosition(const QString &text)
{
    QStringList parts;
    qsizetype start = 0;
    qsizetype from = 1;
    while (true) {
        qsizetype cut = -1;
        for (const QString &sep : {QStringLiteral(","), QStringLiteral("、"), QStringLiteral("，")}) {
            const qsizetype at = findOutside(text, sep, from);
            if (at >= 0 && (cut < 0 || at < cut))
                cut = at;
        }
        if (cut < 0)
            break;
        parts << text.mid(start, cut - start);
        start = cut + 1;
        from = cut + 2;
    }
    parts << text.mid(start);
    return parts;
}

static QStringList orderParticlesOnce(const QString &arguments, const QStringList &joshi, int flags)
{
    QString work = arguments;
    for (const QString &q : joshi) {
        if (q.isEmpty())
            continue;
        const qsizetype at = findParticle(work, q, -1);
        if (at >= 0)
            work = work.left(at) + MarkChar + q + MarkChar + work.mid(at + q.size());
    }
    if (work.count(MarkChar) < flags)
        return cutByPosition(arguments);

    work.replace(QString(MarkChar) + u'、', QString(MarkChar));
    const QStringList parts = work.split(MarkChar);
    QStringList result;
    for (qsizetype i = 0; i < joshi.size(); ++i)
        result << QString();
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString particle = sameParticle(parts[i]);
        for (qsizetype s = 0; s < joshi.size(); ++s) {
            if (sameParticle(joshi[s]) == particle)
                result[s] = trimBlanks(parts[i - 1]);
        }
    }
    return result;
}

namespace {

struct OrderedArguments {
    QStringList parts;
    QString joined;
};

// The orderings of one argument text, one for each particle list and
// count it was ordered by (a call site meets one or two).
struct Ordering {
    QStringList joshi;
    int flags = 0;
    OrderedArguments arguments;
};
struct Orderings {
    // A list: an ordering handed out stays where it is while more are added.
    mutable std::forward_list<Ordering> byParticles;
};

// The ordering of `arguments` by `joshi` and `flags`, kept with the text's
// other orderings for as long as the program runs (in `spare` when the
// text is not kept).
const OrderedArguments &ordering(const QString &arguments, const QStringList &joshi, int flags,
                                 FormSpare<Orderings> &spare)
{
    static FormCache<Orderings> orderings;
    const Orderings &kept = orderings.get(arguments, spare, [](const QString &) { return Orderings{}; });
    for (const Ordering &ordering : kept.byParticles) {
        if (ordering.flags == flags
            && (ordering.joshi.constData() == joshi.constData() || ordering.joshi == joshi))
            return ordering.arguments;
    }
    QStringList parts = orderParticlesOnce(arguments, joshi, flags);
    QString joined = parts.join(u',');
    kept.byParticles.push_front({joshi, flags, {std::move(parts), std::move(joined)}});
    return kept.byParticles.front().arguments;
}

}  // namespace

const QString &orderedArgumentText(const QString &arguments, const QStringList &joshi, int flags,
                                   QString &spare)
{
    FormSpare<Orderings> spareOrderings;
    const QString &joined = ordering(arguments, joshi, flags, spareOrderings).joined;
    if (!spareOrderings)
        return joined;
    spare = joined;
    return spare;
}

QStringList orderParticles(const QString &arguments, const QStringList &joshi, int flags)
{
    FormSpare<Orderings> spare;
    return ordering(arguments, joshi, flags, spare).parts;
}

}  // namespace orvel
