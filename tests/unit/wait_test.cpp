// Waiting (待て, 待機, 休憩) on a clock that only moves when the waits let
// events run, messages between programs (the channel store and the
// commands), ending (終了, 閉じない), and running further program text
// (実行, 日本語処理, 報告).
#include "test_support.h"

#include "engine/date_serial.h"
#include "engine/end_commands.h"
#include "engine/power_seam.h"
#include "engine/program_channels.h"
#include "engine/protected_script.h"
#include "engine/wait_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

// A pause that lets no real time pass: it moves the clock by the time
// asked and calls `onPause` in place of the events that would come.
struct SteppingPause : Pause {
    // Clock that letEventsRun moves forward; FakeTime installs it as the wall clock, so every
    // clock read in a test sees only the time the waits asked for.
    FixedClock clock;
    // Each pause asked for, in order, so tests can check both how many pauses there were and how
    // long each was.
    std::vector<int> pauses;
    std::function<void()> onPause;
    // The pause is recorded and the clock moved before onPause runs, so a hook already sees this
    // step counted in pauses.size() and in bootMilliseconds.
    void letEventsRun(int milliseconds) override
    {
        pauses.push_back(milliseconds);
        clock.bootMilliseconds += milliseconds;
        if (onPause)
            onPause();
    }
};

// Installs the stepping pause and its clock for its own lifetime. Declaring it before TestEngine,
// as the tests do, means the engine is destroyed while the fake clock and pause are still
// installed.
struct FakeTime {
    SteppingPause pause;
    FakeTime()
    {
        // The tests in this file compare differences from this start, never the value itself.
        pause.clock.bootMilliseconds = 1000000;
        setWallClock(&pause.clock);
        setPause(&pause);
    }
    ~FakeTime()
    {
        // Both are cleared on destruction so the next test does not see this test's fake time.
        setWallClock(nullptr);
        setPause(nullptr);
    }
};

// A private runtime folder for the channel store.
struct PrivateRuntime {
    // The temporary folder is removed along with the object.
    QTemporaryDir dir;
    // Must be declared after dir, because its initializer reads dir.path(); members are built in
    // declaration order.
    EnvironmentValue runtime{"XDG_RUNTIME_DIR", dir.path().toUtf8().constData()};
    // The path where channelStoreFolder() is expected to place the store under this runtime
    // folder.
    QString store() const { return dir.path() + QStringLiteral("/lumora-channels"); }
};

// A failed open records a test failure but does not stop the function; the path is returned either
// way, so calls can be nested.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// lstat reports a symbolic link's own mode rather than its target's. The mask 07777 keeps the
// permission, setuid, setgid and sticky bits, so a private folder reads as 0700. A missing path
// gives -1.
int fileMode(const QString &path)
{
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

}  // namespace

// --- 待て, 待機, 休憩 -------------------------------------------------------------------

TEST(WaitSeconds, LetsEventsRunUntilTheTimeHasPassed)
{
    // Each program and the clock advance it should cause. A number written as a string also
    // counts, and zero or negative seconds advance nothing.
    const struct {
        const char *program;
        qint64 milliseconds;
    } cases[] = {
        {"0.5を待て", 500},
        {"2を待て", 2000},
        {"「1.25」を待て", 1250},
        {"0を待て", 0},
        {"-3を待て", 0},
    };
    // Each case gets a fresh fake time and engine, so pauses and the clock start empty for it.
    for (const auto &c : cases) {
        FakeTime time;
        TestEngine t;
        const qint64 start = time.pause.clock.bootMilliseconds;
        EXPECT_TRUE(t.run(QString::fromUtf8(c.program)).isEmpty()) << c.program;
        // The total advance is exact: for 0.5を待て the steps add up to 500 ms.
        EXPECT_EQ(time.pause.clock.bootMilliseconds - start, c.milliseconds) << c.program;
        // Every step is between 1 and 10 ms, so 2を待て takes at least 200 steps, and the 0 and -3
        // cases make no pause at all.
        for (int step : time.pause.pauses)
            EXPECT_TRUE(step > 0 && step <= 10) << c.program << " paused " << step << " ms";
    }
}

