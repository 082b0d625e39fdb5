// Opening documents and addresses with the desktop's chosen program (開け
// as a command). The desktop implementation starts `xdg-open` without a
// shell; tests install a recording one.
#pragma once

#include <QString>
#include <vector>

namespace orvel {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Opens `target` (a local path with "/" separators, or an address such
    // as https://... or mailto:...). `verb` is the script's verb ("Open"
    // unless it named another). False when nothing could be started.
    virtual bool open(const QString &target, const QString &verb) = 0;
};

// Hands the target to `xdg-open` as its one argument, detached.
class DesktopOpener : public DocumentOpener {
public:
    bool open(const QString &target, const QString &verb) override;
};

// Keeps every request instead of opening anything.
class RecordingOpener : public DocumentOpener {
public:
    struct Request {
        QString target;
        QString verb;
    };
    std::vector<Request> requests;
    bool succeeds = true;
    bool open(const QString &target, const QString &verb) override
    {
        requests.push_back({target, verb});
        return succeeds;
    }
};

// The opener in use; the desktop one unless another was installed.
DocumentOpener &documentOpener();
// Installs `opener` (not owned); nullptr restores the desktop one.
void setDocumentOpener(DocumentOpener *opener);

// True when `text` is an address with a scheme of two or more letters
// ("https://...", "mailto:..."), rather than a path ("C:\...").
bool isAddress(const QString &text);

}  // namespace orvel
