// Message and input boxes in a terminal.
#include "console_user.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace orvel {

int defaultButton(int style)
{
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
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

int ConsoleUser::messageBox(const QString &text, const QString &, int style, bool isError)
{
    const QByteArray bytes = (terminalText(text) + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), isError ? stderr : stdout);
    std::fflush(isError ? stderr : stdout);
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
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

std::optional<QString> ConsoleUser::openFileName(const QString &, const QString &)
{
    return std::nullopt;
}

}  // namespace orvel