TEST(WaitSeconds, AnEventThatEndsTheRunEndsTheWait)
{
    FakeTime time;
    TestEngine t;
    bool fired = false;
    // Runs 止める only on the first pause. That procedure shows 止めた and ends the run, so the 10 s
    // wait stops after one step and 「後」 is never shown.
    time.pause.onPause = [&] {
        if (!fired)
            runEventProcedure(t.engine, QStringLiteral("止める"));
        fired = true;
    };
    const QStringList shown = t.run(QStringLiteral("10を待て\r\n「後」を表示\r\n"
                                                   "手順は　止める\r\n「止めた」を表示\r\n終了\r\n終わり"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("止めた")});
    EXPECT_EQ(time.pause.pauses.size(), 1u);
}

TEST(WaitSeconds, WithoutANumberOfSecondsReportsAndDoesNotWait)
{
    FakeTime time;
    TestEngine t;
    // 3秒待て has no bare number before を, so the command reports an error instead of waiting.
    t.run(QStringLiteral("3秒待て\r\n「後」を表示"));
    // The error box and the later 「後」 both land in user.boxes, which shows the run went on after
    // the error.
    ASSERT_EQ(t.user.boxes.size(), 2u);
    EXPECT_TRUE(t.user.boxes[0].isError);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(QStringLiteral("命令に必要な数値が正しく入力されていません。")));
    EXPECT_TRUE(t.user.boxes[0].text.contains(QStringLiteral("エラー番号36")));
    // Masking with 0x70 keeps only the icon part of the box style.
    EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconInformation);
    EXPECT_EQ(t.user.boxes[1].text, QStringLiteral("後"));
    EXPECT_TRUE(time.pause.pauses.empty());
}

// 待機 goes on until the run is stopped; messages that arrive meanwhile run
// the receiving procedure.
TEST(WaitForEvents, RunsTheReceivingProcedureUntilTheRunIsStopped)
{
    // Declared first so every endpoint below uses a channel store inside this test's temporary
    // runtime folder.
    PrivateRuntime runtime;
    FakeTime time;
    TestEngine t;
    ChannelEndpoint other;
    ASSERT_TRUE(other.join(QStringLiteral("テスト")));
    // The other program sends on the 3rd and 7th pause. The receiving procedure ends the run when
    // it sees 終わり.
    time.pause.onPause = [&] {
        const size_t n = time.pause.pauses.size();
        if (n == 3)
            other.send(QStringLiteral("一"));
        if (n == 7)
            other.send(QStringLiteral("終わり"));
        if (n > 200)
            t.engine.stopRequested = true;  // a safety net only
    };
    const QStringList shown = t.run(QStringLiteral(
        "「通信」を受信に「テスト」で開始\r\n待機\r\n「出ない」を表示\r\n"
        "手順は　受信\r\nプログラム間メッセージを表示\r\n"
        "もし プログラム間メッセージ＝「終わり」なら 終了\r\n終わり"));
    // 「出ない」 never appears, because 待機 returns only once the run has been stopped.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("一"), QStringLiteral("終わり")}));
    // The run ended at about the seventh pause, long before the safety net at 200.
    EXPECT_LT(time.pause.pauses.size(), 20u);
    // The sender receives its own messages as well.
    EXPECT_EQ(other.receive(), (QStringList{QStringLiteral("一"), QStringLiteral("終わり")}));
}

