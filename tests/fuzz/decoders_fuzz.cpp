// Every text decoder on arbitrary bytes: CP932, EUC-JP, JIS, UTF-8,
// UTF-16LE, Base64, the URL form, the detector and the reading of script
// files. Texts that an encoder made must decode back unchanged.
#include "fuzz_support.h"

#include "engine/encodings.h"
#include "engine/script_text.h"
#include "library/base64.h"
#include "library/simple_cipher.h"
#include "library/url_form.h"

#include <cstdlib>

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString cp932 = fromCodePage(bytes);
    for (QChar c : cp932)
        codePageChar(codePageCode(c));
    decodeEucJp(bytes);
    decodeJis(bytes);
    decodeUtf8(bytes);
    decodeUtf8(bytes, QStringLiteral("?"));
    const QString utf16 = decodeUtf16Le(bytes);
    const QString base64 = QString::fromLatin1(bytes);
    decodeBase64(base64);
    urlFormOfBytes(bytes);
    detectEncoding(bytes);
    decodeTextBytes(bytes);
    lineFeedsToCrLf(cp932);
    normalizeKindName(cp932);
    simpleCipher(cp932, qint16(size));

    // Round trips of the encoders.
    if (decodeBase64(encodeBase64(bytes, int(size % 80))) != bytes)
        std::abort();
    if (decodeUtf16Le(encodeUtf16Le(utf16)) != utf16)
        std::abort();
    if (simpleCipher(simpleCipher(utf16, 1234), 1234) != utf16)
        std::abort();
    const QString text = decodeUtf8(bytes);
    encodeEucJp(text);
    encodeJis(text);
    if (decodeUtf8(encodeUtf8(text)) != text)
        std::abort();
    return 0;
}
