// lumora's command line: options, the script to run, its arguments.
#pragma once

#include <QStringList>
#include <deque>
#include <optional>

namespace orvel {

struct Invocation {
    enum class Action { RunFile, RunText, AskForFile, Pack, Version, Help, Usage };
    Action action = Action::AskForFile;
    bool console = false;
    std::deque<int> answers;
    QString script;          // file name, or the program text for -e
    QStringList scriptArgs;  // arguments after the script; for Pack, the attached files
    QString output;          // Pack: the program to write
    QString error;           // set for Usage: what was wrong
};

Invocation parseCommandLine(const QStringList &args);

// The command line of a packaged program: lumora's own --console and
// --answer LIST, when they come first, shape the run; everything after
// them is the program's (scriptArgs), and the action is RunFile.
Invocation parsePackagedCommandLine(const QStringList &args);

// An argument that asks to run a file: "/run", or "/run FILE" as one
// argument, in letters of either case.
bool isRunSwitch(QStringView arg);

QString usageText();

// The arguments as one command-line text, quoted where they hold blanks.
QString joinArguments(const QStringList &args);

}  // namespace orvel
