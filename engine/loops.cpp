// 繰り返: counted, ranged, endless and それぞれ loops, with a body written
// inline in 「」 or as the lines up to 繰り返し終わり.
#include "control_commands.h"

#include "array_split.h"
#include "engine.h"
#include "loader.h"
#include "number_text.h"
#include "text_search.h"
#include "variables.h"


namespace orvel {

namespace {

// The line that closes a block loop (繰り返し終わり).
bool isLoopEnd(const LineRecord &line)
{
    return line.closesLoop;
}

// A 繰り返 line whose body is a block (not written inline).
bool opensLoop(const LineRecord &line)
{
    return line.kind == LineKind::Command && hasLoopWord(line.verb) && !isLoopEnd(line)
           && (line.objectText.isEmpty() || line.verb.contains(u"それぞれ"));
}

// For a loop that made no pass: the end of its block, counting nested
// block loops. A procedure end closes the block before itself.
int findLoopEnd(const ProgramFile &file, int loopLine)
{
    int level = 0;
    for (qsizetype b = loopLine + 1; b < file.lines.size(); ++b) {
        const LineRecord &line = file.lines[b];
        if (line.kind == LineKind::ProcedureEnd)
            return int(b) - 1;
        if (isLoopEnd(line)) {
            if (level == 0)
                return int(b);
            --level;
        } else if (opensLoop(line)) {
            ++level;
        }
    }
    return int(file.lines.size()) - 1;
}

// The statements of an inline body, parsed once; nullopt when a statement
// before a "。" holds "なら" (the loop then does nothing).
std::optional<QVector<LineRecord>> inlineStatements(Engine &engine, const QString &body)
{
    const qsizetype lastDot = findLastOutside(body, QStringLiteral("。"));
    if (lastDot >= 0 && body.left(lastDot).contains(u"なら"))
        return std::nullopt;
    QVector<LineRecord> statements;
    qsizetype start = 0;
    while (true) {
        const qsizetype dot = findOutside(body, QStringLiteral("。"), start);
        const QString statement = trimBlanks(dot < 0 ? body.mid(start) : body.mid(start, dot - start));
        if (!statement.isEmpty())
            statements.append(parseLine(statement, &engine.settings));
        if (dot < 0)
            break;
        start = dot + 1;
    }
    return statements;
}

// The value after which a counted loop stops (〈…まで〉).
struct LoopLimit {
    std::optional<double> value;
    // The same as a whole number, for a counter that holds one; beyond every
    // such counter's reach when the limit is none.
    qint64 whole = WholeNumberLimit;

