// The file and folder commands.
#include "file_commands.h"

#include "csv_reader.h"
#include "document_opener.h"
#include "encoded_files.h"
#include "file_functions.h"
#include "file_listing.h"
#include "file_saving.h"
#include "make_command.h"
#include "registry_commands.h"
#include "user_trash.h"

#include "engine/array_split.h"
#include "engine/byte_containers.h"
#include "engine/element_escape.h"
#include "engine/encodings.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/number_text.h"
#include "engine/protection.h"
#include "engine/script_text.h"
#include "engine/text_search.h"
#include "engine/variables.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace orvel {

namespace {

// Every line end this file writes, and the separator appendToFile splits on, is CR LF.
const QString LineBreak = QStringLiteral("\r\n");

// For example, "a/b" becomes "a/b/" and "a/" is left alone.
QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// encodeName gives the local 8-bit bytes of the name, the same bytes QFile would use, so
// std::filesystem sees the same file.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// QFileInfo::canonicalFilePath is empty for a path that does not exist, so a missing target never
// compares equal to an existing source.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// --- writing files ------------------------------------------------------------------

// The texts of this system's text files, and the forms of files that came
// from elsewhere: appending and rewriting keep the form a file already has.
enum class TextForm { Utf8, Utf8Mark, Utf16Le, Utf16Be, CodePage };

TextForm formOf(const QByteArray &bytes)
{
    // The byte order marks are tried first. Without one, the whole file is decoded as UTF-8, and
    // any invalid sequence makes it CodePage. Empty bytes count as Utf8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextForm::Utf8Mark;
    if (bytes.startsWith("\xFF\xFE"))
        return TextForm::Utf16Le;
    if (bytes.startsWith("\xFE\xFF"))
        return TextForm::Utf16Be;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? TextForm::CodePage : TextForm::Utf8;
}

QByteArray encodeIn(TextForm form, const QString &text, bool withMark)
{
    // `withMark` only matters for the three marked forms; Utf8 and CodePage are never given a
    // mark.
    switch (form) {
    case TextForm::Utf8:
        return encodeDefaultText(text);
    case TextForm::Utf8Mark:
        return (withMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    case TextForm::Utf16Le:
        return (withMark ? QByteArray("\xFF\xFE") : QByteArray()) + encodeUtf16Le(text);
    // Each UTF-16 unit is written high byte first; for example U+3042 gives the bytes 30 42.
    case TextForm::Utf16Be: {
        QByteArray bytes = withMark ? QByteArray("\xFE\xFF") : QByteArray();
        for (const QChar c : text) {
            bytes += char(c.unicode() >> 8);
            bytes += char(c.unicode() & 0xFF);
        }
        return bytes;
    }
    case TextForm::CodePage:
        return toCodePage(text);
    }
    return {};
}

// Reports a path that cannot be written: no such folder, a folder of that
// name, or a read-only file (202). True when the path may be written.
bool writablePath(Engine &engine, const QString &path, const QString &local)
{
    const QFileInfo info(local);
    // Only the owner's write permission bit is looked at for a file that already exists.
    const bool readOnly = info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
    // The parent folder must exist; nothing here creates it. The report names the script's path,
    // not the local one.
    if (local.isEmpty() || info.isDir() || !QFileInfo(info.absolutePath()).isDir() || readOnly) {
        engine.reportError(202, box::IconError, path);
        return false;
    }
    return true;
}

// Replaces the file with what `write` writes to the device it is given
// (true when all of it went); a pipe or a device is written into instead.
void replaceFileWith(Engine &engine, const QString &path, const ContentWriter &write)
{
    const QString local = systemFilePath(path);
    if (!writablePath(engine, path, local))
        return;
    const SaveOutcome outcome = saveFileContents(local, write);
    // A failed save is reported as 203 with the reason saveFileContents gives, not with the path.
    if (!outcome.saved)
        engine.reportError(203, box::IconError, outcome.reason);
}

void replaceFile(Engine &engine, const QString &path, const QByteArray &bytes)
{
    replaceFileWith(engine, path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

// An encoding whose bytes for a text are those of its pieces one after
// another, wherever it is cut between two characters.
using PieceEncoding = QByteArray (*)(QStringView);

// Writes `text` in `encoding` a piece at a time, so that the bytes of a
// long text are never all made at once. A piece never ends between the
// halves of a surrogate pair.
bool writeEncoded(QIODevice &file, QStringView text, PieceEncoding encoding)
{
    // A piece is 256 Ki UTF-16 units.
    constexpr qsizetype PieceLength = 256 * 1024;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(text.size(), at + PieceLength);
        // When the unit before the cut is a high surrogate, the piece takes one more unit. For
        // example, with 300000 units and a high surrogate at 262143, the first piece ends at
        // 262145. The last piece needs no check because it ends at the end of the text.
        if (end < text.size() && text[end - 1].isHighSurrogate())
            ++end;
        const QByteArray bytes = encoding(text.sliced(at, end - at));
        if (file.write(bytes) != bytes.size())
            return false;
        at = end;
    }
    return true;
}

// Replaces the file with `text` and then `tail`, both in `encoding`.
void replaceFileEncoded(Engine &engine, const QString &path, QStringView text, QStringView tail,
                        PieceEncoding encoding)
{
    replaceFileWith(engine, path, [&](QIODevice &file) {
        // The && means the tail is only written when the text was written in full.
        return writeEncoded(file, text, encoding) && writeEncoded(file, tail, encoding);
    });
}

void appendBytes(Engine &engine, const QString &path, const QByteArray &bytes)
{
    const QString local = systemFilePath(path);
    if (!writablePath(engine, path, local))
        return;
    QFile file(local);
    // Append mode creates a missing file. A file that cannot be opened is reported like an
    // unwritable path (202).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        engine.reportError(202, box::IconError, path);
        return;
    }
    // The flush lets a failed write surface here, and it is reported as 203 with the device's
    // error text.
    if (file.write(bytes) != bytes.size() || !file.flush())
        engine.reportError(203, box::IconError, file.errorString());
}

std::optional<QByteArray> existingBytes(const QString &local)
{
    QFile file(local);
    // A missing path, a folder, or an unopenable file all give nullopt; the caller then treats the
    // file as new.
    if (!QFileInfo(local).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The bytes of a byte list; a list that is not one is reported (90) and
// gives nothing.
std::optional<QByteArray> byteListOrReport(Engine &engine, const QString &list)
{
    const ByteListResult parsed = parseByteList(list);
    if (parsed.status == ByteListResult::Status::Ok)
        return parsed.bytes;
    engine.reportError(QStringLiteral("バイナリ配列が正しくありません。\\n"
                                      "バイナリ配列は10進数で指定してください。"),
                       90, box::IconInformation);
    return std::nullopt;
}

bool isCsvName(const QString &path)
{
    // The test is on the script's path, case-insensitively, so "DATA.CSV" also counts.
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

// The value of the で argument of the line, "" when it has none.
QString withArgument(LineRecord &line, Engine &engine)
{
    // `with` starts out holding the particle; bindArguments replaces it with that argument's text.
    // Only a non-empty text is evaluated.
    QString with = QStringLiteral("で");
    bindArguments(line, {&with});
    return with.isEmpty() ? QString() : evaluateTerm(engine, with);
}

// --- file operations ----------------------------------------------------------------

enum class Operation { Copy, Move, Rename, Delete };

// The copy of one file over whatever `to` holds, taking its place only
// when complete; permissions and the modification time go along to a
// regular file (a pipe or a device is only written into).
bool copyFileReplacing(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The source is copied in 1 MiB chunks. A read error or a short write makes the writer return
    // false, so saveFileContents leaves an existing target as it was.
    const SaveOutcome outcome = saveFileContents(to, [&in](QIODevice &out) {
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if ((chunk.isEmpty() && in.error() != QFileDevice::NoError)
                || out.write(chunk) != chunk.size())
                return false;
        }
        return true;
    });
    if (!outcome.saved)
        return false;
    // A target that is not a regular file (a pipe or a device) gets no time or permissions.
    if (!QFileInfo(to).isFile())
        return true;
    QFile copied(to);
    // The file is opened in Append mode only to get a handle for setting the time; nothing is
    // written.
    if (copied.open(QIODevice::Append)) {
        copied.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
        copied.close();
    }
    QFile::setPermissions(to, in.permissions());
    return true;
}

// Copies a file or a whole folder to `to`.
bool copyEntry(const QString &from, const QString &to)
{
    const QFileInfo info(from);
    // A link to a folder is copied as a new link to the same target, not followed. A link to a
    // file is not a folder here, so its contents are copied.
    if (info.isSymLink() && info.isDir())
        return QFile::link(info.symLinkTarget(), to);
    if (!info.isDir())
        return copyFileReplacing(from, to);
    const QString from_ = canonical(from);
    const QString toParent = canonical(QFileInfo(to).absolutePath());
    // The trailing slash keeps "/ab" from counting as inside "/a". For example, copying "/a" to
    // "/a/b" gives a toParent of "/a", which equals the source, so the copy is refused.
    if (toParent == from_ || toParent.startsWith(withSlash(from_)))
        return false;  // a folder into itself
    if (!QDir().mkpath(to))
        return false;
    bool all = true;
    const QStringList names = QDir(from).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        all = copyEntry(withSlash(from) + name, withSlash(to) + name) && all;
    return all;
}

bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder is not recursed into; only the link itself is removed.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

void moveEntry(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    // Only a cross-device failure falls back to copy-then-remove, and the source is removed only
    // when the whole copy succeeded. Any other rename error is dropped silently.
    if (error == std::errc::cross_device_link && copyEntry(from, to))
        removeEntry(from);
}

// Where each source goes: into `dest` when it is a folder (or must become
// one: several sources, or a final "/"), else to `dest` itself.
QStringList targetsOf(const QStringList &sources, const QString &dest, bool wildcards)
{
    const QString local = pathInCurrentFolder(dest);
    // For example, sources a.txt and b.txt with dest "out" give out/a.txt and out/b.txt. A single
    // a.txt with a dest "new.txt" that does not exist gives new.txt itself.
    const bool intoFolder = QFileInfo(local).isDir() || local.endsWith(u'/') || wildcards
                            || sources.size() > 1;
    // The folder, or the target's parent folder, is created up front; a failure here is not
    // checked and shows up later as a failed copy or move.
    if (intoFolder)
        QDir().mkpath(local);
    else
        QDir().mkpath(QFileInfo(local).absolutePath());
    QStringList targets;
    for (const QString &source : sources)
        targets << (intoFolder ? withSlash(local) + QFileInfo(source).fileName() : local);
    return targets;
}

void fileOperation(LineRecord &line, Engine &engine, Operation op, const QString &sourceText,
                   const QString &destText)
{
    // The protection check comes before any term is evaluated.
    if (!protectionCheck(engine, protect::Files))
        return;
    // A destination that is only "すぐ" is refused with a hint naming the line's verb.
    if (trimBlanks(destText) == u"すぐ") {
        engine.reportError(QStringLiteral("「すぐに%1」を「すぐ%1」へ変更してください。"), 999,
                           box::IconWarning, line.verb);
        return;
    }
    const QString source = evaluateTerm(engine, sourceText);
    const QStringList sources = matchingPaths(source);
    if (sources.isEmpty()) {
        engine.reportError(201, box::IconError, source);
        return;
    }
    const QString dest = destText.isEmpty() ? QString() : evaluateTerm(engine, destText);
    const bool immediate = line.verb.contains(QStringLiteral("すぐ"));
    // Wildcards are looked for only in the file-name part of the source, not in its folders.
    const bool wildcards = hasPathWildcards(QFileInfo(systemFilePath(source)).fileName());

    switch (op) {
    case Operation::Copy: {
        if (dest.isEmpty())
            return;
        const QStringList targets = targetsOf(sources, dest, wildcards);
        for (qsizetype i = 0; i < sources.size(); ++i) {
            // This skips copying a file onto itself; a target that does not exist yet has an empty
            // canonical path and always differs.
            if (canonical(sources[i]) != canonical(targets[i]))
                copyEntry(sources[i], targets[i]);
        }
        return;
    }
    case Operation::Move: {
        // The word ごみ箱 as the destination sends every match to the user's trash instead of moving
        // it.
        if (dest == u"ごみ箱") {
            for (const QString &path : sources)
                moveToUserTrash(path);
            return;
        }
        if (dest.isEmpty())
            return;
        const QStringList targets = targetsOf(sources, dest, wildcards);
        for (qsizetype i = 0; i < sources.size(); ++i) {
            if (canonical(sources[i]) != canonical(targets[i]))
                moveEntry(sources[i], targets[i]);
        }
        return;
    }
    case Operation::Rename: {
        // Only the first match is renamed. The new name is the file-name part of the destination,
        // placed in the source's own folder.
        const QString newName = fileNamePart(dest);
        const QString from = sources.first();
        const QString to = folderPart(from) + newName;
        if (newName.isEmpty() || newName == u"." || newName == u"..")
            return;
        const QFileInfo existing(to);
        // An existing name, or a dangling link, blocks the rename unless it resolves to the source
        // itself. Rename errors are ignored.
        if ((existing.exists() || existing.isSymLink()) && canonical(to) != canonical(from))
            return;  // never over another file
        std::error_code error;
        std::filesystem::rename(fsPath(from), fsPath(to), error);
        return;
    }
    case Operation::Delete: {
        // Without すぐ in the verb, deletion always goes through the trash.
        if (!immediate) {
            for (const QString &path : sources)
                moveToUserTrash(path);
            return;
        }
        QStringList files;
        // Where the matches mix files and folders, only the files (and links) are removed; folders
        // are removed only when every match is a folder. For example, matches a.txt and folder b
        // remove only a.txt.
        for (const QString &path : sources) {
            const QFileInfo info(path);
            if (!info.isDir() || info.isSymLink())
                files << path;
        }
        for (const QString &path : files.isEmpty() ? sources : files)
            removeEntry(path);
        return;
    }
    }
}

}  // namespace

void makeFolder(Engine &engine, const QString &nameText)
{
    const QString local = systemFilePath(evaluateTerm(engine, nameText));
    // mkdir makes only the last level and its failure is ignored.
    if (!local.isEmpty())
        QDir().mkdir(local);
}

namespace commands {

// 〈内容を「ファイル」へ保存〉, 〈内容を「ファイル」へＥＵＣで保存〉
void saveFile(LineRecord &line, Engine &engine)
{
    if (!protectionCheck(engine, protect::Files))
        return;
    const QString kind = normalizeKindName(withArgument(line, engine));
    const QString path = evaluateTerm(engine, line.targetText);
    if (path.isEmpty())
        return;  // the save dialog is not offered here: as if cancelled
    QString content = evaluateTerm(engine, line.objectText);
    // A .csv name turns the table text into CSV before any encoding is chosen.
    if (isCsvName(path))
        content = tableToCsv(content);

    // The common encodings are written a piece at a time, the rest whole.
    if (kind.isEmpty()) {
        // The default (UTF-8) and the Shift-JIS kinds end with a CR LF tail; UTF-8 named
        // explicitly gets no tail.
        replaceFileEncoded(engine, path, content, LineBreak, encodeDefaultText);
        return;
    }
    if (isShiftJisKind(kind)) {
        replaceFileEncoded(engine, path, content, LineBreak, toCodePage);
        return;
    }
    if (kind == u"ＵＴＦ８" || kind == u"ＵＴＦ－８") {
        replaceFileEncoded(engine, path, content, {}, encodeUtf8);
        return;
    }
    QByteArray bytes;
    // These codes are the writing codes 0, 1 and 3 (EUC-JP, JIS, UTF-16LE without mark). They are
    // encoded whole and end with no added line break.
    if (kind == u"ＥＵＣ") {
        bytes = encodeFileText(content, 0);
    } else if (kind == u"ＪＩＳ") {
        bytes = encodeFileText(content, 1);
    } else if (kind == u"ＵＮＩＣＯＤＥ") {
        bytes = encodeFileText(content, 3);
    } else if (kind == u"バイナリ") {
        // The list is checked before the file is touched.
        const std::optional<QByteArray> list = byteListOrReport(engine, content);
        if (!list)
            return;
        bytes = *list;
    } else {
        return;  // no such encoding: nothing is written
    }
    replaceFile(engine, path, bytes);
}

// 〈内容を「ファイル」へ追加保存〉, 〈内容を「ファイル」の3行目へ追加保存〉
void appendToFile(LineRecord &line, Engine &engine)
{
    if (!protectionCheck(engine, protect::Files))
        return;
    const QString option = normalizeKindName(withArgument(line, engine));
    QString content = evaluateTerm(engine, line.objectText);

    QString nameText = line.targetText;
    QString position;
    // For example, a target of 「a.txt」の3行目 splits at the first の found by findOutside: the name
    // text is 「a.txt」 and the position is 3行目.
    const qsizetype of = findOutside(nameText, QStringLiteral("の"));
    if (of >= 0) {
        position = nameText.mid(of + 1);
        nameText = nameText.left(of);
    }
    const QString path = evaluateTerm(engine, nameText);
    if (isCsvName(path))
        content = unescapeElement(content);
    const QString local = systemFilePath(path);
    const std::optional<QByteArray> old = existingBytes(local);
    // A missing or unreadable file counts as new UTF-8, and any rewrite keeps the form found in an
    // existing file.
    const TextForm form = old ? formOf(*old) : TextForm::Utf8;
    const bool joinLine = option == u"改行しない";

    const qsizetype lineWord = position.indexOf(QStringLiteral("行目"));
    if (lineWord >= 0) {
        const QString numberText = position.left(lineWord);
        const std::optional<double> number =
            numberText.isEmpty() ? std::nullopt : parseNumericText(evaluateTerm(engine, numberText));
        const qint64 n = number ? qint64(*number) : 0;
        if (n <= 0) {
            engine.reportError(9, box::IconWarning);
            return;
        }
        const QString separator = joinLine ? QString() : LineBreak;
        // The existing text is decoded with the default detection whatever its form, and lines are
        // split only on CR LF.
        const QString text = old ? decodeDefaultText(*old) : QString();
        QStringList lines;
        if (text.isEmpty()) {
            lines << content + separator;
        } else {
            lines = text.split(LineBreak);
            if (lines.size() > 1 && lines.last().isEmpty())
                lines.removeLast();  // the file's last line end
            if (lines.size() < n)
                lines << content;
            else
                lines[n - 1] += separator + content;
        }
        QString joined = lines.join(LineBreak);
        // This strip plus the CR LF added on the next line means the rewritten file always ends
        // with exactly one CR LF, even when the file was empty.
        if (joined.endsWith(LineBreak))
            joined.chop(LineBreak.size());
        // The whole file is replaced, so a marked form gets its mark again at the start.
        replaceFile(engine, path, encodeIn(form, joined + LineBreak, true));
        return;
    }

    // バイナリ applies only when no 行目 position is given; a bad list appends nothing.
    if (option == u"バイナリ") {
        if (const std::optional<QByteArray> list = byteListOrReport(engine, content))
            appendBytes(engine, path, *list);
        return;
    }
    // A mark is only written into a new or empty file, so appending to a marked file never adds a
    // second mark in the middle.
    const bool markNeeded = !old || old->isEmpty();
    appendBytes(engine, path, encodeIn(form, joinLine ? content : content + LineBreak, markNeeded));
}

// 〈「文書」を開く〉, 〈「文書」を「print」で開く〉
void openDocument(LineRecord &line, Engine &engine)
{
    if (!protectionCheck(engine, protect::System))
        return;
    const QString with = withArgument(line, engine);
    // Without a で argument the verb is "Open".
    const QString verb = with.isEmpty() ? QStringLiteral("Open") : with;
    const QString document = evaluateTerm(engine, line.objectText);
    // An address goes to the opener as it stands, with no existence check.
    if (isAddress(document)) {
        documentOpener().open(document, verb);
        return;
    }
    const QString local = pathInCurrentFolder(document);
    const QFileInfo info(local);
    if (local.isEmpty() || !info.exists()) {
        engine.reportError(201, box::IconError, document);
        return;
    }
    documentOpener().open(info.absoluteFilePath(), verb);
}

// 〈「元」を「先」へコピー〉; without a destination the value goes to the
// clipboard.
void copyFiles(LineRecord &line, Engine &engine)
{
    if (line.targetText.isEmpty()) {
        // When the object names a control, its selection is handled elsewhere. Otherwise the
        // evaluated text goes to the clipboard.
        if (engine.objects && engine.objects->resolvesObject(line.objectText, true))
            return;  // a control's selection: the window runtime's part
        engine.clipboard->setText(evaluateTerm(engine, line.objectText));
        return;
    }
    fileOperation(line, engine, Operation::Copy, line.objectText, line.targetText);
}

void moveFiles(LineRecord &line, Engine &engine)
{
    fileOperation(line, engine, Operation::Move, line.objectText, line.targetText);
}

void renameFile(LineRecord &line, Engine &engine)
{
    fileOperation(line, engine, Operation::Rename, line.objectText, line.targetText);
}

void deleteFiles(LineRecord &line, Engine &engine)
{
    const QString raw = line.objectText;
    const QString folderWord = QStringLiteral("フォルダ");
    // The text must be フォルダ, then a half-width or full-width space, then at least one more
    // character. That remainder is the folder to remove.
    if (raw.startsWith(folderWord) && raw.size() > folderWord.size() + 1
        && (raw[folderWord.size()] == u' ' || raw[folderWord.size()] == QChar(0x3000))) {
        if (!protectionCheck(engine, protect::Files))
            return;
        const QString folder = evaluateTerm(engine, raw.mid(folderWord.size() + 1));
        const QByteArray local = QFile::encodeName(systemFilePath(folder));
        // rmdir removes only an empty folder. A failure is reported as 211 with the folder and the
        // system's error text on the next line; an empty path uses the message of ENOENT.
        if (local.isEmpty() || ::rmdir(local.constData()) != 0) {
            const QString problem = QString::fromLocal8Bit(std::strerror(local.isEmpty() ? ENOENT : errno));
            engine.reportError(211, box::IconError, folder + LineBreak + problem);
        }
        return;
    }
    // A registry key, a settings entry or a file association.
    if (deleteRegistryOrSettingItem(line, engine))
        return;
    if (engine.objects && engine.objects->resolvesObject(raw, true))
        return;  // a text box's selection: the window runtime's part
    fileOperation(line, engine, Operation::Delete, raw, line.targetText);
}

// 〈「ファイル」を「読み取り専用ファイル」にファイル属性変更〉
void changeFileAttributes(LineRecord &line, Engine &engine)
{
    const QString path = evaluateTerm(engine, line.objectText);
    const QString name = evaluateTerm(engine, line.targetText);
    const std::optional<int> bits = attributes::bitsOfName(name);
    // An unknown attribute name is reported as 40 and no file is touched.
    if (!bits) {
        engine.reportError(40, box::IconWarning, QStringLiteral("取得したい属性"));
        return;
    }
    attributes::set(path, *bits);
}

// 〈「b」をリストから検索〉: the index of the last equal element of a list
// variable becomes それ.
void searchIn(LineRecord &line, Engine &engine)
{
    QString from = QStringLiteral("から");
    bindArguments(line, {&from});
    if (!from.isEmpty()) {
        if (const Variable *variable = findVariable(engine, from)) {
            QString value = variable->value();
            // Ideographic and full-width commas count as commas; a value with no comma is not
            // treated as a list.
            value.replace(u'、', u',').replace(u'，', u',');
            if (value.contains(u',')) {
                const QString wanted = evaluateTerm(engine, line.objectText);
                const QStringList elements = splitElements(value);
                // The search runs from the end, so the last equal element's zero-based index wins.
                // For example, "a,b,a" searched for "a" gives 2. No match leaves それ unchanged and
                // reports nothing.
                for (qsizetype i = elements.size() - 1; i >= 0; --i) {
                    if (elements[i] == wanted) {
                        engine.lastResult = QString::number(i);
                        return;
                    }
                }
                return;
            }
        }
    }
    const QString word = from.isEmpty() ? line.objectText : from;
    if (engine.objects && engine.objects->resolvesObject(word, true))
        return;  // a list or text control: the window runtime's part
    // Reached when there is no から argument, no such variable, or no comma in its value, and no
    // control is named. The report carries the から text, which may be empty.
    engine.reportError(105, box::IconError, from);
}

}  // namespace commands

void registerFileCommands(CommandRows &rows)
{
    // Which name wins a partial match is decided by PartialMatchOrder in registerCommands, not by
    // the order of these rows.
    static constexpr CommandRow fileRows[] = {
        {commands::appendToFile, u"追加保存", u"ついかほぞん", 2},
        {commands::saveFile, u"保存", u"ほぞん", 2},
        {commands::openDocument, u"開け,開", u"ひらけ,ひら", 1},
        {commands::searchIn, u"検索", u"", 1},
        {commands::moveFiles, u"移動", u"いどう", 2},
        {commands::copyFiles, u"コピー", u"", 1},
        {commands::deleteFiles, u"削除", u"さくじょ", 1},
        {commands::changeFileAttributes, u"ファイル属性変更", u"", 2},
        {commands::renameFile, u"変更", u"へんこう", 2},
        {commands::make, u"作れ,作", u"つく", 1},
    };
    rows.add(fileRows);
}

}  // namespace orvel
