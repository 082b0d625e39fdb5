// 簡易符号化: a character's code is turned into key − code + K (16 bits),
// which undoes itself. Codes of the code page go with their characters;
// the codes that name no character and the code units that have no code
// are paired with each other in ascending order, so the mapping between
// 16-bit codes and code units is one to one and every text comes back.
#include "simple_cipher.h"

#include "engine/encodings.h"

#include <array>
#include <memory>

namespace orvel {

namespace {

constexpr int Offset = 0x203B;  // the constant K

struct CipherTables {
    std::array<char16_t, 65536> unitOfCode{};
    std::array<quint16, 65536> codeOfUnit{};
};

std::unique_ptr<CipherTables> buildCipherTables()
{
    auto t = std::make_unique<CipherTables>();
    std::array<bool, 65536> codeUsed{}, unitUsed{};
    for (unsigned code = 0; code < 0x10000; ++code) {
        const std::optional<QChar> c = codePageChar(quint16(code));
        if (!c || codePageCode(*c) != code)
            continue;
        t->unitOfCode[code] = c->unicode();
        t->codeOfUnit[c->unicode()] = quint16(code);
        codeUsed[code] = unitUsed[c->unicode()] = true;
    }
    unsigned unit = 0;
    for (unsigned code = 0; code < 0x10000; ++code) {
        if (codeUsed[code])
            continue;
        while (unitUsed[unit])
            ++unit;  // both sides have the same number of free places
        t->unitOfCode[code] = char16_t(unit);
        t->codeOfUnit[unit] = quint16(code);
        ++unit;
    }
    return t;
}

const CipherTables &cipherTables()
{
    static const std::unique_ptr<CipherTables> built = buildCipherTables();
    return *built;
}

}  // namespace

QString simpleCipher(const QString &text, qint16 key)
{
    if (text.isEmpty())
        return {};
    const CipherTables &t = cipherTables();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int code = t.codeOfUnit[c.unicode()];
        const quint16 scrambled = quint16((int(key) - code + Offset) & 0xFFFF);
        out += QChar(t.unitOfCode[scrambled]);
    }
    return out;
}

}  // namespace orvel
