// The protection key and the check that commands consult before acting.
#include "protection.h"

#include "engine.h"
#include "user_store.h"

namespace orvel {

// Weights alternate 1, 3, 1, ... by position and the sum is taken mod 10; for "140" the sum is 1 +
// 12 + 0 = 13, giving 3.
static int checkDigit(const QString &digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (digits[i].unicode() - u'0') * int(i % 2 ? 3 : 1);
    return sum % 10;
}

ProtectionKey parseProtectionKey(const QString &text)
{
    ProtectionKey key;
    key.present = !text.isEmpty();
    if (!key.present)
        return key;
    for (QChar c : text) {
        // Only ASCII digits pass, since other Unicode digits lie above '9'; any other character
        // leaves the key not intact with no category on.
        if (!c.isDigit() || c.unicode() > u'9') {
            key.intact = false;
            return key;
        }
    }
    key.intact = checkDigit(text.mid(1)) == text[0].unicode() - u'0';
    // The first character is the check digit and the last the closer, so only those between switch
    // categories on: "3140" switches on 1 and 4. Categories are set even when the check digit does
    // not match.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const int category = text[i].unicode() - u'0';
        if (category >= 0 && category < int(key.on.size()))
            key.on[category] = true;
    }
    return key;
}

QString makeProtectionKey(const std::array<bool, 5> &on)
{
    QString digits;
    for (int category = 0; category < int(on.size()); ++category) {
        if (on[category])
            digits += QChar(u'0' + category);
    }
    // The closing character is always '0', and it counts toward the check digit.
    digits += u'0';
    return QChar(u'0' + checkDigit(digits)) + digits;
}

ProtectionKey readProtectionKey()
{
    // A missing setting reads as empty text: a key that is not present, with nothing switched on.
    return parseProtectionKey(
        readAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"), QStringLiteral("Key"))
            .value_or(QString()));
}

static bool blocks(const ProtectionKey &key, int category)
{
    // ForeignCode is blocked by its own category or by System; Ask and numbers outside 0..3 never
    // block by themselves.
    if (category == protect::ForeignCode)
        return key.on[protect::System] || key.on[protect::ForeignCode];
    return category >= 0 && category < protect::Ask && key.on[category];
}

bool protectionCheck(Engine &engine, int category)
{
    const ProtectionKey &key = engine.protection;
    QString lineText = engine.currentCommand ? engine.currentCommand->source : QString();
    lineText.remove(MarkChar);
    bool blocked = blocks(key, category);
    if (!blocked && key.on[protect::Ask]) {
        const QString question =
            QStringLiteral("システムに影響を及ぼす可能性がある命令を実行しようとしています。\r"
                           "この命令を実行しますか？\r") + lineText;
        // Any answer but Yes blocks the command.
        blocked = engine.user.messageBox(question, engine.title,
                                         box::IconWarning + box::YesNo, false) != box::Yes;
    }
    if (blocked)
        engine.reportError(99, box::IconError, lineText);
    return !blocked;
}

}  // namespace orvel
