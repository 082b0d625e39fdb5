// Starting other programs from a command line, without a shell: the first
// word names the program file, the rest are its arguments, and the program
// is started directly with that argument vector.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// Cuts a command line into the program word and its arguments.
//  - The program word runs to the first blank (space or tab), or, when it
//    begins with '"', to the next '"' (the quotes are dropped).
//  - The arguments are cut at blanks outside '"' quotes. Inside quotes a
//    doubled quote stands for one quote. A run of backslashes followed by
//    '"' gives half as many backslashes, and when the run is odd the quote
//    is taken literally; other backslashes stand as written.
QStringList splitCommandLine(const QString &commandLine);

// Where a program word leads.
struct ProgramLocation {
    enum class Kind { Found, NotFound, NotProgram };
    Kind kind = Kind::NotFound;
    QString path;  // the file to run, when found
};

// Finds the program file a word names. A word with "/" (or "\") is a path;
// any other word is looked for in the PATH folders, then in the current
// folder. A word ending in ".exe" that is found nowhere is looked for
// without it, and the names of common Windows tools (notepad, calc,
// explorer, pbrush, mspaint) and of their usual Linux counterparts lead to
// the first counterpart installed here. A file that exists but cannot be
// run (a folder, a document, a file without execute permission) is
// NotProgram.
ProgramLocation findProgramFile(const QString &word);

// The outcome of starting a program.
struct StartedProgram {
    enum class Outcome { Started, NotFound, NotProgram, Failed };
    Outcome outcome = Outcome::Failed;
    qint64 pid = 0;       // when started
    QString description;  // the system's description of a failure
};

// Starts the program of `commandLine` in its own process group, in the
// current folder, with this program's environment and standard streams.
// Programs started here are reaped once they end.
StartedProgram startProgram(const QString &commandLine);

// True while the program `pid`, started by startProgram, is still running.
// Once it has ended (or when `pid` is not one of those programs) it is
// false.
bool programRunning(qint64 pid);

}  // namespace orvel
