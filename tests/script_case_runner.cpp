// Runs one script case and checks what lumora printed against the
// expectations written as line comments in the case file.
//
//   script_case_runner LUMORA CASE.kiv
//
// Comments understood (anywhere on a line, usually beside a statement):
//   // expect: TEXT          one line of standard output (may be empty)
//   // expect error: TEXT    a line that must appear on standard error
//   // expect status: N      the exit status (default 1 with expect error, else 0)
//   // answer: LIST          passed as --answer LIST (several are joined with ",")
//   // stdin: TEXT           one line fed to standard input
//   // arg: X                one more script argument after the file name
// One blank after the colon is dropped; the rest of the line is taken as it
// stands. Exit status: 0 when the case passes, 1 when it fails, 2 on a usage
// error or an unreadable case file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60 * 1000;

struct Expected {
    QString text;
    int caseLine; // 1-based line of the case file
};

struct CaseFile {
    std::vector<Expected> out;
    std::vector<Expected> err;
    std::optional<int> status;
    int statusLine = 0;
    QStringList answers;
    QStringList stdinLines;
    QStringList args;
};

void say(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

// Shows a line so that blanks at its ends and control characters are visible.
QString shown(const QString &line)
{
    QString s;
    for (QChar c : line) {
        const ushort u = c.unicode();
        if (u == '\\') s += QStringLiteral("\\\\");
        else if (u == '\t') s += QStringLiteral("\\t");
        else if (u == '\r') s += QStringLiteral("\\r");
        else if (u < 0x20 || u == 0x7f) s += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else s += c;
    }
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString dropOneBlank(QString text)
{
    if (text.startsWith(QLatin1Char(' ')) || text.startsWith(QLatin1Char('\t')))
        text.remove(0, 1);
    return text;
}

bool parseCase(const QString &path, CaseFile &c, QString &problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot read the case file %1: %2").arg(path, file.errorString());
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));

    static const QRegularExpression re(
        QStringLiteral("//\\s*(expect(?:\\s+\\w+)?|answer|stdin|arg)\\s*:(.*)$"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch()) continue;
        const QString key = m.captured(1).simplified();
        const QString value = dropOneBlank(m.captured(2));
        const int caseLine = i + 1;
        if (key == QLatin1String("expect")) {
            c.out.push_back({value, caseLine});
        } else if (key == QLatin1String("expect error")) {
            c.err.push_back({value, caseLine});
        } else if (key == QLatin1String("expect status")) {
            bool ok = false;
            const int n = value.trimmed().toInt(&ok);
            if (!ok) {
                problem = QStringLiteral("case line %1: expect status needs a number, found %2")
                              .arg(caseLine).arg(shown(value));
                return false;
            }
            if (c.status) {
                problem = QStringLiteral("case line %1: a second expect status (the first is on line %2)")
                              .arg(caseLine).arg(c.statusLine);
                return false;
            }
            c.status = n;
            c.statusLine = caseLine;
        } else if (key == QLatin1String("answer")) {
            c.answers << value.trimmed();
        } else if (key == QLatin1String("stdin")) {
            c.stdinLines << value;
        } else if (key == QLatin1String("arg")) {
            c.args << value;
        } else {
            problem = QStringLiteral("case line %1: unknown comment \"%2:\" (expect, expect error, "
                                     "expect status, answer, stdin, arg)")
                          .arg(caseLine).arg(key);
            return false;
        }
    }
    return true;
}

// Splits process output into lines: LF ends a line, a CR before it is
// dropped, and a last piece without a line feed still counts as a line.
QStringList outputLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

// A line-by-line difference (longest common subsequence) between the
// expected standard output and the actual one. Returns true when equal.
bool compareStdout(const std::vector<Expected> &want, const QStringList &got, QStringList &report)
{
    const size_t n = want.size(), m = size_t(got.size());
    bool same = n == m;
    for (size_t i = 0; same && i < n; ++i) same = want[i].text == got[qsizetype(i)];
    if (same) return true;

    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = want[i].text == got[qsizetype(j)] ? lcs[i + 1][j + 1] + 1
                                                          : std::max(lcs[i + 1][j], lcs[i][j + 1]);

    report << QStringLiteral("standard output differs (- expected, missing; + printed, not expected):");
    size_t i = 0, j = 0;
    auto wantLine = [&](size_t k) { return QStringLiteral("case line %1").arg(want[k].caseLine, 4); };
    auto gotLine = [&](size_t k) { return QStringLiteral("output line %1").arg(qulonglong(k + 1), 3); };
    while (i < n || j < m) {
        if (i < n && j < m && want[i].text == got[qsizetype(j)]) {
            report << QStringLiteral("    %1  %2  %3").arg(wantLine(i), gotLine(j), shown(want[i].text));
            ++i; ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            report << QStringLiteral("  - %1  %2  %3")
                          .arg(wantLine(i), QString(15, QLatin1Char(' ')), shown(want[i].text));
            ++i;
        } else {
            report << QStringLiteral("  + %1  %2  %3")
                          .arg(QString(14, QLatin1Char(' ')), gotLine(j), shown(got[qsizetype(j)]));
            ++j;
        }
    }
    return false;
}

