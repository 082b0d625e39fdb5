// The CommandTable: every verb the language knows, with its handler, and
// the routines by which handlers receive their particle-marked arguments.
#pragma once

#include "keyed_table.h"
#include "line_record.h"

#include <span>
#include <type_traits>
#include <vector>

namespace orvel {

// One registered alias (shared shape of command, function and setting rows).
template <typename Handler>
struct TableEntry {
    QString name;
    int flags = 0;
    QStringList joshi;  // particle list
    Handler handler = nullptr;
};

using CommandEntry = TableEntry<CommandHandler>;

class CommandTable : public KeyedTable<CommandEntry> {
public:
    // The first entry, in registration order, whose name occurs in `verb`.
    const CommandEntry *findPartial(const QString &verb) const;
};

// A text over characters that stay as long as the program runs (a
// literal): they are not copied.
inline QString literalText(const char16_t *text)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text),
                                qsizetype(std::char_traits<char16_t>::length(text)));
}

// The piece of a registration text (names or particles) that starts at
// `start` and ends before the next "," or at the end. The piece of a
// literal text is read where the literal stands, without a copy.
QString registrationPiece(const QString &text, qsizetype start);

// Calls `use` with each piece of a registration text, in order.
template <typename Use>
void forEachRegistrationPiece(const QString &text, Use &&use)
{
    if (text.isEmpty())
        return;
    for (qsizetype start = 0; start <= text.size();) {
        QString piece = registrationPiece(text, start);
        start += piece.size() + 1;
        use(std::move(piece));
    }
}

// Splits a registration text at ",".
QStringList splitRegistrationText(const QString &text);

// One row of a built-in table, kept as constant data: its handler, its
// names and its particles (each list comma-separated), and its flags (for
// a function, how many arguments it takes). A null command handler stands
// for a command whose family is not available: it is reported as unknown.
template <typename Handler>
struct RegistrationRow {
    Handler handler;
    const char16_t *names;
    int flags = 0;
    const char16_t *particles = u"";
};

// Registration shared by every table: one entry per alias of each row, in
// order; a particle list with flags 0 takes the number of commas as its
// flags. One routine for each kind of handler, whatever the number of rows.
template <typename Handler>
void registerRow(KeyedTable<TableEntry<Handler>> &table, const RegistrationRow<Handler> &row)
{
    const QString particles = literalText(row.particles);
    const int flags = row.flags == 0 && !particles.isEmpty() ? int(particles.count(u',')) : row.flags;
    const QStringList joshi = splitRegistrationText(particles);
    forEachRegistrationPiece(literalText(row.names), [&](QString alias) {
        table.addRow(alias, TableEntry<Handler>{alias, flags, joshi, row.handler});
    });
}
template <typename Handler>
void registerRows(KeyedTable<TableEntry<Handler>> &table,
                  std::type_identity_t<std::span<const RegistrationRow<Handler>>> rows)
{
    for (const RegistrationRow<Handler> &row : rows)
        registerRow(table, row);
}

// One command of a family, kept as constant data: its handler, its names
// and its kana aliases (each list comma-separated), its flags and its
// particles. The kana aliases take no particles. A null handler stands for
// a command whose family is not available: it is reported as unknown.
struct CommandRow {
    CommandHandler handler;
    const char16_t *names;
    const char16_t *kana = u"";
    int flags = 0;
    const char16_t *particles = u"";
};

// The command rows of every family, gathered so that they can be put into
// the CommandTable in the order that decides partial matches.
class CommandRows {
public:
    void add(std::span<const CommandRow> rows);
    // Puts the names into `table`. For each name of `order`: the names of
    // the row whose first name it is, or the one kana alias it is. Then the
    // names `order` leaves out, row by row, each row's kana aliases after
    // its names.
    void registerInOrder(CommandTable &table, std::span<const char16_t *const> order) const;

private:
    std::vector<const CommandRow *> rows_;
};

// Binds the particles held in `bindSlots` (each slot holds its particle on
// entry and its trimmed argument text, or "", on return). Re-marks the
// record's work text.
void bindArguments(LineRecord &record, std::initializer_list<QString *> bindSlots);

// Fast variant for particles already marked by the executor: each slot
// whose particle is marked receives the untrimmed text before it; other
// bindSlots keep their particle text.
void bindMarked(const LineRecord &record, std::initializer_list<QString *> bindSlots);

// Orders the argument text of a call by the entry's particles, or cuts it
// by position when it names fewer particles than `flags` asks for.
QStringList orderParticles(const QString &arguments, const QStringList &joshi, int flags);

// The same parts joined by ","; kept per argument text, so a call site
// gets the same texts (and their kept forms) every time. The text is the
// kept one, good for as long as the program runs, or, for an argument text
// too long to keep, the one placed in `spare`.
const QString &orderedArgumentText(const QString &arguments, const QStringList &joshi, int flags,
                                   QString &spare);

// The engine's own commands (control structures, variables, calculation,
// showing, running, waiting, ending); engine/command_rows.cpp.
void registerEngineCommands(CommandRows &rows);

}  // namespace orvel
