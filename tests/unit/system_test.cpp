// Starting programs, waiting for them, and the power and session commands
// (which only ever reach a recorder here).
#include "test_support.h"

#include "engine/named_values.h"
#include "engine/package.h"
#include "engine/power_seam.h"
#include "engine/user_store.h"
#include "library/program_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace orvel;
using namespace orvel::testing;

namespace {

// An engine whose power requests go to a recorder the test can read,
// whatever the environment says.
struct PowerEngine : TestEngine {
    // The recorder is built after the TestEngine base. The constructor then points engine.power at
    // it, replacing whatever power seam the engine chose from the environment.
    PowerRecorder recorder;
    PowerEngine() { engine.power = &recorder; }
};


// Waits (bounded) until a started program has ended and been reaped.
bool endsSoon(qint64 pid)
{
    // Polls every 10 ms for at most 500 rounds, about five seconds, and stops as soon as
    // programRunning reports false.
    for (int i = 0; i < 500 && programRunning(pid); ++i)
        QThread::msleep(10);
    // Asked once more, so a program that ends during the last sleep still counts as ended.
    return !programRunning(pid);
}

}  // namespace

TEST(CommandLine, IsCutIntoProgramAndArguments)
{
    // From the cases: spaces and tabs separate words, and double quotes group a word, even
    // mid-word (ab"c d"e gives abc de). "" inside quotes is one literal quote. A backslash before
    // a quote escapes it, while two backslashes before a quote give one backslash and let the
    // quote open a group. A backslash anywhere else is kept, as in c:\memo.txt.
    const struct {
        const char *line;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"/bin/echo", {"/bin/echo"}},
        {"  gedit   a.txt  b.txt ", {"gedit", "a.txt", "b.txt"}},
        {"\"/opt/my tools/run\" x", {"/opt/my tools/run", "x"}},
        {"prog \"two words\" three", {"prog", "two words", "three"}},
        {"prog \"\" end", {"prog", "", "end"}},
        {"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
        {"prog a\\\"b", {"prog", "a\"b"}},
        {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        {"prog c:\\memo.txt", {"prog", "c:\\memo.txt"}},
        {"prog\ta\tb", {"prog", "a", "b"}},
        {"prog ab\"c d\"e", {"prog", "abc de"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
}

// A bare name such as sleep is found without a folder. A missing file and an unknown name are
// NotFound, while an existing file that cannot be run and a folder are NotProgram, so the kind
// tells why nothing can start.
TEST(ProgramFile, IsFoundOrSortedByWhyNot)
{
    QTemporaryDir dir;
    // An existing file with text in it, used below as a file that is found but is not a program.
    const QString text = dir.filePath(QStringLiteral("readme.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text\n");
    file.close();

    EXPECT_EQ(findProgramFile(QStringLiteral("sleep")).kind, ProgramLocation::Kind::Found);
    // A Windows-style name reaches the program without ".exe".
    const ProgramLocation exe = findProgramFile(QStringLiteral("sleep.EXE"));
    EXPECT_EQ(exe.kind, ProgramLocation::Kind::Found);
    // The trailing .EXE, in capitals here, is dropped, and the name resolves to the very path of
    // the bare one.
    EXPECT_EQ(exe.path, findProgramFile(QStringLiteral("sleep")).path);
    EXPECT_EQ(findProgramFile(QStringLiteral("no-such-program-here")).kind,
              ProgramLocation::Kind::NotFound);
    EXPECT_EQ(findProgramFile(dir.filePath(QStringLiteral("missing"))).kind,
              ProgramLocation::Kind::NotFound);
    EXPECT_EQ(findProgramFile(text).kind, ProgramLocation::Kind::NotProgram);
    EXPECT_EQ(findProgramFile(dir.path()).kind, ProgramLocation::Kind::NotProgram);
    // "\" separates folders like "/".
    QString backslashed = text;
    backslashed.replace(u'/', u'\\');
    // NotProgram rather than NotFound shows that the backslashed path still reached the text file.
    EXPECT_EQ(findProgramFile(backslashed).kind, ProgramLocation::Kind::NotProgram);
}

TEST(StartCommand, StartsAProgramAndLeavesItsProcessId)
{
    PowerEngine t;
    // それ holds the last result, so showing it puts the started program's process id into the only
    // box.
    const QStringList shown = t.run(QStringLiteral("「/bin/true」を起動\r\nそれを表示"));
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    bool ok = false;
    const qint64 pid = shown[0].toLongLong(&ok);
    ASSERT_TRUE(ok) << shown[0].toStdString();
    EXPECT_GT(pid, 0);
    // /bin/true exits at once, so the id must stop naming a running program within the bounded
    // wait.
    EXPECT_TRUE(endsSoon(pid));
}

TEST(StartCommand, ReportsWhyNothingStartedAndKeepsThePreviousResult)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString document = file.fileName();

    const QString notAProgram = QStringLiteral("アプリケーション以外のファイルを\"起動\"できません。");
    // Each case expects two boxes: the error report, and the shown それ, still 3 from the earlier
    // 1+2. This proves a failed start keeps the previous result. Not-found headlines name the
    // whole text inside 「」, as "nothing arg" with its space shows. A file or folder that is no
    // program gets the fixed headline, with the path further in.
    const struct {
        QString argument;
        QString headline;  // the message starts with it
        QString detail;    // and holds it
    } cases[] = {
        // Inside 「」 an alias name is only text.
        {QStringLiteral("「メモ帳」"), QStringLiteral("メモ帳が見つかりません。"), {}},
        {QStringLiteral("「%1/nothing arg」").arg(dir.path()),
         QStringLiteral("%1/nothing argが見つかりません。").arg(dir.path()), {}},
        {QStringLiteral("「%1」").arg(document), notAProgram, document},
        {QStringLiteral("「%1」").arg(dir.path()), notAProgram, dir.path()},
    };
    for (const auto &c : cases) {
        PowerEngine t;
        // 1+2を計算 sets それ to 3 before the start is tried.
        const QStringList shown =
            t.run(QStringLiteral("1+2を計算\r\n%1を起動\r\nそれを表示").arg(c.argument));
        ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
        // The first box, the failure report, is marked as an error.
        EXPECT_TRUE(t.user.boxes[0].isError);
        EXPECT_TRUE(shown[0].startsWith(c.headline)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.detail)) << shown[0].toStdString();
        EXPECT_EQ(shown[1], QStringLiteral("3"));
    }
}

TEST(StartCommand, NamesOfTheAliasTableStandForPrograms)
{
    TestEngine t;
    const QString table = QStringLiteral("program_aliases");
    // With the alias table, メモ帳 turns into some other, non-empty text. The next checks show the
    // substitution also works inside a join, so メモ帳＆「 a.txt」 gives that text followed by " a.txt",
    // but not inside 「」.
    const QString editor = evaluateWithNames(t.engine, table, QStringLiteral("メモ帳"));
    EXPECT_FALSE(editor.isEmpty());
    EXPECT_NE(editor, QStringLiteral("メモ帳"));
    EXPECT_EQ(evaluateWithNames(t.engine, table, QStringLiteral("メモ帳＆「 a.txt」")),
              editor + QStringLiteral(" a.txt"));
    EXPECT_EQ(evaluateWithNames(t.engine, table, QStringLiteral("「メモ帳」")),
              QStringLiteral("メモ帳"));
}

TEST(StartAndWait, ReturnsOnlyAfterTheProgramEnded)
{
    QTemporaryDir dir;
    // The folder name holds a space, so the quoted paths in the cp line must survive
    // splitCommandLine as single words.
    QDir(dir.path()).mkpath(QStringLiteral("with space"));
    const QString source = dir.filePath(QStringLiteral("with space/source.txt"));
    const QString copy = dir.filePath(QStringLiteral("with space/copy.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("contents");
    file.close();

    PowerEngine t;
    // The copy exists once the wait is over; the sleep before it makes a
    // missing wait show.
    const QStringList shown = t.run(
        QStringLiteral("「/bin/sleep 0.3」を起動して待\r\nそれを表示\r\n"
                       "「/bin/cp \"%1\" \"%2\"」を起動して待")
            .arg(source, copy));
    // Only それを表示 shows a box; neither wait shows anything.
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    const qint64 sleeper = shown[0].toLongLong();
    ASSERT_GT(sleeper, 0);
    EXPECT_FALSE(programRunning(sleeper));
    // kill with signal 0 only probes. It fails once no process with that id remains, while an
    // ended but unreaped child would still accept it, so -1 shows the wait also reaped sleep.
    EXPECT_EQ(::kill(pid_t(sleeper), 0), -1);
    EXPECT_TRUE(QFile::exists(copy));
}

TEST(StartAndWait, AStopDuringTheWaitLeavesTheProgramRunning)
{
    // QCoreApplication keeps a reference to argc and pointers into argv, so both are locals that
    // outlive app. The timer below can only fire while the wait processes events, which needs this
    // application object.
    int argc = 1;
    char name[] = "system_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    PowerEngine t;
    // Stands for an event procedure that ends the run while the script
    // waits (once the program has started and それ holds its id).
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&t] {
        if (!t.engine.lastResult.isEmpty())
            t.engine.stopRequested = true;
    });
    // Interval 0, so the callback runs on every pass of the event loop while the script waits.
    stopper.start(0);
    t.run(QStringLiteral("「/bin/sleep 30」を起動して待"));
    // The stop ended the run while sleep 30 kept going. The test therefore checks that it still
    // runs, kills it itself and waits for its end, leaving no process behind.
    const qint64 pid = t.engine.lastResult.text().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(programRunning(pid));
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(endsSoon(pid));
}

TEST(StartAndWait, AProgramThatCannotBeFoundIsReportedOnce)
{
    PowerEngine t;
    // Start-and-wait on an unknown name gives a single not-found box, and the script goes on to
    // show 次.
    const QStringList shown = t.run(QStringLiteral("「no-such-program-here」を起動して待\r\n「次」を表示"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("no-such-program-hereが見つかりません。")));
    EXPECT_EQ(shown[1], QStringLiteral("次"));
}

TEST(PowerCommands, AreRecordedOnlyForTheBareWordWindows)
{
    // Only the unquoted word ウィンドウズ records a request, and the commands are also read in hiragana.
    // 「ウィンドウズ」 is plain text and パソコン is another word, so both record nothing. Two lines record
    // both requests, in order.
    const struct {
        const char *line;
        std::vector<PowerOperation> recorded;
    } cases[] = {
        {"ウィンドウズを再起動", {PowerOperation::Reboot}},
        {"ウィンドウズをさいきどう", {PowerOperation::Reboot}},
        {"ウィンドウズをスタンバイ", {PowerOperation::Standby}},
        {"ウィンドウズを強制終了", {PowerOperation::ForcedLogOff}},
        {"ウィンドウズをきょうせいしゅうりょう", {PowerOperation::ForcedLogOff}},
        {"ウィンドウズをログオフ", {PowerOperation::LogOff}},
        {"「ウィンドウズ」を再起動", {}},
        {"パソコンを再起動", {}},
        {"ウィンドウズをスタンバイ\r\nウィンドウズを再起動",
         {PowerOperation::Standby, PowerOperation::Reboot}},
    };
    for (const auto &c : cases) {
        PowerEngine t;
        const QStringList shown =
            t.run(QString::fromUtf8(c.line) + QStringLiteral("\r\n「続く」を表示"));
        EXPECT_EQ(t.recorder.requests(), c.recorded) << c.line;
        // 続く being the only box shows that no power command reported anything and that the script
        // went on after it.
        EXPECT_EQ(shown, QStringList{QStringLiteral("続く")}) << c.line;
    }
}

TEST(PowerCommands, AskTheProtectionInTheirOwnOrder)
{
    PrivateHome home;
    // Only the System protection is switched on, and makeProtectionKey turns the flags into the
    // key stored as an app setting. PrivateHome keeps that setting away from every other test.
    std::array<bool, 5> on{};
    on[protect::System] = true;
    ASSERT_TRUE(writeAppSetting(QStringLiteral("Lumora"), QStringLiteral("Secure"),
                                QStringLiteral("Key"), makeProtectionKey(on)));
    const struct {
        const char *line;
        bool blocked;  // message 99 shown
    } cases[] = {
        {"ウィンドウズを再起動", true},
        {"ウィンドウズを強制終了", true},
        {"「/bin/true」を起動", true},
        {"「/bin/true」を起動して待", true},
        // The argument is looked at first, except by 強制終了.
        {"パソコンを再起動", false},
        {"パソコンをログオフ", false},
        {"パソコンを強制終了", true},
    };
    for (const auto &c : cases) {
        PowerEngine t;
        // lastResult is cleared first and must stay empty, so a blocked 起動 leaves no process id in
        // それ.
        t.engine.lastResult.clear();
        const QStringList shown = t.run(QString::fromUtf8(c.line));
        EXPECT_TRUE(t.recorder.requests().empty()) << c.line;
        EXPECT_TRUE(t.engine.lastResult.isEmpty()) << c.line;
        // A blocked line shows exactly one box carrying error 99. The パソコン lines for 再起動 and ログオフ
        // are turned away on their argument before protection is asked, and show nothing. 強制終了
        // asks protection first, so it is blocked even with that argument.
        if (c.blocked) {
            ASSERT_EQ(shown.size(), 1) << c.line;
            EXPECT_TRUE(shown[0].contains(QStringLiteral("エラー番号99"))) << c.line;
        } else {
            EXPECT_TRUE(shown.isEmpty()) << c.line;
        }
    }
}

TEST(PowerCommands, DeleteTheFilesExtractedFromThePackageFirst)
{
    // A packaged program: a real executable image with a package after it.
    QTemporaryDir dir;
    QFile image(QStringLiteral("/bin/true"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QString exe = dir.filePath(QStringLiteral("packaged"));
    QFile packaged(exe);
    ASSERT_TRUE(packaged.open(QIODevice::WriteOnly));
    // The executable image is followed directly by the package header, which holds a one-line
    // script, and by one record named data.txt whose contents are attached.
    packaged.write(image.readAll() + encodePackageHeader(QStringLiteral("「a」を表示"))
                   + packageRecord(QStringLiteral("data.txt"), "attached"));
    packaged.close();
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));

    RecordingUser user;
    PackageExtraction &package = runningPackage();
    // runningPackage() hands back one shared extraction; reading it extracts data.txt into the tmp
    // folder made above.
    ASSERT_TRUE(package.read(exe, user, dir.filePath(QStringLiteral("tmp"))));
    // folder() is joined to the name with no separator added in between.
    const QString extracted = package.folder() + QStringLiteral("data.txt");
    ASSERT_TRUE(QFile::exists(extracted));

    PowerEngine t;
    // A command turned away on its argument deletes nothing, as the next check confirms.
    t.run(QStringLiteral("パソコンを再起動"));
    EXPECT_TRUE(QFile::exists(extracted));  // nothing was asked for
    t.run(QStringLiteral("ウィンドウズを再起動"));
    // The reboot request deletes the extracted files, and the recorder then holds that single
    // Reboot.
    EXPECT_FALSE(QFile::exists(extracted));
    EXPECT_EQ(t.recorder.requests(), std::vector<PowerOperation>{PowerOperation::Reboot});
    package.removeFolder();
}

TEST(PowerSeam, ExitFlagsChooseTheOperation)
{
    using namespace exitflag;
    // As tested: Force alone is a forced log-off, Reboot wins over Force, ShutDown gives PowerOff
    // with or without the PowerOff flag, and Force with ForceIfHung and Reboot gives Standby.
    // requestByExitFlags must record the same operation that powerOperationForExitFlags returns.
    const struct {
        int flags;
        PowerOperation operation;
    } cases[] = {
        {LogOff, PowerOperation::LogOff},
        {Force, PowerOperation::ForcedLogOff},
        {Reboot, PowerOperation::Reboot},
        {Reboot | Force, PowerOperation::Reboot},
        {ShutDown, PowerOperation::PowerOff},
        {ShutDown | PowerOff, PowerOperation::PowerOff},
        {Force | ForceIfHung | Reboot, PowerOperation::Standby},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(powerOperationForExitFlags(c.flags), c.operation) << c.flags;
        PowerRecorder recorder;
        recorder.requestByExitFlags(c.flags);
        EXPECT_EQ(recorder.requests(), std::vector<PowerOperation>{c.operation}) << c.flags;
    }
}

TEST(PowerSeam, TheRecorderIsTheDefaultUnlessTheEnvironmentAllowsMore)
{
    const struct {
        const char *value;  // nullptr: not set
        bool recorder;
    } cases[] = {{nullptr, true}, {"0", true}, {"yes", true}, {"1", false}};
    // Only the exact value 1 selects LogindPower, while unset, 0 and yes keep the recorder. The
    // Engine is built inside the loop, after EnvironmentValue has set the variable. Each case is
    // therefore read at construction, and the variable is restored when the row's scope ends.
    for (const auto &c : cases) {
        EnvironmentValue allow("LUMORA_ALLOW_SYSTEM_EXIT", c.value);
        RecordingUser user;
        Engine engine(user, registerFamilies);
        ASSERT_NE(engine.power, nullptr);
        EXPECT_EQ(dynamic_cast<PowerRecorder *>(engine.power) != nullptr, c.recorder)
            << (c.value ? c.value : "(unset)");
        EXPECT_EQ(dynamic_cast<LogindPower *>(engine.power) != nullptr, !c.recorder);
    }
}