TEST(TakeBreak, TakesTheMessagesThatHaveArrivedOnce)
{
    PrivateRuntime runtime;
    TestEngine t;
    ChannelEndpoint other;
    ASSERT_TRUE(other.join(QStringLiteral("休み")));
    // The receiving procedure sends an answer the other program sees.
    const QString program = QStringLiteral(
        "「通信」を受信に「休み」で開始\r\n"
        "休憩\r\n「間」を表示\r\n休憩\r\n"
        "手順は　受信\r\n「受け取った［プログラム間メッセージ］」を表示\r\n「はい」を送信\r\n終わり");
    // Sent before the run starts, so the message is already waiting when the first 休憩 runs.
    other.send(QStringLiteral("やあ"));
    const QStringList shown = t.run(program);
    // The first 休憩 takes やあ, the second the program's own はい.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("受け取ったやあ"), QStringLiteral("間"),
                                  QStringLiteral("受け取ったはい")}));
    // はい appears twice because the program answers both やあ and its own はい, which the second 休憩
    // takes. The answer sent from that second round is never taken.
    EXPECT_EQ(other.receive(), (QStringList{QStringLiteral("やあ"), QStringLiteral("はい"),
                                            QStringLiteral("はい")}));
}

// --- the channel store -----------------------------------------------------------------

TEST(ChannelStore, IsAPrivateFolderOfTheUser)
{
    PrivateRuntime runtime;
    // The first call creates the store folder with mode 0700.
    ASSERT_EQ(channelStoreFolder(), runtime.store());
    EXPECT_EQ(fileMode(runtime.store()), 0700);
    // Loosened afterwards, it is made private again.
    ASSERT_EQ(chmod(QFile::encodeName(runtime.store()).constData(), 0755), 0);
    // Calling the function again sets the folder mode back to 0700.
    EXPECT_EQ(channelStoreFolder(), runtime.store());
    EXPECT_EQ(fileMode(runtime.store()), 0700);
}

TEST(ChannelStore, IsRefusedWhenItOrTheRuntimeFolderIsNotPrivate)
{
    {
        PrivateRuntime runtime;
        QTemporaryDir elsewhere;
        // The store path is made a symbolic link to another folder. The link is refused, and join
        // and send write nothing into the link's target.
        ASSERT_TRUE(QFile::link(elsewhere.path(), runtime.store()));
        EXPECT_EQ(channelStoreFolder(), std::nullopt);
        ChannelEndpoint endpoint;
        EXPECT_FALSE(endpoint.join(QStringLiteral("テスト")));
        EXPECT_FALSE(endpoint.send(QStringLiteral("x")));
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    }
    {
        PrivateRuntime runtime;
        // A runtime folder open to every user is refused before any store is created inside it.
        ASSERT_EQ(chmod(QFile::encodeName(runtime.dir.path()).constData(), 0777), 0);
        EXPECT_EQ(channelStoreFolder(), std::nullopt) << "a runtime folder open to others";
        EXPECT_FALSE(QFileInfo::exists(runtime.store()));
    }
    {
        // With XDG_RUNTIME_DIR unset there is no place for the store at all.
        EnvironmentValue noRuntime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(channelStoreFolder(), std::nullopt);
    }
}

TEST(ChannelStore, AChannelNameBecomesOneFolderInsideTheStore)
{
    // Each name becomes the lowercase hex of its UTF-8 bytes. For example, "a/b" becomes 61 2f 62,
    // so slashes and dots cannot lead out of the store. An empty name becomes "-".
    const struct {
        const char *name;
        const char *folder;
    } cases[] = {
        {"テスト", "e38386e382b9e38388"},
        {"../up", "2e2e2f7570"},
        {"a/b", "612f62"},
        {"", "-"},
    };
    PrivateRuntime runtime;
    for (const auto &c : cases) {
        EXPECT_EQ(encodedChannelName(QString::fromUtf8(c.name)), QString::fromLatin1(c.folder)) << c.name;
        ChannelEndpoint endpoint;
        ASSERT_TRUE(endpoint.join(QString::fromUtf8(c.name))) << c.name;
        EXPECT_EQ(endpoint.folder(), runtime.store() + u'/' + QString::fromLatin1(c.folder));
        // Each channel folder is private, just like the store.
        EXPECT_EQ(fileMode(endpoint.folder()), 0700) << c.name;
    }
}

