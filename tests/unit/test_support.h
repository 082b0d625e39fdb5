// Shared by the unit tests: an engine whose message boxes are recorded
// instead of shown, answered from a list of button numbers.
#pragma once

#include "engine/engine.h"
#include "library/families.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace orvel::testing {

struct RecordedBox {
    QString text;
    int style = 0;
    bool isError = false;
};

class RecordingUser : public UserInteraction {
public:
    std::vector<RecordedBox> boxes;
    std::deque<int> answers;          // buttons to press, in turn
    std::deque<QString> inputs;       // lines to type into input boxes

    int messageBox(const QString &text, const QString &, int style, bool isError) override
    {
        boxes.push_back({text, style, isError});
        if (answers.empty())
            return (style & 7) == 4 || (style & 7) == 3 ? 6 : 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        if (inputs.empty())
            return std::nullopt;
        QString line = inputs.front();
        inputs.pop_front();
        return line;
    }
    std::optional<QString> openFileName(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    // The texts shown, in order.
    QStringList texts() const
    {
        QStringList all;
        for (const auto &box : boxes)
            all << box.text;
        return all;
    }
};

// An engine with a recording user, ready to run program texts.
struct TestEngine {
    RecordingUser user;
    Engine engine{user, registerFamilies};

    // Runs `program` as the main program and returns the boxes' texts.
    QStringList run(const QString &program)
    {
        user.boxes.clear();
        engine.run(program, 0, QStringLiteral("/tmp/t.kiv"), false);
        return user.texts();
    }
    QString eval(const QString &term) { return engine.evaluate(term); }
};

inline QString q(const char16_t *text) { return QString::fromUtf16(text); }

// One row of a table of terms and the values they must give.
struct TermCase {
    const char16_t *term;
    const char16_t *value;
};

inline void expectTerms(TestEngine &t, std::initializer_list<TermCase> cases)
{
    for (const TermCase &c : cases)
        EXPECT_EQ(t.eval(q(c.term)), q(c.value)) << q(c.term).toStdString();
}

// Gives a test its own per-user folder, so stored settings reach no other test.
struct PrivateHome {
    QTemporaryDir dir;
    QByteArray saved = qgetenv("LUMORA_HOME");
    PrivateHome() { qputenv("LUMORA_HOME", dir.path().toUtf8()); }
    ~PrivateHome() { qputenv("LUMORA_HOME", saved); }
};

// Sets or removes an environment variable for the life of the object.
struct EnvironmentValue {
    const char *name;
    bool had;
    QByteArray saved;
    EnvironmentValue(const char *name, const char *value)
        : name(name), had(qEnvironmentVariableIsSet(name)), saved(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (had)
            qputenv(name, saved);
        else
            qunsetenv(name);
    }
};

}  // namespace orvel::testing
