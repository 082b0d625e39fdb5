// Classifies one preprocessed program line into a LineRecord (procedure
// heads and ends, labels, もし lines, sequences, assignments, commands)
// and marks the particles that split a command line into its arguments.
#include "loader.h"
#include "setting_table.h"
#include "text_search.h"
#include "form_cache.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace orvel {

namespace {

constexpr qsizetype MaxParticles = 11;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// The first "は" followed by a separator, outside brackets, and the
// length of its marker; else the first "＝" (or "="), marker length 1.
std::pair<qsizetype, qsizetype> findAssignmentMarker(const QString &text)
{
    qsizetype best = -1;
    for (const char16_t *marker : {u"は、", u"は ", u"は\u3000"}) {
        const qsizetype at = findOutside(text, QString::fromUtf16(marker), 0,
                                         brackets::Assignment);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    if (best >= 0)
        return {best, 2};
    QString wide = text;
    wide.replace(u'=', u'＝');
    return {findOutside(wide, QStringLiteral("＝"), 0, brackets::Assignment), 1};
}

// Fills an assignment record once the marker has been found.
void parseAssignment(LineRecord &record, qsizetype at, qsizetype markerLength,
                     const SettingTable *settings)
{
    record.verb = trimBlanks(record.source.left(at));
    record.objectText = trimBlanks(record.source.mid(at + markerLength));
    const SettingEntry *setting = settings ? settings->find(record.verb) : nullptr;
    if (setting) {
        record.kind = LineKind::SettingAssign;
        record.handler = setting->handler;
    } else {
        record.kind = record.verb.contains(u'の') ? LineKind::PropertyAssign : LineKind::Assign;
    }
}

// A command line: verb and arguments by the particles を, へ and に.
void parseCommand(LineRecord &record)
{
    QStringList particles{QStringLiteral("を"), QStringLiteral("へ"), QStringLiteral("に")};
    const QStringList parts = markParticles(record, particles);
    const QString &text = record.source;
    if (parts.size() == 1) {
        qsizetype blank = text.indexOf(u'\u3000');
        if (blank < 0)
            blank = text.indexOf(u' ');
        if (blank >= 0) {
            record.verb = text.left(blank);
            record.objectText = text.mid(blank + 1);
        }
    } else if (!record.targetText.isEmpty() && parts.size() == 3
               && (text.contains(u"へ\u3000") || text.contains(u"へ "))) {
        record.verb = parts[0] + u'へ';
        record.objectText = trimBlanks(parts[2]);
        return;
    }
    record.verb = trimBlanks(record.verb);
}

// 繰り返し終わり and the other spellings of a loop's end.
bool endsLoop(const QString &verb)
{
    return hasLoopWord(verb) && (verb.contains(u"終わり") || verb.contains(u"おわり"));
}

bool isIfLine(QStringView text)
{
    return text.size() >= 3 && text.startsWith(u"もし")
           && (isBlank(text[2]) || text[2] == u'、');
}

// Inserts MarkChar pairs around the last occurrence of one particle.
void markParticle(QString &work, const QString &particle)
{
    if (particle.isEmpty())
        return;
    qsizetype at = findLastOutside(work, particle + u'、');
    if (at < 0)
        at = findLastOutside(work, particle);
    if (at < 0)
        return;
    qsizetype end = at + particle.size();
    const QString marked = MarkChar + particle + MarkChar;
    if (at == 0) {
        work = marked + work.mid(end);
        return;
    }
    if (work[at - 1] == MarkChar)
        return;
    if (end < work.size() && work[end] == u'、')
        ++end;
    work = work.left(at) + marked + work.mid(end);
}

}  // namespace

static IfPart ifPartOf(const QString &source)
{
    if (source == u"もし終わり")
        return IfPart::End;
    if (source == u"他なら" || source == u"でないなら")
        return IfPart::Else;
    if (source.startsWith(u"他でもし"))
        return IfPart::ElseIf;
    return IfPart::None;
}

bool readsAsWholeLine(QStringView text)
{
    return text.startsWith(u"手順は\u3000") || text == u"終わり" || text.endsWith(u'：') || isIfLine(text);
}

bool hasLoopWord(const QString &verb)
{
    return verb.contains(u"繰り返") || verb.contains(u"くりかえ");
}

LineRecord parseLine(const QString &text, const SettingTable *settings)
{
    LineRecord record;
    record.source = text;
    record.work = text;
    if (text.isEmpty())
        return record;
    if (text.startsWith(u"手順は\u3000")) {
        record.kind = LineKind::ProcedureHead;
    } else if (text == u"終わり") {
        record.kind = LineKind::ProcedureEnd;
    } else if (text.endsWith(u'：')) {
        record.kind = LineKind::Label;
    } else if (isIfLine(text)) {
        record.kind = LineKind::IfLine;
        record.verb = QStringLiteral("もし");
        record.objectText = text.mid(3);
    } else if (findLastOutside(text, QStringLiteral("。")) >= 0) {
        record.kind = LineKind::Sequence;
    } else {
        const auto [at, markerLength] = findAssignmentMarker(text);
        if (at >= 0 && findLastOutside(text, QStringLiteral("を")) < 0)
            parseAssignment(record, at, markerLength, settings);
        else
            parseCommand(record);
    }
    record.closesLoop = endsLoop(record.verb);
    record.ifPart = ifPartOf(text);
    return record;
}

// What marking gives for one work text and particle list.
struct MarkedForm {
    QString input;               // the work text marked
    QStringList wanted;          // the particles marked
    QString work;
    QStringList parts;
    QStringList arguments;       // one per wanted particle
    std::optional<QString> objectText, targetText;
};

namespace {

MarkedForm markText(const QString &source, QStringList wanted)
{
    MarkedForm form;
    form.input = source;
    form.wanted = wanted;
    QString work = source;
    for (const QString &particle : std::as_const(wanted))
        markParticle(work, particle);
    // Marking a marked text again changes nothing: the text is then shared,
    // so that a record marked by this form is known by it on its next run.
    form.work = work == source ? form.input : work;
    form.parts = work.split(MarkChar);
    QStringList &parts = form.parts;

    std::replace(wanted.begin(), wanted.end(), QStringLiteral("に"), QStringLiteral("へ"));
    form.arguments.resize(wanted.size());
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString before = trimBlanks(parts[i - 1]);
        if (parts[i] == u"を") {
            form.objectText = before;
        } else if (parts[i] == u"へ" || parts[i] == u"に") {
            form.targetText = before;
            parts[i] = QStringLiteral("へ");
        }
        for (qsizetype j = 0; j < wanted.size(); ++j) {
            if (wanted[j] == parts[i])
                form.arguments[j] = before;
        }
    }
    return form;
}

FormCache<MarkedForm> markedForms;

}  // namespace

