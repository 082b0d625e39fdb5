// Reading lumora's command line.
#include "command_line.h"

#include "engine/keyed_table.h"

namespace orvel {

QString usageText()
{
    return QStringLiteral(
        "使い方: lumora [--console] [--answer LIST] FILE.kiv [ARG...]\n"
        "        lumora /run FILE.kiv\n"
        "        lumora -e TEXT\n"
        "        lumora --pack FILE.kiv -o PROGRAM [FILE...]\n"
        "        lumora --version | --help\n"
        "\n"
        "  --console      run in the terminal (automatic without a display)\n"
        "  --answer LIST  buttons that answer message boxes in turn (1 OK, 2 キャンセル,\n"
        "                 6 はい, 7 いいえ), comma-separated\n"
        "  -e TEXT        run TEXT as the program\n"
        "  --pack         make PROGRAM, a copy of lumora that runs FILE.kiv, with the\n"
        "                 FILEs attached\n");
}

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

Invocation parseCommandLine(const QStringList &args)
{
    Invocation inv;
    auto usage = [&](const QString &why) {
        inv.action = Invocation::Action::Usage;
        inv.error = why;
        return inv;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--console") {
            inv.console = true;
        } else if (arg == u"--answer") {
            if (++i >= args.size() || !readAnswers(args[i], inv.answers))
                return usage(QStringLiteral("--answer needs a comma-separated list of button numbers"));
        } else if (arg == u"--version") {
            inv.action = Invocation::Action::Version;
            return inv;
        } else if (arg == u"--help") {
            inv.action = Invocation::Action::Help;
            return inv;
        } else if (arg == u"-e") {
            if (++i >= args.size())
                return usage(QStringLiteral("-e needs a program text"));
            inv.action = Invocation::Action::RunText;
            inv.script = args[i];
            inv.scriptArgs = args.mid(i + 1);
            return inv;
        } else if (arg == u"--pack") {
            if (++i >= args.size())
                return usage(QStringLiteral("--pack needs a script file"));
            inv.action = Invocation::Action::Pack;
            inv.script = args[i];
            for (++i; i < args.size(); ++i) {
                if (args[i] != u"-o") {
                    inv.scriptArgs << args[i];
                } else if (++i < args.size() && inv.output.isEmpty()) {
                    inv.output = args[i];
                } else {
                    return usage(QStringLiteral("-o needs one program name"));
                }
            }
            if (inv.output.isEmpty())
                return usage(QStringLiteral("--pack needs -o PROGRAM"));
            return inv;
        } else if (isRunSwitch(arg)) {
            // "/run FILE" as one argument, or "/run" followed by the file.
            QString file = arg.mid(5);
            if (arg.size() == 4) {
                if (++i >= args.size())
                    return usage(QStringLiteral("/run needs a file name"));
                file = args[i];
            }
            inv.action = Invocation::Action::RunFile;
            inv.script = file;
            inv.scriptArgs = args.mid(i + 1);
            return inv;
        } else if (arg.startsWith(u"--")) {
            return usage(QStringLiteral("unknown option ") + arg);
        } else {
            inv.action = Invocation::Action::RunFile;
            inv.script = arg;
            inv.scriptArgs = args.mid(i + 1);
            return inv;
        }
    }
    return inv;
}

bool isRunSwitch(QStringView arg)
{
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
