/*
 * Passes text to and from Qt's application clipboard; with no clipboard object, text() gives an
 * empty string and setText does nothing.
 */
#include "system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvel {

QString SystemClipboard::text() const
{
    const QClipboard *board = QGuiApplication::clipboard();
    return board ? board->text() : QString();
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *board = QGuiApplication::clipboard())
        board->setText(text);
}

}  // namespace orvel
