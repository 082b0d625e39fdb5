// Readings of Japanese text, asked of the MeCab module.
#include "kana_text.h"

#include "module_loader.h"

namespace orvel {

std::optional<QString> readingOf(const QString &text)
{
    static const auto read =
        moduleEntry<decltype(orvelReadingOf)>("lumora_mecab.so", "orvelReadingOf");
    QString reading;
    if (!read || !read(text, &reading))
        return std::nullopt;
    return reading;
}

}  // namespace orvel
