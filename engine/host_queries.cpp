// GetSetInfo: the queries and settings a host or extension object makes
// by kind.
#include "engine.h"

#include "array_split.h"
#include "element_escape.h"
#include "expression.h"
#include "loader.h"
#include "number_text.h"

#include <QCoreApplication>

namespace orvel {

// Only "true" and "false", trimmed and in any case, are read as words; any other text is true when
// toNumber gives a nonzero value, so " 2 " is true and "0" false.
static bool readBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return toNumber(t) != 0;
}

// "命令解析": a text, TAB, and a particle list; the text is ordered by the
// particles and the pieces joined with U+0001.
static QString orderByParticles(const QString &naiyou)
{
    // Without a TAB the whole text is the text to order and the particle list is empty.
    const qsizetype tab = naiyou.indexOf(u'\t');
    const QString text = tab < 0 ? naiyou : naiyou.left(tab);
    const QStringList joshi = tab < 0 ? QStringList() : naiyou.mid(tab + 1).split(u',');
    return orderParticles(text, joshi, int(joshi.size())).join(QChar(1));
}

// "引数": the current line's argument texts for a TAB-separated particle list.
static QString currentArguments(Engine &engine, const QString &naiyou)
{
    QStringList particles = naiyou.split(u'\t');
    // Callers reach this only after getSetInfo has checked that currentLine indexes a line of the
    // current file.
    LineRecord &record = engine.currentFile().lines[engine.currentLine];
    // markParticles overwrites each list entry with that particle's argument text, or an empty
    // text when the line lacks the particle, so the joined result keeps one field per particle
    // asked.
    markParticles(record, particles);
    return particles.join(u'\t');
}

static QString currentObjectAndVerb(Engine &engine)
{
    const LineRecord &record = engine.currentFile().lines[engine.currentLine];
    // The search starts at index 1, so a の at the very start is kept: "窓のボタン" gives "ボタン", while
    // "の窓" is kept whole.
    const qsizetype no = record.objectText.indexOf(QStringLiteral("の"), 1);
    const QString object = no < 0 ? record.objectText : record.objectText.mid(no + 1);
    return object + u'\t' + record.verb;
}

static void reportProgress(Engine &engine, const QString &naiyou)
{
    const QStringList parts = naiyou.split(u',');
    const double a = toNumber(parts.value(0));
    const double b = toNumber(parts.value(1));
    // A divisor of zero, or a missing second number, reports nothing rather than dividing by zero.
    if (b == 0)
        return;
    // The percentage is truncated: "3,8" gives 37.5, stored as 37.
    const int percent = int(a / b * 100);
    // The procedure runs only when the whole percentage changes, so many notices within one
    // percent call it once.
    if (percent == engine.progressPercent)
        return;
    engine.progressPercent = percent;
    callProcedureFunction(engine, engine.progressProcedure,
                          QString::number(percent) + u',' + numberToText(a) + u','
                              + numberToText(b));
}

QVariant Engine::getSetInfo(const QString &kind, const QString &naiyou)
{
    errno = 0;
    // The kinds that read the current line's record fall back to an empty text when this is false.
    const bool lineValid = currentLine >= 0 && currentLine < currentFile().lines.size();
    if (kind == u"変数")
        return evaluate(naiyou);
    if (kind == u"手順") {
        callProcedureCommand(*this, naiyou, QString());
        return QVariant();
    }
    if (kind == u"オブジェクトの設定")
        return objects ? objects->readValue(naiyou).value_or(QString()) : QString();
    if (kind == u"エラー") {
        QString message = naiyou;
        // The marker "{ch}" becomes the two characters backslash and n.
        message.replace(QStringLiteral("{ch}"), QStringLiteral("\\n"));
        reportError(message, 699, box::IconWarning);
        return QVariant();
    }
    if (kind == u"分割")
        return splitOutside(*this, naiyou, u'の', false).join(u'\t');
    if (kind == u"カンマ")
        return unescapeElement(splitTopLevel(*this, naiyou, true).join(QChar(1)));
    if (kind == u"配列")
        return splitElements(naiyou).join(QChar(1));
    if (kind == u"命令解析")
        return orderByParticles(naiyou);
    if (kind == u"動詞")
        return lineValid ? currentFile().lines[currentLine].verb : QString();
    if (kind == u"引数")
        return lineValid ? currentArguments(*this, naiyou) : QString();
    if (kind == u"引数２")
        return lineValid ? currentObjectAndVerb(*this) : QString();
    if (kind == u"コマンドライン") {
        commandLineText = naiyou;
        return QVariant();
    }
    if (kind == u"プログラム") {
        // The loaded lines replace those of file 0 before prepareProgramFile works on them.
        files[0].lines = loadProgram(naiyou, *this);
        prepareProgramFile(*this, 0);
        return QVariant();
    }
    if (kind == u"状態") {
        stopRequested = readBoolean(naiyou);
        return QVariant();
    }
    // Answered as the number 1 or 0, not as a boolean.
    if (kind == u"処理状況")
        return progressOn ? 1 : 0;
    if (kind == u"処理状況通知") {
        reportProgress(*this, naiyou);
        return QVariant();
    }
    if (kind == u"バージョン")
        return languageVersionText();
    if (kind == u"チェック")
        return true;
    if (kind == u"起動中") {
        startingUp = readBoolean(naiyou);
        return QVariant();
    }
    if (kind == u"高度エラーメッセージ") {
        advancedErrors = readBoolean(naiyou);
        return QVariant();
    }
    return QVariant();  // "イベント処理", "チェック番号" and unknown kinds
}

}  // namespace orvel
