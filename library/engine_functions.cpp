// Functions that answer from the engine's own state: the command line,
// the last error, and the program's version and date.
#include "engine/date_serial.h"
#include "engine/engine.h"
#include "engine/function_table.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace orvel {

namespace {

void commandLine(QString &result, const QString &, Engine &engine)
{
    result = engine.commandLineText;
}

void errorMessage(QString &result, const QString &, Engine &engine)
{
    result = engine.error.message;
}

void errorNumber(QString &result, const QString &, Engine &engine)
{
    result = QString::number(engine.error.errNum);
}

void errorFile(QString &result, const QString &, Engine &engine)
{
    result = engine.error.file;
}

void errorLine(QString &result, const QString &, Engine &engine)
{
    result = QString::number(engine.error.line);
}

void languageVersion(QString &result, const QString &, Engine &)
{
    result = languageVersionText();
}

// The date and time the program file was last written.
void programDate(QString &result, const QString &, Engine &)
{
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QDateTime written = QFileInfo(program.symLinkTarget()).lastModified();
    if (written.isValid())
        result = dates::dateTimeText(dates::fromDateTime(written));
}

}  // namespace

void registerEngineFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {commandLine, u"コマンドライン,起動時設定", 0},
        {errorMessage, u"エラーメッセージ", 0},
        {errorNumber, u"エラー番号", 0},
        {errorFile, u"エラーファイル", 0},
        {errorLine, u"エラー行", 0},
        {languageVersion, u"Orvelのバージョン,Kivのバージョン", 0},
        {programDate, u"Orvelの最終更新日,Kivの最終更新日", 0},
    };
    registerRows(table, rows);
}

}  // namespace orvel
