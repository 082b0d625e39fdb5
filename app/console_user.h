// The user in a terminal: message boxes print their text, input boxes read
// a line, and buttons come from the --answer list, then the defaults.
#pragma once

#include "engine/interfaces.h"

#include <deque>

namespace orvel {

class ConsoleUser : public UserInteraction {
public:
    explicit ConsoleUser(std::deque<int> answers) : answers_(std::move(answers)) {}

    int messageBox(const QString &text, const QString &caption, int style, bool isError) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &caption,
                                    const QString &initial) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter) override;

private:
    std::deque<int> answers_;
};

// The button a box gets when nobody chooses: OK, はい, or the first one.
int defaultButton(int style);

// A box text as terminal lines: CR LF and lone CR become LF.
QString terminalText(const QString &text);

}  // namespace orvel
