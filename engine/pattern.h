// One wrapper over PCRE2's 16-bit library, shared by comparisons and
// pattern matching. Match limits keep pathological patterns from hanging.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace orvel {

struct PatternError {
    int code = 0;
    QString message;
};

class Pattern {
public:
    // Compiles `pattern`; on failure isValid() is false and error() tells why.
    Pattern(const QString &pattern, bool caseInsensitive, bool multiline = false);
    ~Pattern();
    Pattern(Pattern &&) noexcept;
    bool isValid() const;
    const PatternError &error() const;

    struct Match {
        qsizetype start = -1;
        qsizetype end = -1;
        QStringList groups;  // group 0 is the whole match; "" for unset groups
    };
    // The first match at or after `from`; nullopt when there is none or the
    // match limit was reached (error() then tells; its code is 0 after a
    // search that ended normally).
    std::optional<Match> match(const QString &subject, qsizetype from = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvel
