// Compound conditions, the pairing of もし blocks and the execution of もし
// lines in their one-line and block forms.
#include "conditions.h"

#include "engine.h"
#include "form_cache.h"
#include "text_search.h"

namespace orvel {

namespace {

// The ［］ groups of a condition, in order. Brackets inside 「」, （） and
// () do not open or close a group.
QStringList conditionGroups(const QString &text)
{
    QStringList groups;
    int quote = 0, round = 0, group = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'「') {
            ++quote;
        } else if (c == u'」') {
            quote = std::max(0, quote - 1);
        } else if (quote > 0) {
            continue;
        } else if (c == u'（' || c == u'(') {
            ++round;
        } else if (c == u'）' || c == u')') {
            round = std::max(0, round - 1);
        } else if (round > 0) {
            continue;
        } else if (c == u'［') {
            if (group++ == 0)
                start = i + 1;
        } else if (c == u'］' && group > 0) {
            if (--group == 0)
                groups << text.mid(start, i - start);
        }
    }
    return groups;
}

int depthOf(const ProgramFile &file, qsizetype line)
{
    return line >= 0 && line < file.ifDepth.size() ? file.ifDepth[line] : 0;
}

// Pairs the もし blocks in one pass, with the もし lines of the blocks open
// so far. A line's depth is the number of blocks open around it, its own
// block counted for a もし終わり; a line inside a block is marked closed. A
// もし終わり with no block open ends the pairing. A block that is never
// closed is reported; the blocks around it are left open as well, so the
// lines it holds count only the blocks inside it and itself, and its もし
// line counts none.
void pairBlocks(Engine &engine, ProgramFile &file)
{
    QVector<qsizetype> open;
    QVector<qsizetype> openAt(file.lines.size());  // blocks open at each line
    for (qsizetype b = 0; b < file.lines.size(); ++b) {
        const QString &source = file.lines[b].source;
        const bool ifWord = source.startsWith(u"もし");
        const bool ends = ifWord && file.lines[b].ifPart == IfPart::End;
        openAt[b] = open.size();
        file.ifDepth[b] = int(std::max<qsizetype>(open.size(), ends));
        file.ifClosed[b] = !open.isEmpty() || ends;
        if (ends && open.isEmpty())
            return;
        if (ends)
            open.removeLast();
        else if (ifWord && source.endsWith(u"なら"))
            open.append(b);
    }
    if (open.isEmpty())
        return;
    engine.reportError(24, box::IconInformation, QString(), QString(), int(open.back()) + 1);
    qsizetype unclosed = 0;  // blocks never closed that have begun before the line
    for (qsizetype b = 0; b < file.lines.size(); ++b) {
        if (unclosed < open.size() && open[unclosed] == b) {
            file.ifDepth[b] = file.ifClosed[b] = 0;
            ++unclosed;
        } else if (unclosed > 0) {
            file.ifDepth[b] = int(openAt[b] - unclosed + 1);
        }
    }
}

// The line the flow goes on from once the block at `level` stopped at
// line `stop`: the last line before the next one outside the block.
int lineAfterBlock(const ProgramFile &file, qsizetype stop, int level)
{
    qsizetype after = stop;
    while (after < file.lines.size() && depthOf(file, after) != level - 1)
        ++after;
    return int(std::min(after, file.lines.size()) - 1);
}

