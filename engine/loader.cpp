// Loads a program text: removes tabs and block comments, splits the text
// into physical lines, cuts line comments, joins continued lines, checks
// parentheses, trims, and parses every line into a LineRecord. One record
// stays per physical line so that record index + 1 is the line number.
#include "loader.h"
#include "engine.h"
#include "text_search.h"

#include <algorithm>

namespace orvel {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Replaces each block comment by the line breaks it held. False (after
// reporting) when a comment is never closed.
bool removeBlockComments(QString &text, Engine &engine)
{
    for (;;) {
        const qsizetype start = findOutside(text, QStringLiteral("/*"));
        if (start < 0)
            return true;
        const qsizetype close = findOutside(text, QStringLiteral("*/"), start + 1);
        if (close < 0) {
            const int line = int(countOf(text.left(start), LineBreak)) + 1;
            engine.reportError(QStringLiteral("コメントの終了記号「*/」がありません。"), 999,
                               box::IconInformation, QString(), QStringLiteral("/*"), line);
            return false;
        }
        const qsizetype length = close + 2 - start;
        const qsizetype breaks = countOf(text.mid(start, length), LineBreak);
        text.replace(start, length, LineBreak.repeated(breaks));
    }
}

// Cuts the line before its first comment mark outside brackets.
void cutLineComment(QString &line)
{
    qsizetype cut = -1;
    for (const char16_t *mark : {u"\u2019", u"'", u"//"}) {
        const qsizetype at = findOutside(line, QString::fromUtf16(mark));
        if (at >= 0 && (cut < 0 || at < cut))
            cut = at;
    }
    if (cut >= 0)
        line.truncate(cut);
}

// Reports a line whose round brackets outside 「」 do not pair up.
void checkParentheses(const QString &line, int lineNumber, Engine &engine)
{
    const qsizetype quoteOpens = line.count(u'「');
    const bool quotesCount = quoteOpens > 0 && quoteOpens == line.count(u'」');
    int quoteDepth = 0;
    int surplus = 0;  // openers minus closers outside 「」
    for (const QChar c : line) {
        if (c == u'「' || c == u'」') {
            quoteDepth += c == u'「' ? 1 : -1;
        } else if (!quotesCount || quoteDepth == 0) {
            if (c == u'（' || c == u'(')
                ++surplus;
            else if (c == u'）' || c == u')')
                --surplus;
        }
    }
    if (surplus == 0)
        return;
    const QString message = surplus > 0 ? QStringLiteral("）が%1ヶ所不足しています")
                                        : QStringLiteral("（が%1ヶ所不足しています");
    engine.reportError(message, 0, box::IconInformation, QString::number(std::abs(surplus)),
                       QString(), lineNumber);
}

// Line comments, continuation and the parenthesis check, over all lines.
// A continued statement lands in its group's first line; the other lines
// of the group become empty.
void preprocessLines(QStringList &lines, Engine &engine)
{
    QString pending;
    qsizetype pendingCount = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString &line = lines[i];
        cutLineComment(line);
        const QChar last = line.isEmpty() ? QChar() : line.back();
        if (last == u'、' || last == u'_') {
            pending += last == u'、' ? line : line.chopped(1) + LineBreak;
            line.clear();
            ++pendingCount;
        } else if (pendingCount == 0) {
            checkParentheses(line, int(i) + 1, engine);
        } else {
            lines[i - pendingCount] = trimBlanks(pending + line);
            line.clear();
            pending.clear();
            pendingCount = 0;
        }
        line = trimBlanks(line);
    }
    if (pendingCount > 0)
        lines[lines.size() - pendingCount] = trimBlanks(pending);
}

}  // namespace

QVector<LineRecord> loadProgram(const QString &text, Engine &engine)
{
    QString program = text;
    program.remove(u'\t');
    if (!removeBlockComments(program, engine))
        return {};
    if (program.isEmpty())
        return {};
    QStringList lines = program.split(LineBreak);
    preprocessLines(lines, engine);

    QVector<LineRecord> records;
    records.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        records.append(parseLine(line, &engine.settings));
    return records;
}

}  // namespace orvel
