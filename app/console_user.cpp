// Message and input boxes in a terminal.
#include "console_user.h"

#include <cstdio>
#include <cstdlib>

namespace orvel {

int defaultButton(int style)
{
    // The low three bits pick the same button set as buttonsOf on the desktop, and the result is
    // that set's first button: 2 gives Abort, 3 and 4 give Yes, 5 gives Retry, and 0, 1 and
    // anything else give Ok.
    switch (style & 7) {
    case 2: return box::Abort;
    case 3:
    case 4: return box::Yes;
    case 5: return box::Retry;
    default: return box::Ok;
    }
}

QString terminalText(const QString &text)
{
    QString out = text;
    // CR LF is replaced first; otherwise the lone-CR step would turn each CR LF into two line
    // feeds.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

int ConsoleUser::messageBox(const QString &text, const QString &, int style, bool isError)
{
    const QByteArray bytes = (terminalText(text) + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), isError ? stderr : stdout);
    std::fflush(isError ? stderr : stdout);
    // Answers are used one per box in order, whatever the box's style; once the list runs out,
    // every box gets its default.
    if (answers_.empty())
        return defaultButton(style);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<QString> ConsoleUser::inputBox(const QString &prompt, const QString &, const QString &)
{
    const QByteArray bytes = (terminalText(prompt) + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    // Read with the C library: the stream library's start-up would cost
    // every run, and most never ask for input.
    char *buffer = nullptr;
    size_t room = 0;
    // POSIX getline allocates the buffer itself, so it is freed on failure too. End of input or an
    // error gives nullopt, as a cancelled box would.
    const ssize_t read = getline(&buffer, &room, stdin);
    QByteArray line = read < 0 ? QByteArray() : QByteArray(buffer, read);
    std::free(buffer);
    if (read < 0)
        return std::nullopt;
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<QString> ConsoleUser::openFileName(const QString &, const QString &)
{
    // A terminal has no file chooser, so this always answers as if the user cancelled.
    return std::nullopt;
}

}  // namespace orvel
