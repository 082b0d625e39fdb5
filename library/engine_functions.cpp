// Functions that answer from the engine's own state: the command line,
// the last error, and the program's version and date.
#include "date_serial.h"
#include "function_table.h"

#include "engine/engine.h"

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
    table.registerFunction(commandLine, QStringLiteral("コマンドライン,起動時設定"), 0);
    table.registerFunction(errorMessage, QStringLiteral("エラーメッセージ"), 0);
    table.registerFunction(errorNumber, QStringLiteral("エラー番号"), 0);
    table.registerFunction(errorFile, QStringLiteral("エラーファイル"), 0);
    table.registerFunction(errorLine, QStringLiteral("エラー行"), 0);
    table.registerFunction(languageVersion, QStringLiteral("Orvelのバージョン,Kivのバージョン"), 0);
    table.registerFunction(programDate, QStringLiteral("Orvelの最終更新日,Kivの最終更新日"), 0);
}

}  // namespace orvel