    explicit LoopLimit(std::optional<double> limit)
        : value(limit), whole(limit && isPlainWhole(*limit) ? qint64(*limit) : WholeNumberLimit)
    {
    }
    bool reachedBy(double counterValue) const { return value && counterValue == *value; }
};

// Counts a loop's counter on by one; true when the value it held was the
// limit. A whole counter is compared as one, without a conversion.
bool countOn(Variable &counter, const LoopLimit &limit)
{
    if (const std::optional<qint64> whole = counter.wholeNumber(); whole && *whole + 1 < WholeNumberLimit) {
        counter.setWholeNumber(*whole + 1);
        return *whole == limit.whole;
    }
    const double value = counter.number();
    counter.setNumber(value + 1);
    return limit.reachedBy(value);
}

}  // namespace

namespace commands {

void repeat(LineRecord &line, Engine &engine)
{
    const NestingLevel nesting(engine.blockDepth, MaxBlockDepth);
    if (!nesting.allowed())
        return refuseBlock(engine);
    engine.returnRequested = false;
    engine.loopExit = false;

    LineRecord r = line;
    bool endless = false;
    if (r.source.startsWith(u"永遠に")) {
        r.source = r.source.mid(3);
        r.work = r.source;
        r.verb.clear();
        r.objectText.clear();
        r.targetText.clear();
        QStringList basic{QStringLiteral("を"), QStringLiteral("へ"), QStringLiteral("に")};
        markParticles(r, basic);
        endless = true;
    }
    QString times = QStringLiteral("回"), to = QStringLiteral("に"), until = QStringLiteral("まで"),
            from = QStringLiteral("から");
    bindArguments(r, {&times, &to, &until, &from});

    double count = times.isEmpty() ? 0 : toNumber(engine.evaluate(times));
    QString counter = r.targetText;
    QStringList elements;
    bool each = false;
    bool inlineBody = false;
    if (r.verb.contains(u"それぞれ")) {
        each = true;
        endless = false;
        const Lookup array = getVariable(engine, r.objectText);
        elements = splitElements(array.found ? array.value : engine.evaluate(r.objectText));
        count = double(elements.size());
    } else {
        if (to == u"永遠") {
            endless = true;
            counter.clear();
        } else if (counter.startsWith(u"永遠")) {
            endless = true;
            counter = counter.mid(2);
            if (counter.startsWith(u'、'))
                counter.remove(0, 1);
        } else if (times.isEmpty() && until.isEmpty()) {
            if (r.verb.contains(u"終わり")) {
                engine.reportError(QStringLiteral("「もし」または「繰り返せ」の文法が正しくありません。"), 91,
                                   box::IconInformation);
                return;
            }
            endless = true;
        }
        inlineBody = !r.objectText.isEmpty();
    }

    std::optional<double> lastValue;
    if (!until.isEmpty()) {
        lastValue = toNumber(engine.evaluate(until));
        endless = true;
    }
    const LoopLimit limit(lastValue);
    if (!counter.isEmpty()) {
        const double first = !from.isEmpty() ? toNumber(engine.evaluate(from))
                                             : toNumber(getVariable(engine, counter).value);
        setVariable(engine, counter, numberToText(first));
    }

    QVector<LineRecord> statements;
    if (inlineBody) {
        const qsizetype open = r.objectText.indexOf(u'「');
        const qsizetype close = r.objectText.lastIndexOf(u'」');
        if (open < 0 || close < open) {
            engine.reportError(22, box::IconInformation);
            return;
        }
        auto parsed = inlineStatements(engine, r.objectText.mid(open + 1, close - open - 1));
        if (!parsed)
            return;
        statements = std::move(*parsed);
    }

    auto leaving = [&engine] {
        return engine.stopRequested || engine.returnRequested || engine.loopExit;
    };
    const NameKey *counterKey = counter.isEmpty() ? nullptr : plainTargetKey(counter);
    const int fileIndex = engine.currentFileIndex;
    const int loopLine = engine.currentLine;
    int endLine = -1;
    // A jump to a label outside the body ends the loop: the flow goes on
    // after the label. An inline body holds no label.
    const auto jumpedOut = [&engine, fileIndex, loopLine, inlineBody] {
        if (inlineBody)
            return engine.labelJump;
        return engine.jumpedOutOf(loopLine + 1,
                                  [&] { return findLoopEnd(engine.files[size_t(fileIndex)], loopLine); });
    };
    bool jumped = false;
    qint64 passes = 0;
    while (endless || double(passes) < count) {
        engine.letEventsRun();
        if (each)
            engine.lastResult = elements.value(passes);
        bool bodyEnded = false;  // the block reached a procedure end or the last line
        if (inlineBody) {
            if (leaving())
                break;
            for (LineRecord &statement : statements) {
                engine.executeLine(statement);
                if ((jumped = jumpedOut()))
                    break;
            }
        } else {
            qsizetype b = loopLine + 1;
            while (true) {
                const ProgramFile &file = engine.files[size_t(fileIndex)];
                if (b >= file.lines.size()) {
                    endLine = int(file.lines.size()) - 1;
                    bodyEnded = true;
                    break;
                }
                const LineRecord &next = file.lines[b];
                if (next.kind == LineKind::ProcedureEnd) {
                    endLine = int(b) - 1;
                    bodyEnded = true;
                    break;
                }
                if (isLoopEnd(next)) {
                    endLine = int(b);
                    break;
                }
                if (leaving()) {
                    ++b;
                    continue;
                }
                engine.currentLine = int(b);
                engine.currentFileIndex = fileIndex;
                engine.executeLine(engine.files[size_t(fileIndex)].lines[b]);
                if ((jumped = jumpedOut()))
                    break;
                engine.jumpPending = false;
                b = engine.currentLine + 1;
            }
        }
        ++passes;
        if (jumped || leaving() || bodyEnded)
            break;
        if (!counter.isEmpty()) {
            // A plain counter is found once for reading and counting on.
            Variable *plain = counterKey ? findVariableByKey(engine, *counterKey) : nullptr;
            bool last;
            if (plain) {
                last = countOn(*plain, limit);
            } else {
                const Variable *held = findVariable(engine, counter);
                const double value = held ? held->number() : toNumber(getVariable(engine, counter).value);
                setVariableNumber(engine, counter, value + 1);
                last = limit.reachedBy(value);
            }
            if (last)
                break;
        }
    }

    if (!inlineBody && !jumped) {
        if (endLine < 0)
            endLine = findLoopEnd(engine.files[size_t(fileIndex)], loopLine);
        if (!engine.stopRequested) {
            engine.currentLine = endLine;
            engine.currentFileIndex = fileIndex;
            engine.jumpPending = true;
        }
    }
    engine.loopExit = false;
}

}  // namespace commands

}  // namespace orvel