// Runs the block of the もし line `opener` at depth `level`; `taking` tells
// whether the lines at that level run (it turns on at 他なら when it was off).
// A jump to a label outside the block ends it there.
void runBlock(Engine &engine, int fileIndex, qsizetype opener, int level, bool taking)
{
    const auto jumpedOut = [&engine, fileIndex, opener, level] {
        return engine.jumpedOutOf(int(opener) + 1, [&] {
            return lineAfterBlock(engine.files[size_t(fileIndex)], opener + 1, level);
        });
    };
    qsizetype b = opener + 1;
    bool first = true;
    while (true) {
        if (!first && (engine.stopRequested || engine.returnRequested || engine.ifExit))
            break;
        first = false;
        ProgramFile &file = engine.files[size_t(fileIndex)];
        if (b >= file.lines.size()) {
            // Named at the もし line; the flow then goes on past the last line.
            engine.currentLine = int(opener);
            engine.reportError(24, box::IconInformation);
            engine.currentLine = int(file.lines.size()) - 1;
            return;
        }
        const int depth = depthOf(file, b);
        // Read without the sharing check of a change: most lines are only
        // looked at here.
        const LineRecord &line = std::as_const(file.lines)[b];
        bool runIt = false;
        if (depth > level) {
            runIt = taking;
        } else if (depth == level) {
            if (line.ifPart == IfPart::End)
                break;
            if (line.ifPart == IfPart::Else) {
                if (taking)
                    break;
                taking = true;
                ++b;
                continue;
            }
            if (line.ifPart == IfPart::ElseIf) {
                if (!taking) {
                    QString rest = line.source.mid(4);
                    if (!rest.isEmpty() && (rest[0] == u' ' || rest[0] == u'\u3000' || rest[0] == u'、'))
                        rest.remove(0, 1);
                    LineRecord elseIf = line;
                    elseIf.objectText = rest;
                    engine.currentLine = int(b);
                    executeIf(engine, elseIf);
                    if (jumpedOut())
                        return;
                }
                break;
            }
            runIt = taking;
        }
        if (!runIt) {
            ++b;
            continue;
        }
        engine.currentLine = int(b);
        engine.currentFileIndex = fileIndex;
        engine.executeLine(file.lines[b]);
        if (jumpedOut())
            return;
        engine.jumpPending = false;
        b = engine.currentLine + 1;
    }
    if (engine.stopRequested)
        return;
    engine.ifExit = false;
    engine.currentLine = lineAfterBlock(engine.files[size_t(fileIndex)], b, level);
    engine.jumpPending = true;
}

// Where the flow goes on when the block of the もし line `opener` is not
// taken and nothing in it can run: its もし終わり comes before any 他なら
// or 他でもし of its level. -2 when it does not.
int lineAfterSkippedBlock(const ProgramFile &file, qsizetype opener, int level)
{
    for (qsizetype b = opener + 1; b < file.lines.size(); ++b) {
        const IfPart part = file.lines[b].ifPart;
        if (depthOf(file, b) != level || part == IfPart::None)
            continue;
        return part == IfPart::End ? lineAfterBlock(file, b, level) : -2;
    }
    return -2;
}

// The parts of a もし line after もし: the condition, whether any ［］
// group suffices (のどれか), and the statements of the one-line form.
struct IfForm {
    bool valid = false;    // the text has なら
    QString condition;
    QStringList groups;    // the condition's ［］ groups (conditionGroups)
    bool any = false;
    bool negated = false;  // でないなら: the block runs when the condition fails
    QString thenPart, elsePart;
    // The kept form of the condition, linked the first time it is used.
    mutable const ComparisonForm *comparisonLink = nullptr;
};

IfForm makeIfForm(const QString &text)
{
    IfForm form;
    const qsizetype thenAt = text.indexOf(u"なら");
    if (thenAt < 0)
        return form;
    form.valid = true;

    QString condition = text.left(thenAt);
    condition.replace(u'\u3000', u' ');
    while (condition.endsWith(u' '))
        condition.chop(1);
    if (condition.endsWith(u'、'))
        condition.chop(1);
    if (condition.endsWith(u"のどれか")) {
        condition.chop(4);
        form.any = true;
    } else if (condition.endsWith(u"でない")) {
        condition.chop(3);
    }
    form.condition = condition;
    form.groups = conditionGroups(condition);

    // The parts run by the one-line form.
    QString thenPart, elsePart;
    const qsizetype notAt = text.indexOf(u"でないなら");
    if (notAt < 0) {
        thenPart = text.mid(thenAt + 3);
    } else if (thenAt < notAt) {
        thenPart = text.mid(thenAt + 3, std::max<qsizetype>(0, notAt - 1 - (thenAt + 3)));
        elsePart = text.mid(notAt + 6);
    } else {
        const qsizetype next = text.indexOf(u"なら", notAt + 5);
        if (next >= 0) {
            elsePart = text.mid(notAt + 6, std::max<qsizetype>(0, next - 1 - (notAt + 6)));
            thenPart = text.mid(next + 3);
        } else {
            elsePart = text.mid(notAt + 6);
        }
    }
    form.thenPart = trimBlanks(thenPart);
    form.elsePart = trimBlanks(elsePart);
    form.negated = notAt >= 0;
    return form;
}

