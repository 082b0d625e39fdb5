// The text-encoding functions and the command 復元.
#include "encoding_functions.h"

#include "base64.h"
#include "encoded_files.h"
#include "file_saving.h"
#include "function_args.h"
#include "simple_cipher.h"
#include "url_form.h"

#include "engine/byte_containers.h"
#include "engine/encodings.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/protection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace orvel {

namespace {

// Lets window events run while a long Base64 text is decoded.
void letEventsRun()
{
    // Without an application object there is no event loop to run, so the callback then does
    // nothing and decoding simply continues.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The bytes of a byte list; a bad element ends the function (an element
// out of 0..255 is an overflow).
QByteArray requireByteList(const QString &list)
{
    ByteListResult parsed = parseByteList(list);
    // An OutOfRange list throws the overflow failure; NotANumber breaks out of the switch to the
    // invalid failure below, as does any status not named here.
    switch (parsed.status) {
    case ByteListResult::Status::Ok:
        return std::move(parsed.bytes);
    case ByteListResult::Status::OutOfRange:
        throw FunctionFailure::overflow();
    case ByteListResult::Status::NotANumber:
        break;
    }
    throw FunctionFailure::invalid();
}

// The bytes of a file, or nullopt when it is not a readable file.
std::optional<QByteArray> fileBytes(const QString &path)
{
    // An empty local path or one naming a folder gives nullopt before opening, and a read error
    // after readAll also gives nullopt, so partly read bytes are never returned.
    const QString local = systemFilePath(path);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return std::nullopt;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// 簡易符号化（text, key）
void simpleCipherFunction(QString &result, const QString &arguments, Engine &engine)
{
    // The key is fetched through an int16 slot and cast to qint16 before it reaches simpleCipher.
    const FunctionArguments args = fetchArguments(engine, arguments, {Slot::text(), Slot::int16()});
    result = simpleCipher(args.text(0), qint16(args.number(1)));
}

// バイナリ配列（text）: the byte list of the text's code-page bytes.
void byteListFunction(QString &result, const QString &arguments, Engine &engine)
{
    // The whole argument text is one term; its code-page bytes become the list.
    result = formatByteList(toCodePage(evaluateTerm(engine, arguments)));
}

// ＵＲＬ形式（text, kind）
void urlFormFunction(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    const QString text = args.text(0);
    // The kind is compared against full-width names after normalizeKindName. Any other kind, an
    // empty one included, falls to the code-page bytes of the text. For バイナリ the text itself is
    // the byte list, and a bad list ends the function through requireByteList.
    const QString kind = normalizeKindName(args.text(1));
    QByteArray bytes;
    if (kind == u"ＥＵＣ")
        bytes = encodeEucJp(text);
    else if (kind == u"ＪＩＳ")
        bytes = encodeJis(text);
    else if (kind == u"ＵＴＦ８")
        bytes = encodeUtf8(text);
    else if (kind == u"ＵＮＩＣＯＤＥ")
        bytes = encodeUtf16Le(text);
    else if (kind == u"バイナリ")
        bytes = requireByteList(text);
    else
        bytes = toCodePage(text);
    result = urlFormOfBytes(bytes);
}

// 復元（text, kind）: Base64 or a byte list back to text.
void restoreFunction(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    // Only ＢＡＳＥ６４ and バイナリ set the result; any other kind leaves `result` as it was given. Both
    // decoded byte runs are read back as code-page text.
    const QString kind = normalizeKindName(args.text(1));
    if (kind == u"ＢＡＳＥ６４")
        result = fromCodePage(decodeBase64(args.text(0), letEventsRun));
    else if (kind == u"バイナリ")
        result = fromCodePage(requireByteList(args.text(0)));
}

// 符号化（file name）: the file's contents in Base64, lines of 72.
void base64FileFunction(QString &result, const QString &arguments, Engine &engine)
{
    const QString path = evaluateTerm(engine, arguments);
    const QString local = systemFilePath(path);
    // A missing path is reported here (201, error icon). A file that exists but cannot be read
    // makes fileBytes give nullopt, and then nothing is reported and no result is set.
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        engine.reportError(201, box::IconError, path);
        return;
    }
    if (const std::optional<QByteArray> bytes = fileBytes(path))
        result = encodeBase64(*bytes, 72);
}

// 変換（text, source, target）: the result is a byte container.
void convertFunction(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args =
        fetchArguments(engine, arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString text = args.text(0);
    const QString source = args.text(1);
    const QString target = args.text(2);

    // The bytes start as the UTF-16LE form of the text, so an unknown source keeps them. For EUC,
    // JIS and UTF8, the text's code-page bytes are decoded in that encoding and the decoded text
    // is turned into UTF-16LE.
    QByteArray bytes = encodeUtf16Le(text);
    if (source == u"EUC")
        bytes = encodeUtf16Le(decodeEucJp(toCodePage(text)));
    else if (source == u"JIS")
        bytes = encodeUtf16Le(decodeJis(toCodePage(text)));
    else if (source == u"UTF8")
        bytes = encodeUtf16Le(decodeUtf8(toCodePage(text)));
    else if (source == u"UNICODE")
        bytes = encodeUtf16Le(fromCodePage(bytes));

    // The UTF-16LE bytes are packed two to a unit, so the target step works on a text again.
    const QString current = packTwoPerUnit(bytes);
    if (target == u"EUC")
        bytes = encodeEucJp(current);
    else if (target == u"JIS")
        bytes = unpackTwoPerUnit(packOnePerUnit(encodeJis(current)));
    else if (target == u"UTF8")
        bytes = encodeUtf8(current);
    else if (target == u"UNICODE")
        bytes = toCodePage(current);
    // Whichever target step ran (or none, for an unknown target), the final bytes are packed two
    // per unit into the result, the byte-container form the function gives.
    result = packTwoPerUnit(bytes);
}

// 文字コード判別（file name or text）
void detectFunction(QString &result, const QString &arguments, Engine &engine)
{
    const QString value = evaluateTerm(engine, arguments);
    // The value is tried first as a file path; when it is not a readable file, its own UTF-16LE
    // bytes are examined instead. A path to an unreadable file is therefore judged as text.
    const std::optional<QByteArray> bytes = fileBytes(value);
    result = encodingName(detectEncoding(bytes ? *bytes : encodeUtf16Le(value)));
}

}  // namespace

void registerEncodingFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {simpleCipherFunction, u"簡易符号化", 1, u"を,で"},
        {byteListFunction, u"バイナリ配列", 1},
        {urlFormFunction, u"ＵＲＬ形式", 1, u"から,で"},
        {restoreFunction, u"復元", 1, u"を,から"},
        {base64FileFunction, u"符号化", 1, u"を"},
        {convertFunction, u"変換", 1, u"を"},
        {detectFunction, u"文字コード判別", 1, u"を"},
    };
    registerRows(table, rows);
}

namespace commands {

void restoreBase64File(LineRecord &line, Engine &engine)
{
    // Both terms are evaluated before the protection check, so their evaluation still happens when
    // the check refuses.
    const QString text = evaluateTerm(engine, line.objectText);
    const QString path = evaluateTerm(engine, line.targetText);
    if (!protectionCheck(engine, protect::Files))
        return;
    // Decoding happens before the path is checked, so an empty path or a folder path discards the
    // decoded bytes without any report.
    const QByteArray bytes = decodeBase64(text, letEventsRun);
    const QString local = systemFilePath(path);
    if (local.isEmpty() || QFileInfo(local).isDir())
        return;
    saveFileBytes(local, bytes);  // a failure is not reported
}

}  // namespace commands

void registerEncodingCommands(CommandRows &rows)
{
    static constexpr CommandRow encodingRows[] = {
        {commands::restoreBase64File, u"復元"},
    };
    rows.add(encodingRows);
}

}  // namespace orvel
