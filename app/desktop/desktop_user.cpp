// Qt dialogs for message boxes, input boxes and file choice.
#include "desktop_user.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace orvel {

static QMessageBox::Icon iconOf(int style)
{
    // Bits 0x70 of the style select the icon; any other value there gives no icon.
    switch (style & 0x70) {
    case box::IconError: return QMessageBox::Critical;
    case box::IconQuestion: return QMessageBox::Question;
    case box::IconWarning: return QMessageBox::Warning;
    case box::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A button of a box: Qt's kind, its number for the script, and its label
// as the system's boxes name it.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    int number;
    const char16_t *label;
};

static std::vector<ButtonChoice> buttonsOf(int style)
{
    using B = QMessageBox;
    const ButtonChoice ok{B::Ok, box::Ok, u"OK"}, cancel{B::Cancel, box::Cancel, u"キャンセル"},
        abort{B::Abort, box::Abort, u"中止"}, retry{B::Retry, box::Retry, u"再試行"},
        ignore{B::Ignore, box::Ignore, u"無視"}, yes{B::Yes, box::Yes, u"はい"}, no{B::No, box::No, u"いいえ"};
    // Masked with 7 as in defaultButton. The first entry of each list becomes the default button.
    switch (style & 7) {
    case 1: return {ok, cancel};
    case 2: return {abort, retry, ignore};
    case 3: return {yes, no, cancel};
    case 4: return {yes, no};
    case 5: return {retry, cancel};
    default: return {ok};
    }
}

// isError is not used here; the icon comes from the style alone.
int DesktopUser::messageBox(const QString &text, const QString &caption, int style, bool)
{
    QMessageBox dialog(iconOf(style), caption, text);
    dialog.setTextFormat(Qt::PlainText);
    const std::vector<ButtonChoice> choices = buttonsOf(style);
    QMessageBox::StandardButtons buttons;
    for (const ButtonChoice &choice : choices)
        buttons |= choice.button;
    dialog.setStandardButtons(buttons);
    for (const ButtonChoice &choice : choices)
        dialog.button(choice.button)->setText(QString::fromUtf16(choice.label));
    dialog.setDefaultButton(choices.front().button);
    // For standard buttons exec returns the StandardButton value, which is matched back to the
    // script's number.
    const int pressed = dialog.exec();
    for (const ButtonChoice &choice : choices) {
        if (choice.button == pressed)
            return choice.number;
    }
    // Closing the box counts as キャンセル where there is one, else the first button.
    return choices.size() > 1 && (buttons & QMessageBox::Cancel) ? box::Cancel : choices.front().number;
}

std::optional<QString> DesktopUser::inputBox(const QString &prompt, const QString &caption,
                                             const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, initial, &ok);
    // Only a cancelled dialog is nullopt; an accepted empty field returns an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> DesktopUser::openFileName(const QString &title, const QString &filter)
{
    // The script filter is written "name|pattern|"; Qt wants "name (pattern)".
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    // Parts are taken in name/pattern pairs, and a trailing name without a pattern is dropped.
    // Example: "Scripts|*.kiv;*.txt|" gives "Scripts (*.kiv *.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    const QString name = QFileDialog::getOpenFileName(nullptr, title, QString(), filters.join(QStringLiteral(";;")));
    // Qt returns an empty name when the dialog is cancelled.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

}  // namespace orvel
