// 分岐: the multi-way branch over the case lines (〈ラベルの場合〉,
// 〈他の場合〉) up to 分岐終わり.
#include "control_commands.h"

#include "engine.h"
#include "expression.h"
#include "text_search.h"

namespace orvel {

namespace {

const QString BranchEnd = QStringLiteral("分岐終わり");
const QString DefaultCase = QStringLiteral("他の場合");

bool opensBranch(const QString &source)
{
    return source.contains(u"について分岐");
}

bool isCaseLine(const QString &source)
{
    return source.startsWith(DefaultCase) || findOutside(source, QStringLiteral("の場合"), 1) >= 0;
}

// A case label cut into its alternatives at the separators outside
// brackets: "," first; "、" only where no "," follows; "，" only where
// neither follows. A separator first in the label or right after a cut
// belongs to the alternative.
QStringList alternatives(const QString &label)
{
    QStringList parts;
    qsizetype start = 0;
    qsizetype from = 1;
    while (true) {
        qsizetype cut = -1;
        for (const QString &separator : {QStringLiteral(","), QStringLiteral("、"), QStringLiteral("，")}) {
            cut = findOutside(label, separator, from);
            if (cut >= 0)
                break;
        }
        if (cut < 0)
            break;
        parts << label.mid(start, cut - start);
        start = cut + 1;
        from = cut + 2;
    }
    parts << label.mid(start);
    return parts;
}

bool hasSeparator(const QString &label)
{
    for (const QString &separator : {QStringLiteral(","), QStringLiteral("、"), QStringLiteral("，")}) {
        if (findOutside(label, separator) >= 0)
            return true;
    }
    return false;
}

// The 分岐終わり of the branch whose lines start at `from`, nested branches
// counted; without one, the last line before a procedure end or of the file.
int branchEnd(const ProgramFile &file, qsizetype from)
{
    int depth = 0;
    for (qsizetype b = from; b < file.lines.size(); ++b) {
        const LineRecord &line = file.lines[b];
        if (line.kind == LineKind::ProcedureEnd)
            return int(b) - 1;
        if (line.source == BranchEnd) {
            if (depth == 0)
                return int(b);
            --depth;
        } else if (opensBranch(line.source)) {
            ++depth;
        }
    }
    return int(file.lines.size()) - 1;
}

struct CaseLine {
    bool matches = false;
    QString body;  // the statement written on the case line itself
};

CaseLine readCase(Engine &engine, const QString &source, const QString &value)
{
    CaseLine result;
    QString label;
    if (source.startsWith(DefaultCase)) {
        result.matches = true;
        result.body = trimBlanks(source.mid(DefaultCase.size() + 1));
        return result;
    }
    const qsizetype at = findOutside(source, QStringLiteral("の場合"), 1);
    if (source.endsWith(u"の場合")) {
        label = source.left(source.size() - 3);
    } else {
        label = source.left(at);
        result.body = trimBlanks(source.mid(at + 4));
    }
    label = trimBlanks(label).replace(u'\u3000', u' ');
    if (hasSeparator(label)) {
        for (const QString &alternative : alternatives(label)) {
            if (compareBySuffix(engine, value, trimBlanks(alternative))) {
                result.matches = true;
                break;
            }
        }
    } else {
        result.matches = compareBySuffix(engine, value, label);
    }
    return result;
}

}  // namespace

namespace commands {

void branch(LineRecord &line, Engine &engine)
{
    const NestingLevel nesting(engine.blockDepth, MaxBlockDepth);
    if (!nesting.allowed())
        return refuseBlock(engine);
    // A 分岐終わり reached on its own (after a reported error) does nothing.
    if (line.source == BranchEnd)
        return;
    if (line.targetText.isEmpty()) {
        engine.reportError(40, box::IconInformation, QStringLiteral("変数"));
        return;
    }
    const QString value = engine.evaluate(line.targetText);
    const int fileIndex = engine.currentFileIndex;
    const int branchLine = engine.currentLine;
    auto missingEnd = [&engine] { engine.reportError(42, box::IconInformation); };
    // A jump to a label outside the branch ends it: the flow goes on after
    // the label.
    const auto jumpedOut = [&engine, fileIndex, branchLine] {
        return engine.jumpedOutOf(branchLine + 1,
                                  [&] { return branchEnd(engine.files[size_t(fileIndex)], branchLine + 1); });
    };

    // Find the case that matches.
    qsizetype b = branchLine + 1;
    int depth = 0;
    CaseLine chosen;
    while (true) {
        const ProgramFile &file = engine.files[size_t(fileIndex)];
        if (b >= file.lines.size() || file.lines[b].kind == LineKind::ProcedureEnd) {
            missingEnd();
            return;
        }
        const QString &source = file.lines[b].source;
        if (source == BranchEnd) {
            if (depth == 0) {
                engine.currentLine = int(b);
                engine.jumpPending = true;
                return;
            }
            --depth;
        } else if (opensBranch(source)) {
            ++depth;
        } else if (depth == 0 && isCaseLine(source)) {
            chosen = readCase(engine, source, value);
            if (engine.stopRequested)
                return;
            if (chosen.matches)
                break;
        }
        ++b;
    }

    // Run the case: its own statement, then its lines up to the next case.
    bool taking = true;
    if (!chosen.body.isEmpty()) {
        engine.runComnd(chosen.body);
        if (jumpedOut())
            return;
        taking = false;
    }
    ++b;
    depth = 0;
    while (!engine.stopRequested && !engine.returnRequested) {
        const ProgramFile &file = engine.files[size_t(fileIndex)];
        if (b >= file.lines.size() || file.lines[b].kind == LineKind::ProcedureEnd) {
            missingEnd();
            return;
        }
        const QString &source = file.lines[b].source;
        if (source == BranchEnd) {
            if (depth == 0) {
                engine.currentLine = int(b);
                engine.jumpPending = true;
                return;
            }
            --depth;
        } else if (depth > 0 || !taking) {
            if (opensBranch(source))
                ++depth;
        } else if (isCaseLine(source)) {
            taking = false;
        } else {
            engine.currentLine = int(b);
            engine.currentFileIndex = fileIndex;
            engine.executeLine(engine.files[size_t(fileIndex)].lines[b]);
            if (jumpedOut())
                return;
            engine.jumpPending = false;
            b = engine.currentLine;
        }
        ++b;
    }
}

}  // namespace commands

}  // namespace orvel
