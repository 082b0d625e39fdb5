// Reading lumora's command line.
#include "command_line.h"

#include "engine/keyed_table.h"

namespace orvel {

// Returned both for -h/--help and, after the error line, for a Usage result; the button numbers
// listed under --answer are the values readAnswers accepts and the console and desktop boxes
// return.
QString usageText()
{
    return QStringLiteral(
        "使い方: lumora [--console] [--answer 一覧] ファイル.kiv [引数...]\n"
        "        lumora /run ファイル.kiv\n"
        "        lumora -e 文章\n"
        "        lumora --pack ファイル.kiv -o プログラム [ファイル...]\n"
        "        lumora --version | -h | --help\n"
        "\n"
        "  --console      端末で実行します（画面がないときは自動）\n"
        "                 [run in the terminal; automatic without a display]\n"
        "  --answer 一覧  メッセージボックスに順に答えるボタンの番号をカンマ区切りで\n"
        "                 並べます（1 OK, 2 キャンセル, 6 はい, 7 いいえ）\n"
        "                 [buttons that answer message boxes in turn]\n"
        "  -e 文章        文章をプログラムとして実行します [run TEXT as the program]\n"
        "  --pack         ファイル.kiv を実行するプログラムを作り、ファイルを添付します\n"
        "                 [make PROGRAM, a copy of lumora that runs FILE.kiv]\n"
        "  -h, --help     この説明を表示します [show this help]\n"
        "\n"
        "  パッケージされたプログラムも --console と --answer を先頭に受け付けます。\n"
        "  [a packaged program takes --console and --answer first as well]\n");
}

// Appends each comma-separated item as an integer. Items are trimmed, so "1, 6" works, and empty
// items are skipped, so "" adds nothing and succeeds. Any integer is accepted, not only the listed
// button numbers. A non-number such as "OK" makes it false, but numbers pushed before it stay in
// `answers`.
static bool readAnswers(const QString &list, std::deque<int> &answers)
{
    for (const QString &item : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int button = item.trimmed().toInt(&ok);
        if (!ok)
            return false;
        answers.push_back(button);
    }
    return true;
}

// Reads a switch that shapes the run (--console, --answer LIST) at
// args[i], moving i past its value; false when args[i] is none. A wrong
// list makes `inv` a Usage.
static bool readRunSwitch(const QStringList &args, qsizetype &i, Invocation &inv)
{
    if (args[i] == u"--console") {
        inv.console = true;
        return true;
    }
    if (args[i] != u"--answer")
        return false;
    // On a missing or bad list it still returns true, so the caller's loop sees the switch as read
    // and must check for Usage before touching args[i] again.
    if (++i >= args.size() || !readAnswers(args[i], inv.answers)) {
        inv.action = Invocation::Action::Usage;
        inv.error = QStringLiteral("--answer にはボタンの番号をカンマ区切りで指定してください。"
                                   " [--answer needs a comma-separated list of button numbers]");
    }
    return true;
}

Invocation parsePackagedCommandLine(const QStringList &args)
{
    Invocation inv;
    inv.action = Invocation::Action::RunFile;
    qsizetype i = 0;
    // readRunSwitch moves i onto a switch's value, so ++i lands on the next argument. Example:
    // ["--answer","6,7","--console","x","--console"] gives answers 6,7, console true and
    // scriptArgs ["x","--console"]. The second --console belongs to the program.
    for (; i < args.size() && readRunSwitch(args, i, inv); ++i) {
        if (inv.action == Invocation::Action::Usage)
            return inv;
    }
    inv.scriptArgs = args.mid(i);
    return inv;
}

Invocation parseCommandLine(const QStringList &args)
{
    Invocation inv;
    // Captures `inv` by reference and returns a copy of it, so `return usage(...)` both marks the
    // error and ends the parse.
    auto usage = [&](const QString &why) {
        inv.action = Invocation::Action::Usage;
        inv.error = why;
        return inv;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (readRunSwitch(args, i, inv)) {
            if (inv.action == Invocation::Action::Usage)
                return inv;
        } else if (arg == u"--version") {
            inv.action = Invocation::Action::Version;
            return inv;
        } else if (arg == u"--help" || arg == u"-h") {
            inv.action = Invocation::Action::Help;
            return inv;
        } else if (arg == u"-e") {
            if (++i >= args.size())
                return usage(QStringLiteral("-e には実行する文章を指定してください。 [-e needs a program text]"));
            inv.action = Invocation::Action::RunText;
            inv.script = args[i];
            inv.scriptArgs = args.mid(i + 1);
            return inv;
        } else if (arg == u"--pack") {
            if (++i >= args.size())
                return usage(QStringLiteral("--pack にはプログラムファイルを指定してください。 [--pack needs a script file]"));
            inv.action = Invocation::Action::Pack;
            inv.script = args[i];
            for (++i; i < args.size(); ++i) {
                if (args[i] != u"-o") {
                    inv.scriptArgs << args[i];
                } else if (++i < args.size() && inv.output.isEmpty()) {
                    inv.output = args[i];
                } else {
                    return usage(QStringLiteral("-o には作るプログラムの名前を一つ指定してください。 [-o needs one program name]"));
                }
            }
            if (inv.output.isEmpty())
                return usage(QStringLiteral("--pack には -o プログラム が必要です。 [--pack needs -o PROGRAM]"));
            return inv;
        } else if (isRunSwitch(arg)) {
            // "/run FILE" as one argument, or "/run" followed by the file.
            QString file = arg.mid(5);
            if (arg.size() == 4) {
                if (++i >= args.size())
                    return usage(QStringLiteral("/run にはファイル名を指定してください。 [/run needs a file name]"));
                file = args[i];
            }
            inv.action = Invocation::Action::RunFile;
            inv.script = file;
            inv.scriptArgs = args.mid(i + 1);
            return inv;
        } else if (arg.startsWith(u"--")) {
            return usage(QStringLiteral("知らないオプションです: %1 [unknown option]").arg(arg));
        } else {
            inv.action = Invocation::Action::RunFile;
            inv.script = arg;
            inv.scriptArgs = args.mid(i + 1);
            return inv;
        }
    }
    // Reached only for an empty command line or one of run switches alone; the action stays
    // Invocation's default, AskForFile.
    return inv;
}

bool isRunSwitch(QStringView arg)
{
    // The size check ensures left(5) really holds five characters, so "/run" alone matches only
    // the first test.
    return equalsCaseless(arg, u"/run") || (arg.size() > 4 && equalsCaseless(arg.left(5), u"/run "));
}

QString joinArguments(const QStringList &args)
{
    QStringList quoted;
    for (const QString &arg : args)
        quoted << (arg.contains(u' ') || arg.contains(QChar(0x3000)) ? u'"' + arg + u'"' : arg);
    return quoted.join(u' ');
}

}  // namespace orvel