TEST(ChannelEndpoint, EveryMemberReceivesEveryMessageInOrderItsOwnIncluded)
{
    PrivateRuntime runtime;
    // a and b share one channel; elsewhere is on another channel and must see none of their
    // messages.
    ChannelEndpoint a, b, elsewhere;
    ASSERT_TRUE(a.join(QStringLiteral("部屋")));
    ASSERT_TRUE(b.join(QStringLiteral("部屋")));
    ASSERT_TRUE(elsewhere.join(QStringLiteral("別の部屋")));
    EXPECT_TRUE(a.send(QStringLiteral("一")));
    // Line breaks inside a message survive the round trip.
    EXPECT_TRUE(a.send(QStringLiteral("二\r\n行")));
    EXPECT_TRUE(b.send(QStringLiteral("三")));
    const QStringList all{QStringLiteral("一"), QStringLiteral("二\r\n行"), QStringLiteral("三")};
    EXPECT_EQ(a.receive(), all);
    EXPECT_EQ(b.receive(), all);
    // Each message is delivered only once to each endpoint.
    EXPECT_TRUE(a.receive().isEmpty());
    EXPECT_TRUE(elsewhere.receive().isEmpty());
}

TEST(ChannelEndpoint, AProgramThatJoinsSeesTheNewestMessageOnce)
{
    PrivateRuntime runtime;
    ChannelEndpoint sender, late;
    ASSERT_TRUE(sender.join(QStringLiteral("部屋")));
    sender.send(QStringLiteral("古い"));
    sender.send(QStringLiteral("新しい"));
    ASSERT_TRUE(late.join(QStringLiteral("部屋")));
    // Of the two messages sent before joining, only the newest reaches the late program, and only
    // once.
    EXPECT_EQ(late.receive(), QStringList{QStringLiteral("新しい")});
    EXPECT_TRUE(late.receive().isEmpty());
    sender.send(QStringLiteral("次"));
    EXPECT_EQ(late.receive(), QStringList{QStringLiteral("次")});
}

TEST(ChannelEndpoint, ReadsOnlyWholeMessagesAndKeepsTheNewestOnes)
{
    PrivateRuntime runtime;
    ChannelEndpoint a, b;
    ASSERT_TRUE(a.join(QStringLiteral("部屋")));
    ASSERT_TRUE(b.join(QStringLiteral("部屋")));
    // A message still being written, and files that are no messages.
    writeFile(a.folder() + QStringLiteral("/.tmp-1-1"), "半分");
    writeFile(a.folder() + QStringLiteral("/5.msg"), "名前が違う");
    writeFile(a.folder() + QStringLiteral("/note.txt"), "x");
    EXPECT_TRUE(b.receive().isEmpty());

    // Sending more than KeptMessages makes the channel drop the oldest messages.
    const int sent = ChannelEndpoint::KeptMessages + 5;
    for (int i = 1; i <= sent; ++i)
        ASSERT_TRUE(a.send(QString::number(i)));
    const QStringList kept = QDir(a.folder()).entryList({QStringLiteral("*.msg")}, QDir::Files);
    // The +1 is the foreign 5.msg, which trimming leaves alone.
    EXPECT_EQ(kept.size(), ChannelEndpoint::KeptMessages + 1);  // 5.msg is not one of them
    const QStringList received = b.receive();
    ASSERT_EQ(received.size(), ChannelEndpoint::KeptMessages);
    // Whatever KeptMessages is, the first kept message is sent - KeptMessages + 1, which works out
    // to 6.
    EXPECT_EQ(received.first(), QString::number(sent - ChannelEndpoint::KeptMessages + 1));
    EXPECT_EQ(received.last(), QString::number(sent));
}

