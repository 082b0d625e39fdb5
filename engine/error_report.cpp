// Error reporting: message expansion, the location line, and the error
// modes (show, call a procedure, ignore, continue, report to the host).
#include "engine.h"
#include "procedures.h"
#include "resource_tables.h"

#include <QDateTime>
#include <cerrno>
#include <cstring>

namespace orvel {

// Expands "\n", "%1" and "%d" in a catalogue or handler message.
static QString expandMessage(const QString &message, const QString &replacement)
{
    // A written backslash-n becomes CRLF and every "%1" becomes the replacement; "%d" becomes the
    // system text for the errno in force when this runs, and errno is only read when "%d" appears.
    QString text = message;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    text.replace(QStringLiteral("%1"), replacement);
    if (text.contains(QStringLiteral("%d")))
        text.replace(QStringLiteral("%d"), QString::fromLocal8Bit(std::strerror(errno)));
    return text;
}

int Engine::reportError(int number, int icon, const QString &replacement, const QString &word,
                        int line)
{
    return reportError(catalogueMessage(number), number, icon, replacement, word, line);
}

int Engine::reportError(const QString &message, int number, int icon, const QString &replacement,
                        const QString &word, int line)
{
    // The count and number are kept even when nothing is shown: once the run is ErrorStopped,
    // later errors return 0 and leave the message as it was.
    ++reportedErrorCount;
    error.errNum = number;
    if (runState == RunState::ErrorStopped)
        return 0;

    error.message = expandMessage(message, replacement);
    // Packaged runs get no location. With line -1 the current line is used, counted from 1
    // (currentLine 4 gives 5), with the file name; a given line is shown alone, and error.file
    // keeps its old value.
    if (runMode != RunMode::Packaged) {
        QString location;
        if (line == -1) {
            error.line = currentLine + 1;
            error.file = currentFileName();
            location = error.file + u' ' + QString::number(error.line);
        } else {
            error.line = line;
            location = QString::number(line);
        }
        error.message += QStringLiteral("\r\n［") + location + QStringLiteral("行目 エラー番号")
                         + QString::number(number) + QStringLiteral("］");
    }
    // The message is kept, but nothing is shown while a requested stop is under way.
    if (runState == RunState::Running && stopRequested)
        return 0;

    switch (error.mode) {
    case ErrorMode::Procedure: {
        // While the error procedure runs the mode is Continue, so an error inside it shows a box
        // instead of calling the procedure again; the mode is restored afterwards.
        error.mode = ErrorMode::Continue;
        callProcedureCommand(*this, error.procedure, QString());
        error.mode = ErrorMode::Procedure;
        return 0;
    }
    case ErrorMode::Ignore:
        return 0;
    case ErrorMode::Report:
        if (runMode == RunMode::Debugging && host) {
            host->hostNotify(QStringLiteral("** エラー:")
                                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                             QStringLiteral("報告"));
            host->hostNotify(error.message, QStringLiteral("報告"));
        }
        return 0;
    case ErrorMode::Show:
        // Only Show records the word (the replacement when none is given) and adds OK and Cancel
        // buttons; Continue shows the box with the icon alone.
        error.word = word.isEmpty() ? replacement : word;
        icon += box::OkCancel;
        [[fallthrough]];
    case ErrorMode::Continue:
        break;
    }

    int button = 0;
    if (runMode == RunMode::Debugging && advancedErrors && host) {
        host->hostNotify(error.message, QStringLiteral("エラー"));
        button = int(host->hostAsk(QStringLiteral("エラー")).toDouble());
    } else {
        button = user.messageBox(error.message, title, icon, true);
    }
    // Cancel ends the run and marks it ErrorStopped, so the check above then stops every later
    // report from being shown.
    if (button == box::Cancel) {
        doStop();
        runState = RunState::ErrorStopped;
    }
    return button;
}

}  // namespace orvel
