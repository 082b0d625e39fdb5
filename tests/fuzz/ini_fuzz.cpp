// Settings files: parsing a text in the INI format, looking up and changing
// entries, and writing it back as text. The input is the file's text; the
// text after a NUL gives the section, key and value to set.
#include "fuzz_support.h"

#include "library/ini_file.h"

#include <cstdlib>

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::ensureApplication();
    const auto [text, change] = fuzzing::twoTexts(data, size);
    IniFile file = IniFile::fromText(text);
    for (const QString &section : file.sectionNames())
        for (const QString &key : file.keyNames(section))
            file.value(section, key);
    // A line break inside a name or value would make lines of its own.
    const QStringList parts = QString(change).remove(u'\r').split(u'\n');
    const QString section = parts.value(0), key = parts.value(1), value = parts.value(2);
    file.setValue(section, key, value);
    file.value(section, key);
    file.removeKey(section, parts.value(3));
    file.removeSection(parts.value(4));
    const QString written = file.text();
    if (IniFile::fromText(written).text() != written)
        std::abort();
    return 0;
}
