// The setting items that belong to the engine itself, with their handlers.
#include "setting_table.h"

#include "array_split.h"
#include "element_escape.h"
#include "engine.h"
#include "text_search.h"

#include <QDir>

namespace orvel {

namespace {

// タイトルは 「計算」: the caption of later message boxes.
void setTitle(LineRecord &line, Engine &engine)
{
    engine.title = engine.evaluate(line.objectText);
}

// エラーは 表示 / 無視 / 続ける / 報告 / a procedure name (not evaluated).
void setErrorMode(LineRecord &line, Engine &engine)
{
    const QString &word = line.objectText;
    if (word == u"表示") {
        engine.error.mode = ErrorMode::Show;
    } else if (word == u"無視") {
        engine.error.mode = ErrorMode::Ignore;
    } else if (word == u"続ける") {
        engine.error.mode = ErrorMode::Continue;
    } else if (word == u"報告") {
        engine.error.mode = ErrorMode::Report;
    } else {
        engine.error.mode = ErrorMode::Procedure;
        engine.error.procedure = word;
    }
}

// 処理状況は 手順名 (not evaluated): long operations report to it.
void setProgressProcedure(LineRecord &line, Engine &engine)
{
    engine.progressProcedure = line.objectText;
    engine.progressOn = !line.objectText.isEmpty();
}

// 作業フォルダは 「path」: the process's current folder.
void setWorkingFolder(LineRecord &line, Engine &engine)
{
    const QString path = engine.evaluate(line.objectText);
    QString local = path;
    local.replace(u'\\', u'/');
    if (local.isEmpty() || !QDir::setCurrent(local))
        engine.reportError(201, box::IconError, path);
}

// 起動時設定は X: the command-line text, only under a debugging host.
void setCommandLine(LineRecord &line, Engine &engine)
{
    if (engine.runMode == RunMode::Debugging)
        engine.commandLineText = engine.evaluate(line.objectText);
}

// 設定ファイルは 「path」: the file that the settings-file commands use.
void setSettingsFile(LineRecord &line, Engine &engine)
{
    engine.settingsFile = engine.evaluate(line.objectText);
}

// The names of a declaration: its text cut at the top-level separators,
// each name unescaped and trimmed; empty ones are dropped.
NameList declaredNames(Engine &engine, const QString &text)
{
    NameList names;
    for (const QString &written : splitTopLevel(engine, text, false)) {
        const QString name = trimBlanks(unescapeElement(written));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// ここだけの変数は A,B: variables of this procedure, or of this file. The
// names are read from the line once, on its first run.
void declareLocals(LineRecord &line, Engine &engine)
{
    if (!line.declaredNames)
        line.declaredNames = std::make_shared<const NameList>(declaredNames(engine, line.objectText));
    declareLocalVariables(engine, *line.declaredNames);
}

}  // namespace

void registerEngineSettings(SettingTable &table)
{
    static constexpr RegistrationRow<CommandHandler> rows[] = {
        {setTitle, u"タイトル"},
        {setErrorMode, u"エラー"},
        {setProgressProcedure, u"処理状況"},
        {setWorkingFolder, u"作業フォルダ"},
        {setCommandLine, u"起動時設定"},
        {setSettingsFile, u"設定ファイル"},
        {declareLocals, u"ここだけの変数"},
    };
    registerRows(table, rows);
}

}  // namespace orvel
