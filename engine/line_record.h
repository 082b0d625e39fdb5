// Parsed program lines: the LineRecord of one physical line and the
// ProgramFile that holds the records of one loaded text.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace orvel {

class Engine;
struct LineRecord;
struct MarkedForm;
struct NameList;
struct CallArguments;
class VariableTable;

// A command or setting handler acts on the record of the line being run.
using CommandHandler = void (*)(LineRecord &line, Engine &engine);

// Marks particles inside LineRecord::work; never part of script text.
inline constexpr QChar MarkChar = QChar(0x0003);

enum class LineKind {
    Command = 0,
    Assign = 1,
    SettingAssign = 2,
    PropertyAssign = 3,
    IfLine = 4,
    Sequence = 5,
    ProcedureHead = 6,
    ProcedureEnd = 7,
    Label = 8,
    WholeLineCall = 9,
    VerbCall = 10,
};

// What a line is to the もし block around it.
enum class IfPart : quint8 {
    None,
    End,     // もし終わり
    Else,    // 他なら, でないなら
    ElseIf,  // 他でもし…
};

struct LineRecord {
    LineKind kind = LineKind::Command;
    CommandHandler handler = nullptr;  // resolved command or setting handler
    QString source;                    // the preprocessed line; never changed
    QString work;                      // source with particle marks inserted
    QStringList argTexts;              // one text per particle last marked
    QString verb;
    QString objectText;
    QString targetText;
    QString spare;                     // bind slot for handlers
    bool closesLoop = false;           // the line ends a block loop (繰り返し終わり)
    IfPart ifPart = IfPart::None;
    const MarkedForm *marked = nullptr;  // the last particles marked in work, kept by the parser
    // Read from objectText the first time the line runs, for its later runs:
    // the names a declaration of variables makes, and the arguments of a
    // procedure call in positional form.
    std::shared_ptr<const NameList> declaredNames;
    std::shared_ptr<const CallArguments> callArguments;
};

struct ProgramFile {
    QVector<LineRecord> lines;
    QString fileName;
    QVector<int> ifDepth;
    QVector<int> ifClosed;
    // Per もし line: the line a run goes on from when its block is not
    // taken and holds no 他なら, found the first time (-1: not looked for
    // yet, -2: the block has another part, or no end).
    QVector<int> ifSkip;
    std::shared_ptr<VariableTable> fileVariables;  // absent until declared
};

}  // namespace orvel
