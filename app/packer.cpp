// Making packaged programs.
#include "packer.h"

#include "engine/keyed_table.h"
#include "engine/package.h"
#include "engine/script_text.h"
#include "library/file_saving.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace orvel {

namespace {

void say(FILE *stream, const QString &text)
{
    // The line break is added before encoding, so each message goes out in a single fwrite.
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Every failure in packProgram returns through here: the reason goes to standard error with a
// "lumora --pack:" prefix, and the caller gets status 2.
int fail(const QString &why)
{
    say(stderr, QStringLiteral("lumora --pack: ") + why);
    return 2;
}

// Little-endian fields of a 64-bit ELF image, checked against its length.
std::optional<quint64> field(QByteArrayView image, quint64 offset, int width)
{
    // The checks are ordered so that neither can overflow. The offset is compared with the size
    // first, then the width with the room left after it. For example, a 100-byte image read at
    // offset 96 with width 8 fails because 8 > 4.
    if (offset > quint64(image.size()) || quint64(width) > quint64(image.size()) - offset)
        return std::nullopt;
    quint64 value = 0;
    // Reading from the highest byte down and shifting each earlier value left by eight builds a
    // little-endian number. For example, bytes 0x34, 0x12 give 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(image[qsizetype(offset) + i]);
    return value;
}

// The last component of a path ("\\" and "/" both separate).
QString lastComponent(const QString &path)
{
    // lastIndexOf gives -1 for an absent separator, so max picks the later one. With neither
    // present, the +1 makes 0 and the whole path is kept; "a/b\\c" gives "c".
    return path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

// Where the entries of an ELF image's dynamic section lie, found through
// its section headers, with the file offset of the string table their
// texts are in.
struct DynamicEntries {
    // File offset of the first dynamic entry.
    quint64 begin = 0;
    // One past the last byte of the section, clipped to the image.
    quint64 end = 0;
    // sh_offset of the section named by the dynamic section's link; neededLibraries checks it
    // against the image.
    quint64 strings = 0;
};

std::optional<DynamicEntries> dynamicEntries(QByteArrayView image)
{
    // The six bytes are the ELF magic followed by the 64-bit class and little-endian encoding, the
    // only layout the fixed offsets below fit. 64 is the ELF64 header size.
    if (image.size() < 64 || !image.startsWith(QByteArrayView("\x7f" "ELF\x02\x01", 6)))
        return std::nullopt;
    // e_shoff, e_shentsize and e_shnum at their ELF64 positions; an entry smaller than a 64-byte
    // section header is refused.
    const auto shoff = field(image, 40, 8), shentsize = field(image, 58, 2), shnum = field(image, 60, 2);
    if (!shoff || !shentsize || !shnum || *shentsize < 64)
        return std::nullopt;
    constexpr quint32 DynamicSection = 6;
    // The first section of type 6 (SHT_DYNAMIC) decides the result. A header lying past the image
    // gives an unreadable type and is skipped.
    for (quint64 i = 0; i < *shnum; ++i) {
        const quint64 entry = *shoff + i * *shentsize;
        const auto type = field(image, entry + 4, 4);
        if (!type || *type != DynamicSection)
            continue;
        // sh_offset and sh_size; sh_link holds the index of the string table's section header.
        const auto offset = field(image, entry + 24, 8), size = field(image, entry + 32, 8);
        const auto link = field(image, entry + 40, 4);
        // The section must start within the image, which keeps the clipped end below from falling
        // before begin.
        if (!offset || !size || !link || *link >= *shnum || *offset > quint64(image.size()))
            return std::nullopt;
        const auto strings = field(image, *shoff + *link * *shentsize + 24, 8);
        if (!strings)
            return std::nullopt;
        // A section claiming 4096 bytes at offset 1000 of a 3000-byte image ends at 3000.
        return DynamicEntries{*offset, *offset + std::min(*size, quint64(image.size()) - *offset), *strings};
    }
    return std::nullopt;
}

// The file offsets of a dynamic section's entries tagged `tag`, up to the
// entry that ends the list.
std::vector<quint64> entriesTagged(QByteArrayView image, const DynamicEntries &entries, quint64 tag)
{
    std::vector<quint64> offsets;
    // Each ELF64 dynamic entry is 16 bytes, an 8-byte tag then an 8-byte value. A partial entry at
    // the end is not read.
    for (quint64 at = entries.begin; at + 16 <= entries.end; at += 16) {
        const auto found = field(image, at, 8);
        // Tag 0 (DT_NULL) ends the list, and so does a tag that cannot be read.
        if (!found || *found == 0)
            break;
        if (*found == tag)
            offsets.push_back(at);
    }
    return offsets;
}

// DT_NEEDED; its value is an offset into the dynamic string table.
constexpr quint64 NeededTag = 1;
}  // namespace

QStringList neededLibraries(QByteArrayView image)
{
    QStringList names;
    const std::optional<DynamicEntries> entries = dynamicEntries(image);
    // Besides needing a string table inside the image, this keeps the subtraction below from
    // wrapping.
    if (!entries || entries->strings >= quint64(image.size()))
        return names;
    for (const quint64 at : entriesTagged(image, *entries, NeededTag)) {
        const auto value = field(image, at + 8, 8);
        // An entry whose name would start outside the image is skipped rather than ending the
        // list.
        if (!value || *value >= quint64(image.size()) - entries->strings)
            continue;
        const QByteArrayView rest = image.sliced(qsizetype(entries->strings + *value));
        // A name without a terminating NUL runs to the end of the image.
        const qsizetype end = rest.indexOf('\0');
        names << QString::fromUtf8(rest.first(end < 0 ? rest.size() : end));
    }
    return names;
}

int packProgram(const QString &script, const QString &output, const QStringList &files)
{
    // completeBaseName drops only the last suffix, so "Lumora.bin" is refused too, while
    // "lumora.x.y" is allowed.
    if (equalsCaseless(QFileInfo(output).completeBaseName(), u"lumora"))
        return fail(QStringLiteral("the packaged program needs a name other than lumora"));
    const std::optional<QString> program = readScriptFile(script);
    if (!program)
        return fail(QStringLiteral("cannot read ") + script);

    // Linux's link to the running executable, so the copy is of the binary actually running.
    QFile self(QStringLiteral("/proc/self/exe"));
    if (!self.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read this program's own file"));
    const QByteArray selfBytes = self.readAll();
    const quint64 imageEnd = programImageEnd(selfBytes);
    if (imageEnd == 0)
        return fail(QStringLiteral("cannot find where this program's image ends"));

    // A packaged lumora packs a plain copy of itself: the image only.
    QByteArray packaged = selfBytes.first(qsizetype(imageEnd));
    // The script header comes first, then one record per attached file, each followed by a NUL
    // byte.
    packaged += encodePackageHeader(*program);
    QSet<QString> names;
    for (const QString &path : files) {
        // Only the last component is stored, so same-named files from different folders collide;
        // the check below catches that.
        const QString name = lastComponent(path);
        if (!attachedFileName(name.toUtf8()))
            return fail(QStringLiteral("cannot attach a file named \"%1\"").arg(name));
        // QSet compares case-sensitively, so "A.txt" and "a.txt" may both be attached.
        if (names.contains(name))
            return fail(QStringLiteral("two attached files are named %1").arg(name));
        names.insert(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + path);
        packaged += packageRecord(name, file.readAll());
        packaged += '\0';
    }

    // The whole package is built in memory first, so every earlier failure returns before the
    // output is touched.
    const SaveOutcome saved = saveFileBytes(output, packaged);
    if (!saved.saved)
        return fail(QStringLiteral("cannot write %1: %2").arg(output, saved.reason));
    // Mode 0755, set only on a regular file. A failure of setPermissions is ignored, and the
    // status stays 0.
    if (QFileInfo(output).isFile())
        QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::ExeOther);

    // The first arg fills %1 and %2, the second fills %3.
    say(stdout, QStringLiteral("%1: runs %2, %3 attached file(s)")
                    .arg(output, lastComponent(script))
                    .arg(files.size()));
    // The libraries listed are those of the running binary, whose image the package copies as it
    // is.
    const QStringList libraries = neededLibraries(selfBytes);
    if (!libraries.isEmpty()) {
        say(stdout, QStringLiteral("It needs these shared libraries, installed or beside it:"));
        for (const QString &library : libraries)
            say(stdout, QStringLiteral("  ") + library);
    }
    return 0;
}

}  // namespace orvel
