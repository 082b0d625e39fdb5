// Packaged programs: finding the package behind the program image, reading
// its records, extracting the attached files and removing them again.
#include "package.h"

#include "interfaces.h"
#include "protected_script.h"
#include "script_text.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

// --- the program image ------------------------------------------------------

namespace {

// Reads the ELF headers of a file held in memory; every read is checked
// against the file's length.
class ElfReader {
public:
    // The reader keeps only a view, so the bytes it was given must stay alive and unchanged while
    // it is used.
    explicit ElfReader(QByteArrayView file) : file_(file) {}

    // Set after construction from the header's encoding byte; field() takes the byte order from it
    // on every read.
    bool bigEndian = false;

    // An unsigned field of `width` bytes at `offset`; nullopt past the end.
    std::optional<quint64> field(quint64 offset, int width) const
    {
        // Written so that neither check can overflow: the offset is compared first, then the width
        // against what remains after it.
        if (offset > quint64(file_.size()) || quint64(width) > quint64(file_.size()) - offset)
            return std::nullopt;
        quint64 value = 0;
        // Builds the value from the most significant byte down: bytes 01 02 at the offset, with
        // width 2, give 0x0201 little-endian and 0x0102 big-endian.
        for (int i = 0; i < width; ++i) {
            const quint64 byte = quint8(file_[qsizetype(offset) + (bigEndian ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    quint64 size() const { return quint64(file_.size()); }

private:
    QByteArrayView file_;
};

// offset + count * width, or nullopt when it overflows or passes `limit`.
std::optional<quint64> extentEnd(quint64 offset, quint64 count, quint64 width, quint64 limit)
{
    // Tests count * width > limit by division so that the product is never formed when it could
    // overflow; a width of 0 gives length 0.
    if (width != 0 && count > limit / width)
        return std::nullopt;
    const quint64 length = count * width;
    // For example, offset 100, count 3, width 40 and limit 1000 give 220; offset 990 with the same
    // count gives nullopt.
    if (offset > limit || length > limit - offset)
        return std::nullopt;
    return offset + length;
}

// The ELF section types for an unused header and for data that takes no bytes in the file;
// sections of these types add nothing to the image's end.
constexpr quint32 SectionNull = 0, SectionNoBits = 8;

}  // namespace

quint64 programImageEnd(QByteArrayView file)
{
    // Besides the magic bytes, 16 bytes are needed so that the class and encoding bytes at 4 and 5
    // can be read.
    if (file.size() < 16 || !file.startsWith(QByteArrayView("\x7f" "ELF", 4)))
        return 0;
    // Class 1 is 32-bit and 2 is 64-bit; encoding 1 is little-endian and 2 is big-endian. Any
    // other value ends the search with 0.
    const int elfClass = file[4], encoding = file[5];
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2))
        return 0;
    const bool wide = elfClass == 2;
    ElfReader elf(file);
    elf.bigEndian = encoding == 2;
    // Offsets and sizes in the headers are 8 bytes wide in 64-bit files and 4 bytes wide in 32-bit
    // ones.
    const int word = wide ? 8 : 4;

    // Header fields: offsets of the two tables, entry sizes and counts.
    const auto phoff = elf.field(wide ? 32 : 28, word);
    const auto shoff = elf.field(wide ? 40 : 32, word);
    const auto ehsize = elf.field(wide ? 52 : 40, 2);
    const auto phentsize = elf.field(wide ? 54 : 42, 2);
    const auto phnumField = elf.field(wide ? 56 : 44, 2);
    const auto shentsize = elf.field(wide ? 58 : 46, 2);
    const auto shnumField = elf.field(wide ? 60 : 48, 2);
    if (!phoff || !shoff || !ehsize || !phentsize || !phnumField || !shentsize || !shnumField)
        return 0;
    const quint64 limit = elf.size();
    // The image covers at least the ELF header itself, whose standard size is 64 or 52 bytes, even
    // when the header claims a smaller one.
    quint64 end = std::max<quint64>(*ehsize, wide ? 64 : 52);
    if (end > limit)
        return 0;

    quint64 shnum = *shnumField, phnum = *phnumField;
    if (*shoff != 0) {
        // An entry must be at least the standard section header size, so the type, offset and size
        // fields read below lie inside their own entry.
        if (*shentsize < (wide ? 64u : 40u))
            return 0;
        // Extended numbering: the first section header holds the counts.
        if (shnum == 0) {
            // With extended numbering a section count of 0 means the real count is the size field
            // of section header 0.
            const auto count = elf.field(*shoff + (wide ? 32 : 20), word);
            if (!count)
                return 0;
            shnum = *count;
        }
        // A program header count of 0xffff likewise means the real count is in the info field of
        // section header 0.
        if (phnum == 0xffff) {
            const auto count = elf.field(*shoff + (wide ? 44 : 28), 4);
            if (!count)
                return 0;
            phnum = *count;
        }
        // Checked before the loop, so every entry offset computed below stays within the file and
        // cannot overflow.
        const auto tableEnd = extentEnd(*shoff, shnum, *shentsize, limit);
        if (!tableEnd)
            return 0;
        end = std::max(end, *tableEnd);
        for (quint64 i = 0; i < shnum; ++i) {
            const quint64 entry = *shoff + i * *shentsize;
            const auto type = elf.field(entry + 4, 4);
            const auto offset = elf.field(entry + (wide ? 24 : 16), word);
            const auto length = elf.field(entry + (wide ? 32 : 20), word);
            if (!type || !offset || !length)
                return 0;
            if (*type == SectionNull || *type == SectionNoBits)
                continue;
            // With width 1 this checks that offset + size does not wrap and does not pass the
            // file's end; a section pointing outside the file rejects the whole image.
            const auto dataEnd = extentEnd(*offset, *length, 1, limit);
            if (!dataEnd)
                return 0;
            end = std::max(end, *dataEnd);
        }
    }
    if (*phoff != 0 && phnum != 0) {
        // The entry must hold at least a standard program header, so the offset and file-size
        // fields lie inside it.
        if (*phentsize < (wide ? 56u : 32u))
            return 0;
        const auto tableEnd = extentEnd(*phoff, phnum, *phentsize, limit);
        if (!tableEnd)
            return 0;
        end = std::max(end, *tableEnd);
        for (quint64 i = 0; i < phnum; ++i) {
            const quint64 entry = *phoff + i * *phentsize;
            const auto offset = elf.field(entry + (wide ? 8 : 4), word);
            // Only the size in the file counts here, not the size in memory, since only the file's
            // bytes decide where the package starts.
            const auto length = elf.field(entry + (wide ? 32 : 16), word);
            if (!offset || !length)
                return 0;
            const auto dataEnd = extentEnd(*offset, *length, 1, limit);
            if (!dataEnd)
                return 0;
            end = std::max(end, *dataEnd);
        }
    }
    // Everything from this offset to the end of the file is taken as the package.
    return end;
}

// --- the package's parts ------------------------------------------------------

namespace {

// These markers frame the package's header and records; parsePackage looks for them, and
// encodePackageHeader and packageRecord write them.
const QByteArrayView HeaderMark("INFO:");
const QByteArrayView FileMark("//FILE:");
const QByteArrayView DataMark("/\\");
const QByteArrayView EndMark("/END/");

// How far after "//FILE:" the "/\" that ends name and size is looked for.
constexpr qsizetype MaxRecordHead = 4096;

// A decimal size of 1 to 18 digits.
std::optional<qint64> readSize(QByteArrayView digits)
{
    // At most 18 digits keep the value below 10^18, so value * 10 + digit can never overflow a
    // qint64.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

PackageLayout parsePackage(QByteArrayView package)
{
    // Searches go forward only, so each marker search scans the package once.
    auto forwardSearch = [package](QByteArrayView marker) {
        // The found position is cached: -2 means not yet searched, and -1 means the marker is
        // absent, so it is never searched for again. A new search runs only when the cached hit
        // lies before `from`. This is correct only because every caller asks with positions that
        // never decrease.
        return [package, marker, found = qsizetype(-2)](qsizetype from) mutable {
            if (found != -1 && found < from)
                found = package.indexOf(marker, from);
            return found;
        };
    };
    auto nextRecord = forwardSearch(FileMark);
    auto nextHeadEnd = forwardSearch(DataMark);

    PackageLayout layout;
    qsizetype mark = nextRecord(0);
    if (package.startsWith(HeaderMark)) {
        layout.hasHeader = true;
        // With no record, the header runs to the end of the package, padding included;
        // decodePackageHeader strips that padding.
        const qsizetype headerEnd = mark < 0 ? package.size() : mark;
        if (headerEnd > HeaderMark.size())
            layout.header = package.sliced(HeaderMark.size(), headerEnd - HeaderMark.size()).toByteArray();
    }
    while (mark >= 0) {
        const qsizetype nameStart = mark + FileMark.size();
        const qsizetype headEnd = nextHeadEnd(nameStart);
        if (headEnd < 0)
            break;
        // A record head is name "," size, up to the first "/\"; a later
        // "//FILE:" before it starts the record instead.
        const qsizetype later = nextRecord(nameStart);
        // In "//FILE:a//FILE:b,3/\xyz/END/" the first head would end at the "/\", but the second
        // "//FILE:" comes before it, so parsing restarts there and yields the record b with data
        // xyz.
        if (later >= 0 && later < headEnd) {
            mark = later;
            continue;
        }
        const QByteArrayView head = package.sliced(nameStart, headEnd - nameStart);
        // The last comma is used, so a name may itself hold commas; a head longer than
        // MaxRecordHead is taken to be no head at all.
        const qsizetype comma = head.size() > MaxRecordHead ? -1 : head.lastIndexOf(',');
        const std::optional<qint64> size = comma < 0 ? std::nullopt : readSize(head.sliced(comma + 1));
        if (!size) {
            // A head whose size cannot be read is skipped; the next "//FILE:" is already known to
            // lie at or after the "/\", and -1 ends the loop.
            mark = later;
            continue;
        }
        const qsizetype dataStart = headEnd + DataMark.size();
        // dataStart is at most the package size here, so the subtraction cannot go negative. A
        // size of 10 with only 6 bytes left stops the parse, and no later record is read.
        if (*size > package.size() - dataStart)
            break;  // the data would reach past the end of the file
        // The search starts after the data, so the data may itself contain "/END/"; the first one
        // after the data is taken, and any bytes before it are ignored.
        const qsizetype endMark = package.indexOf(EndMark, dataStart + qsizetype(*size));
        if (endMark < 0)
            break;
        layout.records.push_back({head.first(comma).toByteArray(), dataStart, qint64(*size)});
        // The next record is searched for only after this one's end mark, so "//FILE:" inside the
        // data is never taken as a record.
        mark = nextRecord(endMark + EndMark.size());
    }
    return layout;
}

std::optional<QString> attachedFileName(QByteArrayView rawName)
{
    const QString decoded = decodeTextBytes(rawName.toByteArray());
    // "\" and "/" both count as separators: "dir\sub/a.txt" gives "a.txt", and a name ending in a
    // separator gives "" and is refused.
    const qsizetype cut = std::max(decoded.lastIndexOf(u'\\'), decoded.lastIndexOf(u'/'));
    const QString name = decoded.mid(cut + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return std::nullopt;
    for (QChar c : name) {
        // Refuses the C0 controls, DEL and the C1 controls.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return std::nullopt;
    }
    return name;
}

QByteArray encodePackageHeader(const QString &program)
{
    return HeaderMark.toByteArray() + protectScript(program).toBase64();
}

QString decodePackageHeader(QByteArrayView header)
{
    // Padding may follow the header when no record does.
    qsizetype length = header.size();
    // Strips trailing zero bytes, line ends and spaces only; any other stray byte makes the strict
    // Base64 decode fail, and the result is then "".
    while (length > 0 && (header[length - 1] == '\0' || header[length - 1] == '\n'
                          || header[length - 1] == '\r' || header[length - 1] == ' '))
        --length;
    const auto decoded = QByteArray::fromBase64Encoding(header.first(length).toByteArray(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return unprotectScript(*decoded).value_or(QString());
}

QByteArray packageRecord(const QString &name, const QByteArray &data)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    // Builds exactly the layout parsePackage reads back; the size is the data's byte count in
    // decimal, and the name is cut the same way attachedFileName cuts it.
    return FileMark.toByteArray() + name.mid(cut + 1).toUtf8() + ',' + QByteArray::number(data.size())
           + DataMark.toByteArray() + data + EndMark.toByteArray();
}

// --- extraction -----------------------------------------------------------------

namespace {

// Deletes everything inside the folder open as `folderFd`, never following
// a link.
void removeContents(int folderFd, int depth)
{
    // Bounds the recursion; entries nested deeper than this are left in place, and their parent
    // folders then fail to be removed.
    if (depth > 64)
        return;
    // fdopendir takes ownership of the descriptor it is given and closedir closes it, so a
    // duplicate is listed and the caller's folderFd stays open.
    const int listFd = dup(folderFd);
    if (listFd < 0)
        return;
    DIR *listing = fdopendir(listFd);
    if (!listing) {
        close(listFd);
        return;
    }
    // The duplicate shares its position in the folder with folderFd, so the listing is rewound to
    // start from the first entry.
    rewinddir(listing);
    // All names are collected before any is deleted, so the folder is not changed while it is
    // being read.
    std::vector<QByteArray> names;
    while (const dirent *entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    for (const QByteArray &name : names) {
        // unlinkat without flags removes files and links, including a link to a folder, without
        // following them. It fails with EISDIR or EPERM on a real folder, which is then emptied
        // and removed; any other failure leaves the entry alone.
        if (unlinkat(folderFd, name.constData(), 0) == 0 || (errno != EISDIR && errno != EPERM))
            continue;
        // O_NOFOLLOW refuses an entry that became a link after the failed unlink.
        const int inner = openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            continue;
        removeContents(inner, depth + 1);
        close(inner);
        unlinkat(folderFd, name.constData(), AT_REMOVEDIR);
    }
}

bool writeAll(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // Writes in pieces of at most 64 KiB and retries a write interrupted by a signal; a write
        // of 0 bytes counts as a failure, so the loop cannot spin.
        const qsizetype chunk = std::min<qsizetype>(data.size() - done, 1 << 16);
        const ssize_t written = ::write(fd, data.data() + done, size_t(chunk));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A program or a script that may be started: kept executable.
bool looksRunnable(QByteArrayView data)
{
    // Files starting like an ELF program or a script get mode 0700; all others get 0600.
    return data.startsWith(QByteArrayView("\x7f" "ELF", 4)) || data.startsWith("#!");
}

QString printableName(QByteArrayView rawName)
{
    // Used only to show a refused name in the warning: control characters become "?" rather than
    // being refused.
    QString name = decodeTextBytes(rawName.toByteArray());
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            c = u'?';
    }
    return name;
}

void warnNotCreated(UserInteraction &user, const QString &path)
{
    // Shows a warning naming the path that could not be created.
    user.messageBox(QStringLiteral("ファイルが作成できませんでした。") + path, QStringLiteral("Orvel"),
                    box::IconWarning, true);
}

}  // namespace

PackageExtraction::~PackageExtraction()
{
    // The extraction owns its folder, so destroying it removes the extracted files, the folder and
    // its contents, and restores TMPDIR.
    removeFolder();
}

bool PackageExtraction::makeFolder(const QString &parentFolder)
{
    QString parent = parentFolder.isEmpty() ? QDir::tempPath() : parentFolder;
    // Trailing slashes are dropped but a lone "/" is kept: "/tmp//" becomes "/tmp".
    while (parent.size() > 1 && parent.endsWith(u'/'))
        parent.chop(1);
    QByteArray pattern = QFile::encodeName(parent) + "/lumora-XXXXXX";
    // mkdtemp replaces the XXXXXX in place in `pattern` and creates the folder with mode 0700.
    if (!mkdtemp(pattern.data()))
        return false;
    // All later writes and deletions go through this descriptor, which refers to the folder itself
    // even if its path is later changed.
    folderFd_ = open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd_ < 0) {
        rmdir(pattern.constData());
        return false;
    }
    folder_ = QFile::decodeName(pattern) + u'/';
    // tmpdirSaved_ tells removeFolder to restore TMPDIR; savedTmpdir_ being empty means TMPDIR was
    // unset and is unset again.
    tmpdirSaved_ = true;
    savedTmpdir_ = qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", pattern);
    return true;
}

bool PackageExtraction::goesBesideProgram(const QString &name)
{
    for (const char16_t *suffix : {u".dll", u".ocx", u".so"}) {
        // Matches case-insensitively: "LIB.SO" and "x.Dll" go beside the program.
        if (name.endsWith(QStringView(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int PackageExtraction::programFolderFd(const QString &exePath)
{
    // Opened once per extraction; when opening fails the descriptor stays -1, and the next call
    // tries again.
    if (programFolderFd_ < 0) {
        const qsizetype cut = exePath.lastIndexOf(u'/');
        // An executable path without "/" is taken relative to the current folder.
        programFolder_ = cut < 0 ? QStringLiteral("./") : exePath.left(cut + 1);
        programFolderFd_ = open(QFile::encodeName(programFolder_).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return programFolderFd_;
}

void PackageExtraction::extract(const QString &name, QByteArrayView data, const QString &exePath,
                                UserInteraction &user)
{
    const bool beside = goesBesideProgram(name);
    const int folderFd = beside ? programFolderFd(exePath) : folderFd_;
    const QString target = (beside ? programFolder_ : folder_) + name;
    const QByteArray fileName = QFile::encodeName(name);
    // The earlier file is unlinked only when the run wrote it; a name already present beside the
    // program that the run did not place is never in files_.
    if (files_.contains(name)) {
        // A later record of the same name replaces the file written before.
        unlinkat(folderFd, fileName.constData(), 0);
        files_.removeAll(name);
    }
    // O_CREAT | O_EXCL with O_NOFOLLOW never overwrites an existing entry and never writes through
    // a link.
    const int fd = folderFd < 0 ? -1
                                : openat(folderFd, fileName.constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                         looksRunnable(data) ? 0700 : 0600);
    if (fd < 0) {
        // A component already beside the program is the user's: kept, and
        // not the run's to remove.
        if (!(beside && errno == EEXIST))
            warnNotCreated(user, target);
        return;
    }
    // Listed before the write, so cleanUp removes even a file whose write failed partway.
    files_ << name;
    const bool written = writeAll(fd, data);
    if (close(fd) != 0 || !written)
        warnNotCreated(user, target);
}

std::optional<QString> PackageExtraction::read(const QString &exePath, UserInteraction &user,
                                               const QString &parentFolder)
{
    // Ends any earlier extraction first, so each read starts with a new folder and no files
    // listed.
    removeFolder();
    QFile exe(exePath);
    QByteArray contents;
    QByteArrayView image;
    if (exe.open(QIODevice::ReadOnly)) {
        // The file is mapped when possible and read whole otherwise; a file that cannot be opened
        // leaves the image empty, which fails below. The views into the mapping stay valid while
        // `exe` is open, until read returns.
        if (uchar *mapped = exe.size() > 0 ? exe.map(0, exe.size()) : nullptr) {
            image = QByteArrayView(reinterpret_cast<const char *>(mapped), exe.size());
        } else {
            contents = exe.readAll();
            image = contents;
        }
    }
    const quint64 imageEnd = programImageEnd(image);
    if (imageEnd == 0) {
        user.messageBox(QStringLiteral("実行ファイルサイズの取得に失敗しました。\r\r"
                                       "添付されたファイルを展開できません。\r\n")
                            + exePath,
                        QStringLiteral("Orvel"), box::IconError, true);
        return std::nullopt;
    }
    // programImageEnd never returns more than the image's length, so this slice is valid; an end
    // equal to the length gives an empty package.
    const QByteArrayView package = image.sliced(qsizetype(imageEnd));
    const PackageLayout layout = parsePackage(package);

    if (!makeFolder(parentFolder)) {
        // Without a folder nothing is extracted and a warning is shown only when there were files
        // to extract; the program text is still returned.
        if (!layout.records.empty())
            warnNotCreated(user, parentFolder.isEmpty() ? QDir::tempPath() : parentFolder);
    } else {
        for (const PackageRecord &record : layout.records) {
            const std::optional<QString> name = attachedFileName(record.rawName);
            if (!name) {
                warnNotCreated(user, printableName(record.rawName));
                continue;
            }
            extract(*name, package.sliced(qsizetype(record.offset), qsizetype(record.size)), exePath,
                    user);
        }
    }
    // A package without "INFO:" gives "" rather than nullopt.
    return layout.hasHeader ? decodePackageHeader(layout.header) : QString();
}

void PackageExtraction::cleanUp()
{
    for (const QString &name : std::as_const(files_)) {
        // Chooses the folder by the same suffix rule as extract; when that folder's descriptor is
        // already closed the file is skipped, but the list is still cleared.
        const int folderFd = goesBesideProgram(name) ? programFolderFd_ : folderFd_;
        if (folderFd >= 0)
            unlinkat(folderFd, QFile::encodeName(name).constData(), 0);
    }
    files_.clear();
}

void PackageExtraction::removeFolder()
{
    cleanUp();
    if (folderFd_ >= 0) {
        // After the listed files, everything else the run left in the folder goes too, before the
        // folder itself is removed by its path.
        removeContents(folderFd_, 0);
        close(folderFd_);
        folderFd_ = -1;
        QByteArray path = QFile::encodeName(folder_);
        // Drops the trailing "/" that folder_ keeps.
        path.chop(1);
        rmdir(path.constData());
    }
    folder_.clear();
    if (programFolderFd_ >= 0) {
        close(programFolderFd_);
        programFolderFd_ = -1;
    }
    programFolder_.clear();
    if (tmpdirSaved_) {
        if (savedTmpdir_)
            qputenv("TMPDIR", *savedTmpdir_);
        else
            qunsetenv("TMPDIR");
        tmpdirSaved_ = false;
        savedTmpdir_.reset();
    }
}

PackageExtraction &runningPackage()
{
    // Built on first use and destroyed at program exit, which runs removeFolder.
    static PackageExtraction extraction;
    return extraction;
}

void cleanUpPackage()
{
    // Removes only the files; the folder and TMPDIR stay until removeFolder or program exit.
    runningPackage().cleanUp();
}

}  // namespace orvel
