// Whole scripts run by the engine: loading, dispatch, control structures,
// procedures, expressions and variables together. Only commands without
// outside effects are there (no files, programs, registry, channels, foreign
// calls, sleeps or waits) and only the pure functions; each run is stopped
// after a fifth of a second, so that a script that never ends is found as a
// hang (libFuzzer's -timeout) only when stopping does not work.
#include "fuzz_support.h"

#include "engine/script_text.h"

#include <QTimer>

using namespace orvel;

namespace {

// The commands a fuzzed script may run, with their kana forms.
bool isHarmlessCommand(const QString &name)
{
    static const QStringList names = {
        u"抜ける"_qs, u"ぬける"_qs, u"表示"_qs, u"ひょうじ"_qs, u"繰り返"_qs, u"くりかえ"_qs,
        u"変え"_qs, u"かえ"_qs, u"飛べ"_qs, u"飛"_qs, u"とべ"_qs, u"とび"_qs, u"計算"_qs,
        u"けいさん"_qs, u"足せ"_qs, u"たせ"_qs, u"引け"_qs, u"ひけ"_qs, u"命令"_qs, u"めいれい"_qs,
        u"日本語処理"_qs, u"にほんごしょり"_qs, u"並び替え"_qs, u"パターン検索"_qs,
        u"パターンマッチ"_qs, u"パターンサブマッチ"_qs, u"検索"_qs, u"置き換え"_qs, u"置換"_qs,
        u"交換"_qs, u"入れ"_qs, u"いれ"_qs, u"分岐"_qs, u"ついて"_qs, u"ついておわり"_qs,
        u"ついて終わり"_qs, u"戻"_qs, u"辞書初期化"_qs};
    return names.contains(name);
}

Engine &scriptEngine()
{
    static fuzzing::SilentUser user;
    static Engine *engine = [] {
        fuzzing::ensureApplication();
        auto *e = new Engine(user, registerFamilies);
        CommandTable harmless;
        for (const CommandEntry &entry : e->commands.inOrder()) {
            if (isHarmlessCommand(entry.name))
                harmless.add(entry.name, entry);
        }
        e->commands = std::move(harmless);
        e->settings = SettingTable();
        fuzzing::keepPureFunctions(e->functions);
        return e;
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Engine &engine = scriptEngine();
    const QString program =
        decodeTextBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    static QTimer deadline;
    static const bool connected = [] {
        deadline.setSingleShot(true);
        return bool(QObject::connect(&deadline, &QTimer::timeout, [] { scriptEngine().doStop(); }));
    }();
    (void)connected;
    deadline.start(200);
    engine.run(program, 0, QString(), false);
    deadline.stop();
    return 0;
}