TEST(ChannelEndpoint, TheLastProgramToLeaveRemovesTheChannel)
{
    PrivateRuntime runtime;
    ChannelEndpoint a, b;
    ASSERT_TRUE(a.join(QStringLiteral("部屋")));
    ASSERT_TRUE(b.join(QStringLiteral("部屋")));
    const QString folder = a.folder();
    // A member file left by a program that has died keeps nothing alive.
    writeFile(folder + QStringLiteral("/2147483000-1.member"), {});
    a.send(QStringLiteral("さようなら"));
    // The folder remains after a leaves because b is still a member; the stale member file is not
    // counted.
    a.leave();
    EXPECT_FALSE(a.joined());
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_EQ(b.receive(), QStringList{QStringLiteral("さようなら")});
    b.leave();
    // Once b, the last live member, leaves, the channel folder goes but the store stays.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(runtime.store()));
    // A program can start the channel again.
    ASSERT_TRUE(a.join(QStringLiteral("部屋")));
    EXPECT_TRUE(a.send(QStringLiteral("また")));
    EXPECT_EQ(a.receive(), QStringList{QStringLiteral("また")});
}

TEST(ProgramChannel, OnlyTheWordTsuushinStartsItAndTheRunEndLeavesIt)
{
    PrivateRuntime runtime;
    TestEngine t;
    // With 通話 instead of 通信, the two lines give one warning box in all.
    t.run(QStringLiteral("「通話」を受信に「部屋」で開始\r\n「一」を送信"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(QStringLiteral("Orvelプログラム間通信が有効ではありません。")));
    EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconWarning);

    ChannelEndpoint watcher;
    ASSERT_TRUE(watcher.join(QStringLiteral("部屋")));
    // The word may come from a variable. user.boxes starts empty for this run, so no warning
    // appears.
    t.run(QStringLiteral("種類＝「通信」\r\n種類を受信に「部屋」で開始\r\n「二」を送信"));
    EXPECT_TRUE(t.user.boxes.empty());
    EXPECT_EQ(watcher.receive(), QStringList{QStringLiteral("二")});
    // The run has ended: only the watcher is left on the channel.
    const QStringList members = QDir(watcher.folder()).entryList({QStringLiteral("*.member")}, QDir::Files);
    EXPECT_EQ(members.size(), 1);
    t.run(QStringLiteral("「三」を送信"));
    // The channel opened by the previous run is gone, so this send is warned about.
    EXPECT_EQ(t.user.boxes.size(), 1u) << "a new run starts without a channel";
}

// A runtime folder that others may change, one of another user, or none at
// all: 開始 and 送信 say why nothing can go through, and nothing is sent.
TEST(ProgramChannel, AStoreThatCannotBeUsedIsReported)
{
    const struct {
        const char *why;
        bool needsRoot;
    } cases[] = {
        {"may be changed by other users", false},
        {"belongs to another user", true},
        {"XDG_RUNTIME_DIR is not set", false},
    };
    for (const auto &c : cases) {
        // Giving the folder to another user needs root, so that case is skipped otherwise.
        if (c.needsRoot && geteuid() != 0)
            continue;
        PrivateRuntime runtime;
        const QByteArray folder = QFile::encodeName(runtime.dir.path());
        // When engaged, the value keeps XDG_RUNTIME_DIR unset for the rest of this iteration.
        std::optional<EnvironmentValue> unset;
        if (c.needsRoot)
            ASSERT_EQ(chown(folder.constData(), 4321, 4321), 0);
        else if (QByteArray(c.why).startsWith("XDG"))
            unset.emplace("XDG_RUNTIME_DIR", nullptr);
        else
            ASSERT_EQ(chmod(folder.constData(), 0777), 0);
        TestEngine t;
        t.run(QStringLiteral("「通信」を受信に「部屋」で開始\r\n「一」を送信"));
        // One box for 開始 and one for 送信, each naming the reason.
        ASSERT_EQ(t.user.boxes.size(), 2u) << c.why;
        for (const RecordedBox &box : t.user.boxes) {
            EXPECT_TRUE(box.text.startsWith(QStringLiteral("Orvelプログラム間通信の置き場所が使えません。")))
                << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(QString::fromLatin1(c.why))) << box.text.toStdString();
        }
        // No store folder is ever created in a runtime folder that cannot be used.
        EXPECT_FALSE(QFileInfo::exists(runtime.store())) << c.why;
    }
}

