// 宣言 and 呼び出せ: declaring command aliases and library routines, and
// calling routines of shared libraries through libffi. Texts cross as
// UTF-8; numbers as 64-bit integers by value, or as the address of a
// 32-bit integer ("*"); records and byte buffers ("@", "#") as addresses
// of blocks laid out for this machine. A routine that crashes is caught
// and reported; the run goes on with the next line.
#include "foreign_calls.h"

#include "control_commands.h"
#include "dictionary.h"
#include "engine.h"
#include "number_text.h"
#include "procedures.h"
#include "protection.h"
#include "text_search.h"
#include "variables.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <ffi.h>
#include <memory>
#include <vector>

namespace orvel {

// --- libraries ---------------------------------------------------------------

void *openForeignLibrary(const QString &name)
{
    // The name may be written as a 「」 literal, whose brackets are removed only when both ends are
    // present. Backslashes become slashes, so the later test for a folder treats either separator
    // alike.
    QString path = trimBlanks(name);
    if (path.size() >= 2 && path.startsWith(u'「') && path.endsWith(u'」'))
        path = path.mid(1, path.size() - 2);
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return nullptr;
    // A ".dll" ending is dropped case-insensitively, so 〈user32.DLL〉 is then tried as user32,
    // user32.so, libuser32 and libuser32.so.
    if (path.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        path.chop(4);

    // Only a name with no slash is bare. Only bare names get the lib prefix, the working-folder
    // search and the search for versioned files below.
    const bool bare = !path.contains(u'/');
    const QString base = QFileInfo(path).fileName();
    // The forms are tried in this order. For example, 〈m〉 gives m, m.so, libm and libm.so, while
    // 〈libz.so.1〉 gives only itself, because its base already has a dot and the lib prefix.
    QStringList forms{path};
    if (!base.contains(u'.'))
        forms << path + QStringLiteral(".so");
    if (bare && !base.startsWith(QStringLiteral("lib"))) {
        forms << QStringLiteral("lib") + path;
        if (!base.contains(u'.'))
            forms << QStringLiteral("lib") + path + QStringLiteral(".so");
    }

    // RTLD_NOW resolves every symbol while loading, so an unresolvable library fails here rather
    // than in the middle of a call. RTLD_LOCAL keeps its symbols out of the lookups of libraries
    // loaded later.
    auto open = [](const QString &file) { return dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL); };
    if (bare) {
        // The script's own folder (the working folder) comes first.
        for (const QString &form : std::as_const(forms)) {
            // Each form is resolved against the working folder and passed to dlopen as an absolute
            // path. Because that path contains a slash, dlopen loads that file itself instead of
            // searching its system folders.
            const QFileInfo local(QDir::current(), form);
            if (local.isFile()) {
                if (void *handle = open(local.absoluteFilePath()))
                    return handle;
            }
        }
    }
    // Each form goes to dlopen as written: dlopen searches its usual folders for a name without a
    // slash, and opens a name with a slash as a path.
    for (const QString &form : std::as_const(forms)) {
        if (void *handle = open(form))
            return handle;
    }
    // A name with a folder in it is not searched for any further.
    if (!bare)
        return nullptr;
    // A development name such as libm.so is often no library itself: the
    // versioned file beside it is.
    static const QStringList folders{
        QStringLiteral("/lib/x86_64-linux-gnu"), QStringLiteral("/usr/lib/x86_64-linux-gnu"),
        QStringLiteral("/lib/aarch64-linux-gnu"), QStringLiteral("/usr/lib/aarch64-linux-gnu"),
        QStringLiteral("/lib64"),           QStringLiteral("/usr/lib64"),
        QStringLiteral("/lib"),             QStringLiteral("/usr/lib"),
        QStringLiteral("/usr/local/lib")};
    // Only forms ending in .so are looked for with a version suffix. With the pattern 〈libm.so.*〉,
    // entryList sorted by name finds files such as libm.so.6, and the first one that opens is
    // kept.
    for (const QString &form : std::as_const(forms)) {
        if (!form.endsWith(QStringLiteral(".so")))
            continue;
        for (const QString &folder : folders) {
            const QStringList found = QDir(folder).entryList({form + QStringLiteral(".*")}, QDir::Files, QDir::Name);
            for (const QString &file : found) {
                if (void *handle = open(folder + u'/' + file))
                    return handle;
            }
        }
    }
    return nullptr;
}

// --- crash guard ---------------------------------------------------------------

namespace {

// Points at the jump buffer of the innermost runGuarded call that is running. It is null outside
// any guarded call, and the handler then lets the signal take its default course.
sigjmp_buf *guardJump = nullptr;
// Faults of the routine, and the ends the C library takes on its behalf:
// abort() (a failed assertion, a damaged heap) and a breakpoint trap.
constexpr int GuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

// siglongjmp goes back to the sigsetjmp in runGuarded, which saved the signal mask, so the signal
// that fired is not left blocked. Outside a guard, the default action is restored and the signal
// is raised again, so the process ends as it would have without this handler.
void onFault(int signal, siginfo_t *, void *)
{
    if (guardJump)
        siglongjmp(*guardJump, 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

// Returns true only when `call` returned normally, and false when one of the guarded signals
// interrupted it. In both cases the old handlers and the old alternate stack are put back before
// it returns.
bool runGuarded(const std::function<void()> &call)
{
    // A separate stack lets the handler run when the routine overflowed its own.
    static std::vector<char> alternate(256 * 1024);
    stack_t stack{}, oldStack{};
    stack.ss_sp = alternate.data();
    stack.ss_size = alternate.size();
    // The previous alternate stack is saved so that it can be restored once the call is over.
    sigaltstack(&stack, &oldStack);

    struct sigaction action{};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // The old handler of each guarded signal is kept at the same index, so that each can be put
    // back afterward.
    struct sigaction old[std::size(GuardedSignals)];
    for (size_t i = 0; i < std::size(GuardedSignals); ++i)
        sigaction(GuardedSignals[i], &action, &old[i]);

    sigjmp_buf jump;
    // Keeping the outer jump lets guards nest: when an inner guard ends, a later fault reaches the
    // outer guard again.
    sigjmp_buf *const outer = guardJump;
    // It is volatile so that its value stays defined when control comes back to sigsetjmp by a
    // jump.
    volatile bool completed = false;
    // sigsetjmp returns 0 on the first pass. A fault comes back here with 1, which skips the rest
    // of the call and leaves `completed` false.
    if (sigsetjmp(jump, 1) == 0) {
        guardJump = &jump;
        call();
        completed = true;
    }
    // The outer jump is restored on both paths, before the handlers are.
    guardJump = outer;

    for (size_t i = 0; i < std::size(GuardedSignals); ++i)
        sigaction(GuardedSignals[i], &old[i], nullptr);
    sigaltstack(&oldStack, nullptr);
    return completed;
}

// --- records -------------------------------------------------------------------------

namespace {

// Sizes 1, 2, 4 and 8 align to their own size. Any other size, such as 3 or 16, is packed with
// alignment 1.
int alignmentOf(int size)
{
    return size == 1 || size == 2 || size == 4 || size == 8 ? size : 1;
}

int alignUp(int offset, int alignment)
{
    // Rounds up to a multiple of the alignment. For example, offset 5 with alignment 4 gives
    // (5+3)/4*4 = 8.
    return (offset + alignment - 1) / alignment * alignment;
}

QString dictValue(const QString &dictionary, const QString &key)
{
    return dictGet(dictionary, key).value_or(QString());
}

}  // namespace

// Fails only when __Total is absent. __Keys, __Size and __Type are comma lists read by position,
// and the first character of each key chooses how that field is laid out.
bool recordLayout(const QString &dictionary, RecordLayout &layout)
{
    const std::optional<QString> declaredTotal = dictGet(dictionary, QStringLiteral("__Total"));
    if (!declaredTotal)
        return false;
    // Empty keys are skipped. Sizes and types are read at the key's index, and value() gives an
    // empty text past the end of their lists.
    const QStringList keys = dictValue(dictionary, QStringLiteral("__Keys")).split(u',', Qt::SkipEmptyParts);
    const QStringList sizes = dictValue(dictionary, QStringLiteral("__Size")).split(u',');
    const QStringList types = dictValue(dictionary, QStringLiteral("__Type")).split(u',');
    layout = RecordLayout();
    int offset = 0;
    int largest = 1;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        RecordLayout::Field field;
        field.name = keys[i];
        // A negative size becomes 0.
        field.size = std::max(0, int(toNumber(sizes.value(i))));
        const QChar first = field.name.isEmpty() ? QChar() : field.name[0];
        const QString type = types.value(i).trimmed();
        int alignment = 1;
        // A nested record field holds a pointer, so it takes the size and alignment of a pointer,
        // whatever size was declared.
        if (first == u'@') {
            field.kind = '@';
            field.size = int(sizeof(void *));
            alignment = int(alignof(void *));
        } else if (first == u'$' || first == u'#') {
            field.kind = char(first.unicode());
        } else {
            // Either the name's prefix or the type name picks a floating kind. Any other field is
            // read and written as an integer by the default cases below. All of these align by
            // their size.
            if (first == u'!' || type.compare(u"Single", Qt::CaseInsensitive) == 0)
                field.kind = '!';
            else if (first == u'%' || type.compare(u"Double", Qt::CaseInsensitive) == 0)
                field.kind = '%';
            alignment = alignmentOf(field.size);
        }
        offset = alignUp(offset, alignment);
        field.offset = offset;
        offset += field.size;
        largest = std::max(largest, alignment);
        layout.fields.append(field);
    }
    // Example: fields of sizes 1 and 4 get offsets 0 and 4, ending at 8 with the largest alignment
    // 4. The total is then 8, or the declared __Total when that is larger.
    layout.total = std::max(alignUp(offset, largest), int(toNumber(*declaredTotal)));
    return true;
}

namespace {

const QString NotARecord = QStringLiteral(
    "この辞書は、構造体として利用できません。\\n「辞書初期化」命令を使って辞書を初期化してください。");

// A record block with the blocks of its nested records.
struct RecordBlock {
    RecordLayout layout;
    QString dictionary;
    // A zero-filled block of the layout's total size, owned here. The addresses of nested blocks
    // are written into it, so they must live as long as this block does.
    std::unique_ptr<unsigned char[]> memory;
    std::vector<std::unique_ptr<RecordBlock>> nested;  // one per field; null unless "@"
};

// Fills a block from the dictionary's current values, recursing for "@" fields whose value is
// itself a record dictionary. It returns null after reporting error 90 when the dictionary has no
// layout.
std::unique_ptr<RecordBlock> buildRecord(Engine &engine, const QString &dictionary)
{
    auto block = std::make_unique<RecordBlock>();
    if (!recordLayout(dictionary, block->layout)) {
        engine.reportError(NotARecord, 90, box::IconInformation);
        return nullptr;
    }
    block->dictionary = dictionary;
    // At least one byte is allocated, so the routine is always given an address that can be used,
    // even for an empty record.
    const int total = std::max(block->layout.total, 1);
    block->memory.reset(new unsigned char[size_t(total)]());
    block->nested.resize(size_t(block->layout.fields.size()));
    unsigned char *memory = block->memory.get();
    for (qsizetype i = 0; i < block->layout.fields.size(); ++i) {
        const RecordLayout::Field &field = block->layout.fields[i];
        if (field.offset + field.size > total)
            continue;
        unsigned char *at = memory + field.offset;
        const QString value = dictValue(dictionary, field.name);
        switch (field.kind) {
        case '@': {
            // A nested build that fails reports its error and leaves a null pointer in the field,
            // and the outer record is still built.
            block->nested[size_t(i)] = buildRecord(engine, value);
            void *pointer = block->nested[size_t(i)] ? block->nested[size_t(i)]->memory.get() : nullptr;
            std::memcpy(at, &pointer, sizeof pointer);
            break;
        }
        case '$': {
            // Cut to the field, never inside a character.
            const QByteArray bytes = value.toUtf8();
            // Example: 「あい」 is six UTF-8 bytes. In a 4-byte field, bytes[4] is a continuation
            // byte, so the length falls to 3 and only あ is copied. The zeroed rest of the field
            // ends the text unless the text fills the field exactly.
            qsizetype length = std::min<qsizetype>(bytes.size(), field.size);
            while (length > 0 && length < bytes.size() && (uchar(bytes[length]) & 0xC0) == 0x80)
                --length;
            std::memcpy(at, bytes.constData(), size_t(length));
            break;
        }
        // Byte buffer fields are passed as zeros; their content is only read back after the call.
        case '#':
            break;
        case '!': {
            const float number = float(toNumber(value));
            // At most the field's size is copied, so a field declared smaller than a float
            // receives only the first bytes of its representation.
            std::memcpy(at, &number, size_t(std::min<int>(field.size, sizeof number)));
            break;
        }
        case '%': {
            const double number = toNumber(value);
            std::memcpy(at, &number, size_t(std::min<int>(field.size, sizeof number)));
            break;
        }
        default: {
            const qint64 number = qRound64(toNumber(value));
            std::memcpy(at, &number, size_t(std::min<int>(field.size, sizeof number)));
            break;
        }
        }
    }
    return block;
}

// Sizes 1, 2 and 4 are read as signed and sign-extended. Any other size reads up to 8 bytes into a
// zeroed 64-bit value, so a 3-byte field is not sign-extended.
qint64 readInteger(const unsigned char *at, int size)
{
    switch (size) {
    case 1: return qint8(at[0]);
    case 2: { qint16 v; std::memcpy(&v, at, 2); return v; }
    case 4: { qint32 v; std::memcpy(&v, at, 4); return v; }
    default: {
        qint64 v = 0;
        std::memcpy(&v, at, size_t(std::min(size, 8)));
        return v;
    }
    }
}

// Writes bytes as unsigned decimals joined by commas, for example {1, 255} becomes "1,255". This
// is the same form that prepareArgument parses for "#".
QString byteList(const unsigned char *bytes, qsizetype count)
{
    QStringList values;
    for (qsizetype i = 0; i < count; ++i)
        values << QString::number(bytes[i]);
    return values.join(u',');
}

// The dictionary read back from the block after the call.
QString readRecord(Engine &engine, RecordBlock &block)
{
    // Starts from the dictionary text the block was built from and applies each field through
    // dictSet, keeping the previous text when dictSet returns nothing.
    QString dictionary = block.dictionary;
    const unsigned char *memory = block.memory.get();
    for (qsizetype i = 0; i < block.layout.fields.size(); ++i) {
        const RecordLayout::Field &field = block.layout.fields[i];
        if (field.offset + field.size > block.layout.total)
            continue;
        const unsigned char *at = memory + field.offset;
        QString value;
        switch (field.kind) {
        case '@': {
            RecordBlock *nested = block.nested[size_t(i)].get();
            if (!nested)
                continue;
            void *pointer = nullptr;
            std::memcpy(&pointer, at, sizeof pointer);
            // When the routine replaced the pointer, the bytes it points to are copied under a
            // guard, taking the nested layout's total size. A bad address then skips the field
            // instead of ending the process, and a null pointer leaves the field's old value.
            if (pointer && pointer != nested->memory.get()) {
                // The routine pointed the field at a record of its own.
                unsigned char *copy = nested->memory.get();
                const size_t size = size_t(nested->layout.total);
                if (!runGuarded([&] { std::memcpy(copy, pointer, size); }))
                    continue;
            } else if (!pointer) {
                continue;
            }
            value = readRecord(engine, *nested);
            break;
        }
        case '$': {
            // Every byte of the field is read. Zeros become spaces and trailing spaces are
            // trimmed, so the terminating zero and the padding drop off, and so do any trailing
            // spaces the routine wrote.
            QByteArray bytes(reinterpret_cast<const char *>(at), field.size);
            bytes.replace('\0', ' ');
            value = QString::fromUtf8(bytes);
            while (value.endsWith(u' '))
                value.chop(1);
            break;
        }
        case '#':
            value = byteList(at, field.size);
            break;
        case '!': {
            float number = 0;
            std::memcpy(&number, at, size_t(std::min<int>(field.size, sizeof number)));
            // The float is printed with 7 significant digits first, so that 0.1f reads back as 0.1
            // and not as 0.100000001490116.
            value = numberToText(QString::number(double(number), 'g', 7).toDouble());
            break;
        }
        case '%': {
            double number = 0;
            std::memcpy(&number, at, size_t(std::min<int>(field.size, sizeof number)));
            value = numberToText(number);
            break;
        }
        default:
            value = QString::number(readInteger(at, field.size));
            break;
        }
        if (auto changed = dictSet(engine, dictionary, field.name, value))
            dictionary = *changed;
    }
    return dictionary;
}

// --- arguments ----------------------------------------------------------------------

struct ForeignArgument {
    // The variable's name as written, prefix included. After the call, its value is set from this
    // argument.
    QString variable;
    char kind = 't';  // '*' address of an integer, '@' record, '#' bytes, 'n' number, 't' text
    qint64 number = 0;
    void *pointer = nullptr;
    // Owned storage whose address is `pointer` for '*', '#' and 't'.
    std::unique_ptr<unsigned char[]> buffer;
    // For '#' this is the number of bytes; for 't' it is the UTF-8 length plus the terminating
    // zero.
    qsizetype size = 0;
    std::unique_ptr<RecordBlock> record;
};

void prepareArgument(Engine &engine, ForeignArgument &argument, const QString &value)
{
    // The name is never empty here, because callForeign stops at an empty name before preparing
    // any argument.
    const QChar first = argument.variable[0];
    if (first == u'*') {
        argument.kind = '*';
        // Eight zeroed bytes, of which the first four hold the 32-bit value; the routine receives
        // their address.
        argument.buffer.reset(new unsigned char[8]());
        const qint32 number = qint32(qRound64(toNumber(value)));
        std::memcpy(argument.buffer.get(), &number, sizeof number);
        argument.pointer = argument.buffer.get();
    } else if (first == u'@') {
        argument.kind = '@';
        argument.record = buildRecord(engine, value);
        argument.pointer = argument.record ? argument.record->memory.get() : nullptr;
    } else if (first == u'#') {
        argument.kind = '#';
        // The "#" value is a comma list of byte values. Each is rounded and cut to 8 bits by the
        // uchar cast, so 256 becomes 0 and 257 becomes 1.
        const QStringList values = value.isEmpty() ? QStringList() : value.split(u',');
        argument.size = values.size();
        argument.buffer.reset(new unsigned char[size_t(std::max<qsizetype>(argument.size, 1))]());
        for (qsizetype i = 0; i < values.size(); ++i)
            argument.buffer[size_t(i)] = uchar(qRound64(toNumber(values[i])));
        argument.pointer = argument.buffer.get();
    } else if (isNumericText(value)) {
        argument.kind = 'n';
        argument.number = qRound64(toNumber(value));
    } else {
        argument.kind = 't';
        QString text = value;
        if (text.size() >= 2 && text.startsWith(u'「') && text.endsWith(u'」'))
            text = text.mid(1, text.size() - 2);
        const QByteArray bytes = text.toUtf8();
        // Room for the terminating zero, and a little more for a routine
        // that writes one character too many.
        argument.size = bytes.size() + 1;
        argument.buffer.reset(new unsigned char[size_t(argument.size + 16)]());
        std::memcpy(argument.buffer.get(), bytes.constData(), size_t(bytes.size()));
        argument.pointer = argument.buffer.get();
    }
}

// The value an argument leaves after a completed call: the integer the routine wrote, the record
// read back, the byte list, the number unchanged, or the text up to its first zero.
QString argumentValueAfter(Engine &engine, ForeignArgument &argument)
{
    switch (argument.kind) {
    case '*': {
        qint32 number = 0;
        std::memcpy(&number, argument.buffer.get(), sizeof number);
        return QString::number(number);
    }
    case '@':
        return argument.record ? readRecord(engine, *argument.record) : QString();
    case '#':
        return byteList(argument.buffer.get(), argument.size);
    case 'n':
        return QString::number(argument.number);
    default: {
        const char *text = reinterpret_cast<const char *>(argument.buffer.get());
        // strnlen is bounded by the whole buffer, the 16 spare bytes included, so a text with no
        // zero still gives a finite result.
        return QString::fromUtf8(text, qsizetype(strnlen(text, size_t(argument.size + 16))));
    }
    }
}

// The line that messages about a call name: the line that called the
// declared procedure, else the current line.
int callingLine(const Engine &engine)
{
    // callerLine counts from zero, and a negative value means there is none; the line given to
    // messages counts from one.
    return engine.callerLine >= 0 ? engine.callerLine + 1 : -1;
}

// The program that 宣言 writes for a routine: 終了, the head, the call, 終わり.
QString declarationProgram(const QString &name, const QString &routine, const QString &parameters)
{
    // Example: name 〈MsgBox(a,b)〉 with routine 〈user32のMessageBoxA〉 gives four CRLF lines. The
    // head's ideographic space and "!" are what inDeclaredProcedure looks for.
    return QStringLiteral("終了\r\n手順は\u3000!") + name + QStringLiteral("\r\n") + routine + QStringLiteral("で、")
           + parameters + QStringLiteral("を呼び出せ\r\n終わり");
}

// True while the call line of such a program runs: its messages then name
// the line that called the declared procedure, the user's own line.
bool inDeclaredProcedure(Engine &engine)
{
    const ProgramFile &file = engine.currentFile();
    // The call is line index 2 of the four-line program; these tests recognise the shape that
    // declarationProgram writes.
    return engine.currentLine == 2 && file.lines.size() == 4 && file.lines[0].source == u"終了"
           && file.lines[1].source.startsWith(QStringLiteral("手順は\u3000!"));
}

}  // namespace

namespace commands {

// A routine text with の in it, as findOutside finds it, becomes a generated procedure. Any other
// text makes `name` an alias of the first existing command whose name appears in it.
void declare(LineRecord &line, Engine &engine)
{
    QString as = QStringLiteral("として"), with = QStringLiteral("と");
    bindArguments(line, {&as, &with});
    // The として argument takes precedence over と.
    const QString name = as.isEmpty() ? with : as;
    const QString routine = line.objectText;

    if (findOutside(routine, QStringLiteral("の")) >= 0) {
        QString bareName = name;
        QString parameters;
        qsizetype open = name.indexOf(u'（');
        if (open < 0)
            open = name.indexOf(u'(');
        if (open >= 0) {
            qsizetype close = name.indexOf(u'）', open);
            if (close < 0)
                close = name.indexOf(u')', open);
            // For example, 〈足す（a,b）〉 gives bareName 足す and parameters a,b. Without a closing
            // bracket, everything after the opening one is taken.
            parameters = close > open ? name.mid(open + 1, close - open - 1) : name.mid(open + 1);
            bareName = name.left(open);
        }
        // Error 605 is reported for an empty name or a name that is already a command, and the
        // commands are left unchanged.
        if (bareName.isEmpty() || engine.commands.find(bareName)) {
            engine.reportError(605, box::IconWarning, name);
            return;
        }
        addProgramFile(engine, declarationProgram(name, routine, parameters), engine.currentFileName());
        return;
    }

    // Another name for a command.
    CommandEntry *existing = engine.commands.find(name);
    // An entry with a handler is not replaced. An entry without one is overwritten by the alias.
    if (existing && existing->handler) {
        engine.reportError(605, box::IconWarning, name);
        return;
    }
    if (name.isEmpty())
        return;
    std::optional<CommandEntry> target;
    // The match is a case-insensitive substring test, so when the text holds several command
    // names, the one that comes first in inOrder wins. When nothing matches, nothing is reported.
    for (const CommandEntry &entry : engine.commands.inOrder()) {
        if (routine.contains(entry.name, Qt::CaseInsensitive)) {
            target = entry;
            break;
        }
    }
    if (!target)
        return;
    // The copy keeps the target's handler under the new name.
    target->name = name;
    if (existing)
        *existing = *target;
    else
        engine.commands.add(name, *target);
}

// The steps run in order: protection check, library, symbol, arguments, guarded call, then writing
// values back. After the library opens, every return passes through Closer.
void callForeign(LineRecord &line, Engine &engine)
{
    QString with = QStringLiteral("で");
    bindArguments(line, {&with});
    if (!protectionCheck(engine, protect::ForeignCode))
        return;
    // The で argument splits at its first の into library and routine. Without one, the routine name
    // is empty and the lookup fails with error 602.
    const qsizetype no = with.indexOf(u'の');
    const QString fileName = no < 0 ? with : with.left(no);
    const QString routineName = no < 0 ? QString() : trimBlanks(with.mid(no + 1));

    // Errors raised inside a procedure written by 宣言 name the user's calling line; elsewhere, -1
    // is passed.
    const int lookupLine = inDeclaredProcedure(engine) ? callingLine(engine) : -1;
    void *library = openForeignLibrary(fileName);
    if (!library) {
        engine.reportError(601, box::IconWarning, fileName, QString(), lookupLine);
        return;
    }
    // Every value is read back before this closes the library at the end of the scope.
    struct Closer {
        void *library;
        ~Closer() { dlclose(library); }
    } closer{library};
    void *routine = routineName.isEmpty() ? nullptr : dlsym(library, routineName.toUtf8().constData());
    if (!routine) {
        engine.reportError(602, box::IconWarning, routineName, QString(), lookupLine);
        return;
    }

    // Every argument names a variable; its first character chooses how it
    // is passed.
    QString list = line.objectText;
    // Ideographic and full-width commas count as separators too. The list is cut at each comma
    // that findOutside finds after the previous cut.
    list.replace(u'、', u',').replace(u'，', u',');
    QStringList names;
    // An empty list calls the routine with no arguments. In 〈a,,b〉 the empty middle name fails the
    // lookup with error 35.
    if (!trimBlanks(list).isEmpty()) {
        qsizetype start = 0;
        while (true) {
            const qsizetype cut = findOutside(list, QStringLiteral(","), start);
            names << trimBlanks(cut < 0 ? list.mid(start) : list.mid(start, cut - start));
            if (cut < 0)
                break;
            start = cut + 1;
        }
    }
    std::vector<ForeignArgument> arguments(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Lookup variable = names[i].isEmpty() ? Lookup() : getVariable(engine, names[i]);
        if (!variable.found) {
            engine.reportError(35, box::IconWarning, QString(), QString(), callingLine(engine));
            return;
        }
        arguments[size_t(i)].variable = names[i];
        prepareArgument(engine, arguments[size_t(i)], variable.value);
        // prepareArgument can report an error, for example for a dictionary that is not a record.
        // When that stops the run, the routine is not called.
        if (engine.stopRequested)
            return;
    }

    // Numbers travel as 64-bit values and everything else as one pointer. `values` holds addresses
    // of fields inside `arguments`, so that vector must not be resized from here on.
    std::vector<ffi_type *> types;
    std::vector<void *> values;
    for (ForeignArgument &argument : arguments) {
        if (argument.kind == 'n') {
            types.push_back(&ffi_type_sint64);
            values.push_back(&argument.number);
        } else {
            types.push_back(&ffi_type_pointer);
            values.push_back(&argument.pointer);
        }
    }
    ffi_cif cif;
    // The routine is taken to use the default ABI and to return a signed 32-bit integer. Error 604
    // follows when libffi rejects this signature.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(types.size()), &ffi_type_sint32, types.data()) != FFI_OK) {
        engine.reportError(604, box::IconInformation, QString(), QString(), callingLine(engine));
        return;
    }
    ffi_arg result = 0;
    const bool completed = runGuarded([&] { ffi_call(&cif, FFI_FN(routine), &result, values.data()); });
    if (!completed) {
        // The routine's memory may be damaged: nothing of it is read back,
        // and the blocks it was given are left alone.
        for (ForeignArgument &argument : arguments) {
            argument.buffer.release();
            if (argument.record)
                argument.record.release();
        }
        engine.reportError(604, box::IconInformation, QString(), QString(), callingLine(engine));
        return;
    }
    // ffi_sarg widens the returned register, and the cast back to qint32 recovers the int the
    // routine returned, stored as text.
    engine.lastResult = QString::number(qint32(ffi_sarg(result)));
    // Values are written back from the last argument to the first, so when a variable is passed
    // twice, its first occurrence sets its final value.
    for (qsizetype i = qsizetype(arguments.size()) - 1; i >= 0; --i) {
        ForeignArgument &argument = arguments[size_t(i)];
        setVariable(engine, argument.variable, argumentValueAfter(engine, argument));
    }
}

}  // namespace commands

}  // namespace orvel