namespace {

// The form kept in the record when it was made for this work text and
// these particles.
[[gnu::always_inline]] inline bool keptFor(const MarkedForm *kept, const LineRecord &record,
                                           qsizetype count, const QString *const *particles)
{
    if (!kept || kept->input.constData() != record.work.constData()
        || kept->input.size() != record.work.size() || kept->wanted.size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (!TextEqual()(kept->wanted[i], *particles[i]))
            return false;
    }
    return true;
}

const MarkedForm &markedForm(LineRecord &record, const QStringList &wanted,
                             FormSpare<MarkedForm> &spare)
{
    QVarLengthArray<const QString *, MaxParticles> particles;
    for (const QString &particle : wanted)
        particles.append(&particle);
    if (keptFor(record.marked, record, particles.size(), particles.data()))
        return *record.marked;
    const MarkedForm &form = markedForms.get(compositeKey(wanted, record.work), spare,
                                             [&wanted, &record](const QString &) {
                                                 return markText(record.work, wanted);
                                             });
    record.marked = spare ? nullptr : &form;
    return form;
}

// Sets `to` to `from` unless it holds the very same data already, as a
// line marked again the same way does: its shares are then not counted
// again.
template <typename Shared>
void share(Shared &to, const Shared &from)
{
    if (to.constData() != from.constData() || to.size() != from.size())
        to = from;
}

// Fills the record from a marking.
[[gnu::always_inline]] inline void applyMarking(LineRecord &record, const MarkedForm &form)
{
    share(record.work, form.work);
    if (form.objectText)
        share(record.objectText, *form.objectText);
    if (form.targetText)
        share(record.targetText, *form.targetText);
    share(record.verb, form.parts.last());
    share(record.argTexts, form.arguments);
}

}  // namespace

QStringList markParticles(LineRecord &record, QStringList &particles)
{
    FormSpare<MarkedForm> spare;
    const MarkedForm &form = markedForm(record, particles.mid(0, MaxParticles), spare);
    applyMarking(record, form);
    for (qsizetype i = 0; i < particles.size(); ++i)
        particles[i] = i < form.arguments.size() ? form.arguments[i] : QString();
    return form.parts;
}

namespace {

// markParticles for `count` particles held where `particles` point. Made in
// place, with the check of the kept form: a handler binds its particles on
// every run of its line.
[[gnu::always_inline]] inline void markParticleList(LineRecord &record, const QString *const *particles,
                                                    qsizetype count)
{
    // A handler binding the same particles on every run of its line finds
    // the kept form without building a list or a key.
    if (count <= MaxParticles && keptFor(record.marked, record, count, particles)) {
        applyMarking(record, *record.marked);
        return;
    }
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list << *particles[i];
    markParticles(record, list);
}

}  // namespace

void markParticleSlots(LineRecord &record, std::initializer_list<QString *> particleSlots)
{
    markParticleList(record, particleSlots.begin(), qsizetype(particleSlots.size()));
    qsizetype i = 0;
    for (QString *slot : particleSlots)
        *slot = record.argTexts.value(i++);
}

const QStringList &markParticleTexts(LineRecord &record, std::initializer_list<const QString *> particles,
                                     QStringList &held)
{
    markParticleList(record, particles.begin(), qsizetype(particles.size()));
    if (record.marked)
        return record.marked->arguments;
    held = record.argTexts;
    return held;
}

}  // namespace orvel
