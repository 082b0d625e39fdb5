// The user on the desktop: real Qt message boxes, input dialogs and file
// dialogs, always with plain text.
#pragma once

#include "engine/interfaces.h"

namespace orvel {

class DesktopUser : public UserInteraction {
public:
    int messageBox(const QString &text, const QString &caption, int style, bool isError) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &caption,
                                    const QString &initial) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter) override;
};

}  // namespace orvel
