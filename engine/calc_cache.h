// Parsed arithmetic expressions kept per run, keyed by expression text:
// the postfix form with operator codes and literal values already read.
#pragma once

#include "form_cache.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace orvel {

class Engine;

struct PostfixToken {
    int op = 0;          // 0 operand, 1 "+", 2 "-", 3 "*", 4 "/", 5 "^", 6 "%", 7 "\"
    int takenBy = 0;     // an operand: the operator right after it, which takes it at once
    bool literal = false;  // operand already read as a number
    double number = 0;
    QString text;        // operand to evaluate
    bool named = false;  // the operand is a plain name, looked up by `key`
    NameKey key;
};

// An arithmetic expression in postfix order.
using ArithmeticForm = QVector<PostfixToken>;

// The postfix form of `expression`, its literal numbers read and its plain
// names keyed.
ArithmeticForm compileArithmetic(const QString &expression);

// The value of an expression in postfix form, rounded to 15 places.
double evaluateArithmetic(Engine &engine, const ArithmeticForm &form);

class CalcCache {
public:
    const QVector<PostfixToken> *find(const QString &expression) const
    {
        auto it = forms_.find(expression);
        return it == forms_.end() ? nullptr : &it->second;
    }
    void store(const QString &expression, QVector<PostfixToken> form)
    {
        forms_.insert_or_assign(expression, std::move(form));
    }
    void clear() { forms_.clear(); }

private:
    std::unordered_map<QString, QVector<PostfixToken>, TextHasher, TextEqual> forms_;
};

}  // namespace orvel