// The expected error lines must appear in order among the lines of standard
// error; with none expected, standard error must be empty.
bool compareStderr(const std::vector<Expected> &want, const QStringList &got, QStringList &report)
{
    if (want.empty()) {
        if (got.isEmpty()) return true;
        report << QStringLiteral("standard error should be empty but holds:");
        for (const QString &l : got) report << QStringLiteral("  + %1").arg(shown(l));
        return false;
    }
    qsizetype j = 0;
    size_t found = 0;
    for (; found < want.size(); ++found) {
        while (j < got.size() && got[j] != want[found].text) ++j;
        if (j == got.size()) break;
        ++j;
    }
    if (found == want.size()) return true;

    report << QStringLiteral("standard error lacks an expected line (in order):");
    for (size_t k = 0; k < want.size(); ++k)
        report << QStringLiteral("  %1 case line %2  %3")
                      .arg(k < found ? QStringLiteral("ok") : k == found ? QStringLiteral("->") : QStringLiteral("  "))
                      .arg(want[k].caseLine, 4)
                      .arg(shown(want[k].text));
    report << QStringLiteral("standard error was:");
    if (got.isEmpty()) report << QStringLiteral("  (empty)");
    for (const QString &l : got) report << QStringLiteral("  | %1").arg(shown(l));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList cli = app.arguments();
    if (cli.size() != 3) {
        say(QStringLiteral("usage: script_case_runner LUMORA CASE.kiv"));
        return 2;
    }
    const QString lumora = QFileInfo(cli[1]).absoluteFilePath();
    const QFileInfo caseInfo(cli[2]);
    const QString casePath = caseInfo.absoluteFilePath();

    CaseFile c;
    QString problem;
    if (!parseCase(casePath, c, problem)) {
        say(problem);
        return 2;
    }
    const int wantStatus = c.status ? *c.status : (c.err.empty() ? 0 : 1);

    QTemporaryDir home;
    if (!home.isValid()) {
        say(QStringLiteral("cannot make a temporary folder: %1").arg(home.errorString()));
        return 2;
    }
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUMORA_HOME"), home.path());
    // A private runtime folder keeps channels between programs inside the case.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    // The home folder and the data folder (with the trash) stay inside the case too.
    QDir(home.path()).mkpath(QStringLiteral("data"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // Power and session operations must only ever be recorded in a test.
    env.remove(QStringLiteral("LUMORA_ALLOW_SYSTEM_EXIT"));

    QStringList args{QStringLiteral("--console")};
    if (!c.answers.isEmpty()) args << QStringLiteral("--answer") << c.answers.join(QLatin1Char(','));
    args << caseInfo.fileName();
    args << c.args;

    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setWorkingDirectory(caseInfo.absolutePath());
    proc.setProgram(lumora);
    proc.setArguments(args);

    const QString commandLine = QStringLiteral("(in %1) %2 %3")
                                    .arg(QDir::toNativeSeparators(caseInfo.absolutePath()), lumora,
                                         args.join(QLatin1Char(' ')));

    proc.start();
    if (!proc.waitForStarted(kTimeoutMs)) {
        say(QStringLiteral("FAIL %1\ncannot start %2: %3").arg(casePath, lumora, proc.errorString()));
        return 1;
    }
    if (!c.stdinLines.isEmpty()) proc.write((c.stdinLines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    proc.closeWriteChannel();

    QStringList report;
    bool ok = true;
    if (!proc.waitForFinished(kTimeoutMs)) {
        proc.kill();
        proc.waitForFinished(5000);
        report << QStringLiteral("lumora did not finish within %1 s and was stopped").arg(kTimeoutMs / 1000);
        ok = false;
    }
    const QStringList out = outputLines(proc.readAllStandardOutput());
    const QStringList err = outputLines(proc.readAllStandardError());

    if (ok) {
        if (proc.exitStatus() == QProcess::CrashExit) {
            report << QStringLiteral("lumora crashed (%1)").arg(proc.errorString());
            ok = false;
        } else if (proc.exitCode() != wantStatus) {
            report << QStringLiteral("exit status %1, expected %2%3")
                          .arg(proc.exitCode())
                          .arg(wantStatus)
                          .arg(c.status ? QStringLiteral(" (case line %1)").arg(c.statusLine) : QString());
            ok = false;
        }
    }
    ok = compareStdout(c.out, out, report) && ok;
    const bool stderrAsExpected = compareStderr(c.err, err, report);
    ok = stderrAsExpected && ok;

    if (ok) return 0;

    say(QStringLiteral("FAIL %1").arg(casePath));
    say(QStringLiteral("command: %1").arg(commandLine));
    for (const QString &l : report) say(l);
    if (stderrAsExpected && !err.isEmpty()) {
        // Not listed above, but it may explain the failure.
        say(QStringLiteral("standard error was:"));
        for (const QString &l : err) say(QStringLiteral("  | %1").arg(shown(l)));
    }
    std::fflush(stdout);
    return 1;
}
