// The desktop opener and the installed-opener switch.
#include "document_opener.h"

#include <QProcess>
#include <QRegularExpression>

namespace orvel {

namespace {
DesktopOpener desktop;
DocumentOpener *installed = nullptr;
}  // namespace

bool DesktopOpener::open(const QString &target, const QString &)
{
    // No shell: the target is one argument, whatever characters it holds.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

DocumentOpener &documentOpener()
{
    return installed ? *installed : desktop;
}

void setDocumentOpener(DocumentOpener *opener)
{
    installed = opener;
}

bool isAddress(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

}  // namespace orvel
