// 作れ: choosing by the kind text what is made.
#include "make_command.h"

#include "file_commands.h"
#include "registry_commands.h"
#include "engine/command_table.h"
#include "engine/engine.h"
#include "engine/text_search.h"

namespace orvel::commands {

// The three characters after "フォルダ" are compared, so "フォルダリスト…" goes on to the object runtime,
// while "フォルダ「C:\temp」" makes a folder from the rest of the kind text.
void make(LineRecord &line, Engine &engine)
{
    const QString folderWord = QStringLiteral("フォルダ");
    const QString kind = trimBlanks(line.objectText);
    if (kind.startsWith(folderWord) && kind.mid(folderWord.size(), 3) != u"リスト") {
        makeFolder(engine, kind.mid(folderWord.size()));
        return;
    }
    QString as = QStringLiteral("として"), of = QStringLiteral("の");
    // objectText is trimmed again after bindArguments has been handed the として and の slots, and
    // only then is the kind of the made thing read.
    bindArguments(line, {&as, &of});
    const QString made = trimBlanks(line.objectText);
    if (made.startsWith(QStringLiteral("ショートカット"))) {
        makeShortcut(line, engine, of);  // reports its own failure
        return;
    }
    if (made.startsWith(QStringLiteral("自己解凍書庫")))
        return;
    // Having no object runtime reports 103 just as a kind the runtime refuses does.
    if (!engine.objects || !engine.objects->makeObject(made, as))
        engine.reportError(103, box::IconError, made);
}

}  // namespace orvel::commands
