// The text clipboard as the engine sees it: the desktop front end plugs in
// the system clipboard; in a terminal and in tests the engine keeps its
// own, which lives as long as the engine.
#pragma once

#include <QString>

namespace orvel {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The text on the clipboard, "" when it holds none.
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

// A clipboard inside the process.
class MemoryClipboard : public Clipboard {
public:
    QString text() const override { return text_; }
    void setText(const QString &text) override { text_ = text; }

private:
    QString text_;
};

}  // namespace orvel
