// The terminal user: input boxes read standard input line by line.
#include "app/console_user.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

using namespace orvel;

namespace {

// Standard input read from `bytes` while the object lives; the terminal
// input is given back after.
class InputFrom {
public:
    explicit InputFrom(const QByteArray &bytes)
    {
        file_.open();
        file_.write(bytes);
        file_.flush();
        saved_ = dup(fileno(stdin));
        EXPECT_NE(std::freopen(file_.fileName().toLocal8Bit().constData(), "r", stdin), nullptr);
    }
    ~InputFrom()
    {
        dup2(saved_, fileno(stdin));
        close(saved_);
        clearerr(stdin);
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

}  // namespace

TEST(ConsoleUser, InputBoxesReadOneLineEachWithoutItsEnd)
{
    const InputFrom input("first line\r\n\n日本語の行\nlast without end");
    std::fflush(stdout);
    ConsoleUser user({});
    const std::optional<QString> expected[] = {
        QStringLiteral("first line"), QString(), QStringLiteral("日本語の行"),
        QStringLiteral("last without end"), std::nullopt};
    for (const std::optional<QString> &want : expected)
        EXPECT_EQ(user.inputBox(QStringLiteral("?"), QString(), QString()), want);
}
