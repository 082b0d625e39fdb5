// The desktop's clipboard, for runs with a display.
#pragma once

#include "engine/clipboard.h"

namespace orvel {

class SystemClipboard : public Clipboard {
public:
    QString text() const override;
    void setText(const QString &text) override;
};

}  // namespace orvel
