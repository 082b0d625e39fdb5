// Reading files (開け, ＥＵＣで開け, ＪＩＳで開け), file searches, sizes, dates
// and attributes, the listings, and the registration of every file and
// folder function.
#include "file_functions.h"

#include "csv_reader.h"
#include "encoded_files.h"
#include "file_listing.h"
#include "function_args.h"

#include "engine/array_split.h"
#include "engine/byte_containers.h"
#include "engine/date_serial.h"
#include "engine/encodings.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/resource_tables.h"
#include "engine/script_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvel {

// --- attributes ----------------------------------------------------------------------

namespace attributes {

std::optional<int> bitsOfName(const QString &name)
{
    if (name == u"0")
        return 0;
    const QHash<QString, QString> &table = resourceTable(QStringLiteral("file_attributes"));
    const auto found = table.constFind(name);
    if (found == table.constEnd())
        return std::nullopt;
    return found->toInt();
}

int ofFile(const QFileInfo &info)
{
    int bits = 0;
    if (!(info.permissions() & QFileDevice::WriteOwner))
        bits |= ReadOnly;
    if (info.fileName().startsWith(u'.'))
        bits |= Hidden;
    if (info.isDir())
        bits |= Folder;
    else if (!info.isFile())
        bits |= System;
    return bits;
}

bool set(const QString &path, int bits)
{
    const QString local = systemFilePath(path);
    const QFileInfo info(local);
    if (!info.exists())
        return false;
    // Hidden, system and folder follow from the name and the kind of the
    // file: one the file lacks cannot be given to it (one it has stays).
    const int fixedNow = ofFile(info) & (Hidden | System | Folder);
    if (bits & (Hidden | System | Folder) & ~fixedNow)
        return false;
    QFileDevice::Permissions permissions = info.permissions();
    if (bits & ReadOnly)
        permissions &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                         | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(local, permissions);
}

}  // namespace attributes

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Line ends of a text read from a file: unless the first LF directly
// follows the first CR, every CR becomes CR LF (so CR-only files read as
// CR LF; LF alone has become CR LF while decoding).
QString withCrLfLines(const QString &text)
{
    const qsizetype cr = text.indexOf(u'\r');
    if (cr < 0 || text.indexOf(u'\n') == cr + 1)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        out += c;
        if (c == u'\r')
            out += u'\n';
    }
    return out;
}

// What `read` makes of the open file at `path`; a missing file reports 201
// (204 for the name "0"), any other failure 210.
template <typename Result, typename Read>
std::optional<Result> readReporting(Engine &engine, const QString &path, Read &&read)
{
    const QString local = systemFilePath(path);
    const QFileInfo info(local);
    if (local.isEmpty() || !info.exists()) {
        engine.reportError(path == u"0" ? 204 : 201, box::IconWarning, path);
        return std::nullopt;
    }
    QFile file(local);
    std::optional<Result> result;
    if (!info.isDir() && file.open(QIODevice::ReadOnly))
        result = read(file);
    if (!result)
        engine.reportError(210, box::IconWarning, path);
    return result;
}

// The bytes of a file, reported as above.
std::optional<QByteArray> readReporting(Engine &engine, const QString &path)
{
    return readReporting<QByteArray>(engine, path, [](QFile &file) -> std::optional<QByteArray> {
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        return bytes;
    });
}

// The code of readEncodedFile for a normalised kind name; nullopt when the
// kind names no such encoding.
std::optional<int> encodedReadingCode(const QString &kind)
{
    if (kind == u"ＥＵＣ")
        return encoding::EucJp;
    if (kind == u"ＪＩＳ")
        return encoding::Jis;
    if (kind == u"ＵＴＦ８" || kind == u"ＵＴＦ－８")
        return encoding::Utf8;
    if (kind == u"ＵＮＩＣＯＤＥ")
        return encoding::Utf16Le;
    if (kind == u"自動")
        return encoding::Detect;
    return std::nullopt;
}

// 開け: the file's contents by kind (already normalised).
QString readForScript(Engine &engine, const QString &path, const QString &kind)
{
    QString text;
    if (kind == u"バイナリ") {
        const std::optional<QByteArray> bytes = readReporting(engine, path);
        return bytes ? formatByteList(*bytes) : QString();
    }
    if (const std::optional<int> code = encodedReadingCode(kind)) {
        text = readEncodedFile(engine, path, *code);
    } else if (isShiftJisKind(kind)) {
        const std::optional<QString> decoded = readReporting<QString>(
            engine, path, [](QFile &file) { return readDecoded(file, appendFromCodePage); });
        if (!decoded)
            return {};
        text = lineFeedsToCrLf(*decoded);
    } else {
        // Without a kind: the system's text files (UTF-8, or a byte order
        // mark, or CP932 from Windows).
        const std::optional<QByteArray> bytes = readReporting(engine, path);
        if (!bytes)
            return {};
        text = decodeDefaultText(*bytes);
    }
    text = withCrLfLines(text);
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        text = csvToTable(text);
    return text;
}

void openFunction(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    result = readForScript(engine, args.text(0), normalizeKindName(args.text(1)));
}

void openEucFunction(QString &result, const QString &arguments, Engine &engine)
{
    result = readForScript(engine, evaluateTerm(engine, arguments), QStringLiteral("ＥＵＣ"));
}

void openJisFunction(QString &result, const QString &arguments, Engine &engine)
{
    result = readForScript(engine, evaluateTerm(engine, arguments), QStringLiteral("ＪＩＳ"));
}

