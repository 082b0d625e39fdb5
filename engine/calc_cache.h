// Parsed arithmetic expressions kept per run, keyed by expression text:
// the postfix form with operator codes and literal values already read.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace orvel {

struct PostfixToken {
    int op = 0;          // 0 operand, 1 "+", 2 "-", 3 "*", 4 "/", 5 "^", 6 "%", 7 "\"
    bool literal = false;  // operand already read as a number
    double number = 0;
    QString text;        // operand to evaluate
};

class CalcCache {
public:
    const QVector<PostfixToken> *find(const QString &expression) const
    {
        auto it = forms_.constFind(expression);
        return it == forms_.constEnd() ? nullptr : &*it;
    }
    void store(const QString &expression, QVector<PostfixToken> form)
    {
        forms_.insert(expression, std::move(form));
    }
    void clear() { forms_.clear(); }

private:
    QHash<QString, QVector<PostfixToken>> forms_;
};

}  // namespace orvel
