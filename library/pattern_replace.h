// Finding every match of a pattern and replacing matches, with the rules of
// script regular expressions: after an empty match the search goes on one
// character later, and a replacement text names the groups by "$" codes.
#pragma once

#include "engine/pattern.h"

#include <QList>
#include <optional>

namespace orvel {

// The matches of one search, in order. `error` is set when matching had to
// stop (the match limit was reached); `matches` then holds those found
// before.
struct MatchList {
    QList<Pattern::Match> matches;
    std::optional<PatternError> error;
};

// The first match (`global` false) or every match (`global` true) of
// `pattern` in `subject`. A match never starts where an empty match ended:
// after an empty match the search goes on one character later.
MatchList findMatches(const Pattern &pattern, const QString &subject, bool global);

// The replacement text for one match of `subject`:
//   $1 .. $99  the group's text ("" for a group that took no part); two
//              digits are read when they name a group, else one digit;
//              a number that names no group stays as written
//   $&         the matched text
//   $`  $'     the text before and after the match
//   $$         one "$"
// Any other "$" stays as written.
QString expandReplacement(const QString &replacement, const QString &subject,
                          const Pattern::Match &match);

// `subject` with the first match, or every match, replaced by
// `replacement` (expanded per match). nullopt when matching had to stop;
// `error` then tells why.
std::optional<QString> replaceMatches(const Pattern &pattern, const QString &subject,
                                      const QString &replacement, bool global,
                                      PatternError *error = nullptr);

}  // namespace orvel