FormCache<IfForm> ifForms;
FormCache<QStringList> conditionForms;

// A condition cut into its ［］ groups (none: one comparison) holds.
// `link` is the caller's link to the kept form of a condition without groups.
bool conditionHolds(Engine &engine, const QString &condition, const QStringList &groups,
                    int defaultCode, bool any, const ComparisonForm *&link)
{
    if (groups.isEmpty())
        return evaluateLinkedComparison(engine, condition, defaultCode, link);
    bool result = !any;
    for (const QString &group : groups) {
        const bool holds = evaluateComparison(engine, group, defaultCode);
        if (any) {
            result = result || holds;
        } else if (!holds) {
            return false;
        }
    }
    return result;
}

}  // namespace

bool evaluateCondition(Engine &engine, const QString &condition, int defaultCode, bool any)
{
    FormSpare<QStringList> spare;
    const ComparisonForm *unlinked = nullptr;
    return conditionHolds(engine, condition, conditionForms.get(condition, spare, conditionGroups),
                          defaultCode, any, unlinked);
}

void pairIfBlocks(Engine &engine, ProgramFile &file)
{
    file.ifDepth.fill(0, file.lines.size());
    file.ifClosed.fill(0, file.lines.size());
    file.ifSkip.fill(-1, file.lines.size());
    pairBlocks(engine, file);
}

void executeIf(Engine &engine, const LineRecord &record)
{
    const NestingLevel nesting(engine.blockDepth, MaxBlockDepth);
    if (!nesting.allowed())
        return refuseBlock(engine);
    FormSpare<IfForm> spare;
    const IfForm &form = ifForms.get(record.objectText, spare, makeIfForm);
    if (!form.valid) {
        engine.reportError(2, box::IconWarning);
        return;
    }

    bool holds = conditionHolds(engine, form.condition, form.groups, cmp::Equal, form.any,
                                form.comparisonLink);
    engine.conditionResult = holds;
    if (engine.stopRequested)
        return;

    if (!form.thenPart.isEmpty() || !form.elsePart.isEmpty()) {
        const QString &part = holds ? form.thenPart : form.elsePart;
        if (!part.isEmpty())
            engine.runComnd(part);
        return;
    }

    if (form.negated)
        holds = !holds;
    const int fileIndex = engine.currentFileIndex;
    const qsizetype line = engine.currentLine;
    const ProgramFile &file = engine.files[size_t(fileIndex)];
    const auto level = [&file, line] {
        const int depth = depthOf(file, line);
        return line + 1 < file.lines.size() && depthOf(file, line + 1) == depth ? depth : depth + 1;
    };
    if (!holds && !engine.returnRequested && !engine.ifExit && line < file.ifSkip.size()) {
        // A block not taken is passed over at once when its end is known.
        int &skip = engine.files[size_t(fileIndex)].ifSkip[line];
        if (skip == -1)
            skip = lineAfterSkippedBlock(file, line, level());
        if (skip >= 0) {
            engine.currentLine = skip;
            engine.jumpPending = true;
            return;
        }
    }
    runBlock(engine, fileIndex, line, level(), holds);
}

}  // namespace orvel