// --- 終了, 閉じない ---------------------------------------------------------------------

TEST(EndCommand, EndsTheRunTheSystemOrAnotherProgram)
{
    // With no DISPLAY set, there is no window to close, which the last check relies on.
    EnvironmentValue noDisplay("DISPLAY", nullptr);
    // 終了 and its hiragana spelling stop the run. ウィンドウズを終了 asks the power seam to power off, and
    // the run goes on. An unknown program gives error 999 as shown text, and the run continues.
    const struct {
        const char *program;
        QStringList shown;
        std::vector<PowerOperation> requests;
    } cases[] = {
        {"「前」を表示\r\n終了\r\n「後」を表示", {QStringLiteral("前")}, {}},
        {"しゅうりょう\r\n「後」を表示", {}, {}},
        {"ウィンドウズを終了\r\n「後」を表示", {QStringLiteral("後")}, {PowerOperation::PowerOff}},
        {"「メモ帳」を終了\r\n「後」を表示",
         {QStringLiteral("メモ帳というソフトは見つかりません。\r\n［t.kiv 1行目 エラー番号999］"),
          QStringLiteral("後")},
         {}},
    };
    for (const auto &c : cases) {
        TestEngine t;
        PowerRecorder recorder;
        // The recorder stands in for real power requests, so nothing is switched off.
        t.engine.power = &recorder;
        EXPECT_EQ(t.run(QString::fromUtf8(c.program)), c.shown) << c.program;
        EXPECT_EQ(recorder.requests(), c.requests) << c.program;
    }
    EXPECT_FALSE(closeWindowTitled(QStringLiteral("メモ帳")));
}

TEST(KeepOpen, HoldsUntilTheNextRun)
{
    TestEngine t;
    t.run(QStringLiteral("閉じない"));
    // The flag set by 閉じない is cleared as soon as the next run starts.
    EXPECT_TRUE(t.engine.closeSuppressed);
    t.run(QStringLiteral("「x」を表示"));
    EXPECT_FALSE(t.engine.closeSuppressed);
}

// --- 実行, 日本語処理, 報告 ----------------------------------------------------------------

TEST(RunScriptFile, FindsTheFileAsNamedWithKivAddedOrProtected)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain.kiv")), "「plainから」を表示\n");
    writeFile(dir.filePath(QStringLiteral("other.txt")), "「txtから」を表示\n");
    // The .kvx file holds protected text, which 実行 must turn back into program text.
    writeFile(dir.filePath(QStringLiteral("hidden.kvx")), protectScript(QStringLiteral("「kvxから」を表示\r\n")));
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plainから")},
        {QStringLiteral("plain.kiv"), QStringLiteral("plainから")},
        {QStringLiteral("other.txt"), QStringLiteral("txtから")},
        {QStringLiteral("hidden.kvx"), QStringLiteral("kvxから")},
    };
    for (const auto &c : cases) {
        TestEngine t;
        const QString path = dir.filePath(c.name);
        EXPECT_EQ(t.run(QStringLiteral("「%1」を実行").arg(path)), QStringList{c.shown}) << c.name.toStdString();
    }
    TestEngine t;
    // A name without an extension gets .kiv added, as the 「plain」 case shows; the error message
    // names none.kiv.
    const QStringList shown = t.run(QStringLiteral("「%1」を実行").arg(dir.filePath(QStringLiteral("none"))));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(dir.filePath(QStringLiteral("none.kiv")) + QStringLiteral("が見つかりません。")));
}

