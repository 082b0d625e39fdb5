// Protection of commands that affect the system: the user's protection key
// (application "Lumora", section "Secure", key "Key") names categories
// that are blocked, or (category 4) asked about before they run.
#pragma once

#include <QString>
#include <array>

namespace orvel {

class Engine;

namespace protect {
inline constexpr int Registry = 0, Files = 1, System = 2, ForeignCode = 3, Ask = 4;
}

struct ProtectionKey {
    bool present = false;
    bool intact = true;  // the check digit matched
    std::array<bool, 5> on{};
};

// Parses a stored key: a check digit, then one digit per category that is
// switched on, then one closing character.
ProtectionKey parseProtectionKey(const QString &text);
// The key text for a set of categories (used by tools that store the key).
QString makeProtectionKey(const std::array<bool, 5> &on);
ProtectionKey readProtectionKey();

// True when the command of the current line may run; otherwise reports
// message 99 and returns false.
bool protectionCheck(Engine &engine, int category);

}  // namespace orvel