void fileSearch(QString &result, const QString &arguments, Engine &engine)
{
    result = firstMatchingFile(evaluateTerm(engine, arguments));
}

// フォルダ検索: the first entry without an extension in the folder; as
// "." always comes first and has none, that is "." for every folder.
void folderSearch(QString &result, const QString &arguments, Engine &engine)
{
    const QString folder = systemFilePath(evaluateTerm(engine, arguments));
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        result = QStringLiteral(".");
}

void fileSize(QString &result, const QString &arguments, Engine &engine)
{
    const QFileInfo info(systemFilePath(evaluateTerm(engine, arguments)));
    if (info.isFile())
        result = QString::number(info.size());
}

void fileModified(QString &result, const QString &arguments, Engine &engine)
{
    const QString local = systemFilePath(evaluateTerm(engine, arguments));
    const QFileInfo info(local);
    if (!local.isEmpty() && info.exists())
        result = dates::dateTimeText(dates::fromDateTime(info.lastModified()));
}

// ファイル属性（file, attribute name）: "-1" when the file has every bit of
// the attribute.
void fileAttribute(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    const QString path = args.text(0);
    const QString local = systemFilePath(path);
    const QFileInfo info(local);
    int bits = 0;
    if (local.isEmpty() || !(info.exists() || info.isSymLink()))
        engine.reportError(path == u"0" ? 204 : 201, box::IconWarning, path);
    else
        bits = attributes::ofFile(info);
    const std::optional<int> wanted = attributes::bitsOfName(args.text(1));
    if (!wanted) {
        result = QStringLiteral("0");
        engine.reportError(QStringLiteral("取得したい属性を指定して下さい"), 40, box::IconWarning,
                           args.text(1));
        return;
    }
    result = (*wanted & bits) == *wanted ? QStringLiteral("-1") : QStringLiteral("0");
}

void listing(QString &result, const QString &arguments, Engine &engine, ListingKind kind)
{
    const FunctionArguments args = fetchRawArguments(arguments, {Slot::text(), Slot::text()});
    const QString path = evaluateTerm(engine, args.text(0));
    const Listing found = listFolder(path, kind, listingMode(args.text(1), kind));
    if (found.folderMissing) {
        engine.reportError(211, box::IconInformation, path);
        return;
    }
    result = joinElements(found.entries);
}

void fileList(QString &r, const QString &a, Engine &e) { listing(r, a, e, ListingKind::Files); }
void folderList(QString &r, const QString &a, Engine &e) { listing(r, a, e, ListingKind::Folders); }
void allFileList(QString &r, const QString &a, Engine &e) { listing(r, a, e, ListingKind::AllFiles); }
void allFolderList(QString &r, const QString &a, Engine &e) { listing(r, a, e, ListingKind::AllFolders); }

}  // namespace

void registerFileFunctions(FunctionTable &table)
{
    using namespace fileFunctions;
    static constexpr FunctionRow rows[] = {
        {openFunction, u"開け", 1, u"を,で"},
        {fileSearch, u"ファイル検索", 0},
        {folderSearch, u"フォルダ検索", 0},
        {driveSearch, u"ドライブ検索", 0},
        {fileSize, u"ファイルサイズ", 1},
        {fileModified, u"ファイル更新日", 1},
        {fileAttribute, u"ファイル属性", 2, u"の,について"},
        {folderOnly, u"フォルダだけ", 1},
        {nameOnly, u"名前だけ", 1},
        {extensionOnly, u"拡張子だけ", 1},
        {openEucFunction, u"ＥＵＣで開け", 1, u"を"},
        {openJisFunction, u"ＪＩＳで開け", 1, u"を"},
        {fileList, u"ファイル一覧", 1},
        {folderList, u"フォルダ一覧", 1},
        {driveList, u"ドライブ一覧", 0},
        {allFileList, u"全ファイル一覧", 1},
        {allFolderList, u"全フォルダ一覧", 1},
        {workingFolder, u"作業フォルダ", 0},
        {relativePathFunction, u"相対パス", 0},
        {windowsFolder, u"ウィンドウズフォルダ", 0},
        {systemFolder, u"システムフォルダ", 0},
        {temporaryFolder, u"テンポラリフォルダ", 0},
        {desktopFolder, u"デスクトップフォルダ,デスクトップ", 0},
        {documentsFolder, u"マイドキュメントフォルダ,マイドキュメント", 0},
        {favoritesFolder, u"お気に入りフォルダ", 0},
        {startMenuFolder, u"スタートメニューフォルダ", 0},
        {programsFolder, u"プログラムフォルダ", 0},
        {startupFolder, u"スタートアップフォルダ", 0},
        {sendToFolder, u"送るフォルダ", 0},
        {scriptFolder, u"今の位置", 0},
        {byteSizeFunction, u"ファイルサイズ形式", 1},
        {scriptFileName, u"アプリのファイル名", 0},
        {programFilesFolder, u"プログラムファイルフォルダ", 0},
        {profileFolder, u"プロファイルフォルダ", 0},
    };
    registerRows(table, rows);
}

bool isShiftJisKind(const QString &kind)
{
    return kind == u"ＳＪＩＳ" || kind == u"ＳＨＩＦＴ－ＪＩＳ" || kind == u"ＳＨＩＦＴ＿ＪＩＳ"
           || kind == u"ＣＰ９３２";
}

}  // namespace orvel
