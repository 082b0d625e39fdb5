// Loops that never end by themselves: a timer of the program (here a Qt
// timer standing for one) or a request to stop ends them, whatever form
// the loop takes, and nothing after the loop runs.
#include "test_support.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>

using namespace orvel;
using namespace orvel::testing;

namespace {

struct Ender {
    const char *name;
    std::function<void(Engine &)> end;
};

}  // namespace

TEST(EndlessLoops, EndWhenATimerStopsTheRun)
{
    int argc = 1;
    char name[] = "endless_loop_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    const char16_t *loops[] = {
        u"永遠に繰り返す\r\n  A＝A＋1\r\n繰り返し終わり",
        u"1000000000000回繰り返す\r\n  A＝A＋1\r\n繰り返し終わり",
        u"iに1から1000000000000まで繰り返す\r\n  A＝A＋1\r\n繰り返し終わり",
        u"「A＝A＋1」を永遠に繰り返す",
        u"上：\r\nA＝A＋1\r\n上に飛べ",
    };
    const Ender enders[] = {
        {"a stop request", [](Engine &engine) { engine.doStop(); }},
        {"終了 run by the timer", [](Engine &engine) { engine.runComnd(QStringLiteral("終了")); }},
    };
    for (const Ender &ender : enders) {
        for (const char16_t *loop : loops) {
            SCOPED_TRACE(QString::fromUtf16(loop).toStdString() + " / " + ender.name);
            TestEngine t;
            QTimer::singleShot(30, [&] { ender.end(t.engine); });
            const QStringList shown = t.run(QString::fromUtf16(loop) + QStringLiteral("\r\n「後」を表示"));
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_GT(t.eval(QStringLiteral("A")).toLongLong(), 0);
        }
    }
}