TEST(RunScriptFile, ItsProceduresKeepTheirOwnLinesAndTheCallersNamesWin)
{
    QTemporaryDir dir;
    // 終了 inside the file ends only the file, so 「出ない」 is skipped and the caller goes on.
    writeFile(dir.filePath(QStringLiteral("part.kiv")),
              "共有＝「設定済み」\n"
              "手順は　挨拶\n  「partの挨拶」を表示\n終わり\n"
              "手順は　名乗る\n  「partの名乗り」を表示\n終わり\n"
              "挨拶\n終了\n「出ない」を表示\n");
    TestEngine t;
    const QStringList shown = t.run(QStringLiteral(
        "「%1」を実行\r\n共有を表示\r\n名乗る\r\n挨拶\r\n"
        "手順は　挨拶\r\n「呼び出し元の挨拶」を表示\r\n終わり")
                                        .arg(dir.filePath(QStringLiteral("part"))));
    // The shared value and 名乗る stay usable after the file returns. The caller's own 挨拶 replaces
    // the file's 挨拶 for later calls.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("partの挨拶"), QStringLiteral("設定済み"),
                                  QStringLiteral("partの名乗り"), QStringLiteral("呼び出し元の挨拶")}));
}

TEST(RunScriptFile, RunsInsideAProcedureAndLeavesNoFilesBehindWithoutProcedures)
{
    QTemporaryDir dir;
    // Each run of this file adds one to the caller's 回数.
    writeFile(dir.filePath(QStringLiteral("count.kiv")), "回数＝回数＋1\n");
    TestEngine t;
    const QStringList shown = t.run(QStringLiteral(
        "回数＝0\r\n三回\r\n回数を表示\r\n"
        "手順は　三回\r\n"
        "「%1」を実行\r\n「%1」を実行\r\n「%1」を実行\r\n「手順の続き」を表示\r\n終わり")
                                        .arg(dir.filePath(QStringLiteral("count"))));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("手順の続き"), QStringLiteral("3")}));
    // No file is left behind after the three runs apart from the main program's own.
    EXPECT_EQ(t.engine.files.size(), 1u);
}

TEST(RunScriptFile, CancelInAnErrorBoxOfTheFileStopsTheWholeRun)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("bad.kiv")), "ほげほげ\n「fileの続き」を表示\n");
    TestEngine t;
    t.user.answers = {box::Cancel};
    const QStringList shown =
        t.run(QStringLiteral("「%1」を実行\r\n「後」を表示").arg(dir.filePath(QStringLiteral("bad"))));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("［bad.kiv 1行目 エラー番号1］")));
}

TEST(RunJapaneseText, RunsItsOwnLinesAndComesBack)
{
    TestEngine t;
    // The jump to 上 loops inside the executed text until n reaches 4. The caller's own 上 label
    // later is a separate place.
    const QStringList shown = t.run(QStringLiteral(
        "「「一」を表示」を日本語処理\r\n"
        "文＝「n＝0」＆改行＆「上：」＆改行＆「n＝n＋1」＆改行＆「もし n＜4なら 上へ飛べ」\r\n"
        "文を日本語処理\r\nnを表示\r\n"
        "上：\r\n「後」を表示"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("一"), QStringLiteral("4"), QStringLiteral("後")}));
    // The executed text leaves no extra file registered with the engine.
    EXPECT_EQ(t.engine.files.size(), 1u);
}

namespace {
// Records each note as a pair of kind and text, and answers false.
struct RecordingHost : HostEvents {
    std::vector<std::pair<QString, QString>> notes;
    bool hostNotify(const QString &text, const QString &kind) override
    {
        notes.emplace_back(kind, text);
        return false;
    }
};
}  // namespace

TEST(ReportToHost, ReachesOnlyADebuggingHost)
{
    // The same program runs once as a debugging run and once as a script file run.
    for (const RunMode mode : {RunMode::Debugging, RunMode::ScriptFile}) {
        TestEngine t;
        RecordingHost host;
        t.engine.host = &host;
        t.engine.runMode = mode;
        t.run(QStringLiteral("x＝「途中」\r\nxを報告"));
        if (mode == RunMode::Debugging) {
            ASSERT_EQ(host.notes.size(), 1u);
            // The kind is 報告 and the text is x's value.
            EXPECT_EQ(host.notes[0], std::make_pair(QStringLiteral("報告"), QStringLiteral("途中")));
        } else {
            // Outside a debugging run, 報告 reaches the host with nothing.
            EXPECT_TRUE(host.notes.empty());
        }
    }
}
