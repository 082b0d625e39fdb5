// Settings files in the INI format.
#include "ini_file.h"

#include "encoded_files.h"
#include "file_saving.h"

#include <QFile>
#include <QFileInfo>

namespace orvel {

namespace {

// A line holding only whitespace counts as blank.
bool isBlankLine(const QString &line) { return line.trimmed().isEmpty(); }

// The name of a section header line, or nullopt for any other line.
std::optional<QString> headerName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']', 1);
    // For example, "[ Main ]" gives "Main". A missing "]" takes the rest of the line, so "[Main"
    // also gives "Main". Text after "]" is ignored: "[A] x" gives "A".
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

struct Entry {
    QString key;
    QString value;
};

// The key and value of an entry line, or nullopt for a comment, a blank
// line or a line without "=".
std::optional<Entry> entryOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    // A line starting with "[" is never an entry, even when it holds "=".
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
        return std::nullopt;
    // The cut is at the first "=", so "a=b=c" gives key "a" and value "b=c".
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    Entry entry{trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()};
    const QString &v = entry.value;
    // One pair of matching quotes is removed, so 'x' gives x. A value such as "x' keeps both of
    // its quote marks.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        entry.value = v.mid(1, v.size() - 2);
    return entry;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniFile IniFile::fromText(const QString &text)
{
    IniFile file;
    QString normal = text;
    // "\r\n" is replaced before a lone "\r", so a CRLF pair becomes one line break, not two.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // A text decoded from a file may end with the NUL that follows the bytes.
    while (normal.endsWith(QChar(u'\0')))
        normal.chop(1);
    file.lines_ = normal.split(u'\n');
    // The empty piece after a final line break is dropped, so text() does not add a blank line.
    if (!file.lines_.isEmpty() && file.lines_.last().isEmpty())
        file.lines_.removeLast();
    return file;
}

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty IniFile, so setValue then builds the file
    // afresh.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromText(decodeDefaultText(file.readAll()));
}

std::optional<qsizetype> IniFile::findSection(const QString &section) const
{
    if (section.isEmpty())
        return -1;
    // When a section name appears more than once, the first header wins.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QString> name = headerName(lines_[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

qsizetype IniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < lines_.size() && !headerName(lines_[i]))
        ++i;
    return i;
}

std::optional<qsizetype> IniFile::findKey(qsizetype header, const QString &key) const
{
    const qsizetype end = sectionEnd(header);
    // When a key appears more than once in a section, the first entry wins.
    for (qsizetype i = header + 1; i < end; ++i) {
        const std::optional<Entry> entry = entryOf(lines_[i]);
        if (entry && sameName(entry->key, key))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const std::optional<qsizetype> header = findSection(section);
    if (!header)
        return std::nullopt;
    const std::optional<qsizetype> line = findKey(*header, key);
    if (!line)
        return std::nullopt;
    // This line matched in findKey, so entryOf always yields an entry here.
    return entryOf(lines_[*line])->value;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const QString &line : lines_) {
        if (const std::optional<QString> name = headerName(line))
            names << *name;
    }
    return names;
}

QStringList IniFile::keyNames(const QString &section) const
{
    QStringList names;
    const std::optional<qsizetype> header = findSection(section);
    if (!header)
        return names;
    const qsizetype end = sectionEnd(*header);
    for (qsizetype i = *header + 1; i < end; ++i) {
        if (const std::optional<Entry> entry = entryOf(lines_[i]))
            names << entry->key;
    }
    return names;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const std::optional<qsizetype> header = findSection(section);
    if (!header) {
        // A new section is appended at the end, after one blank line unless the last line is
        // already blank.
        if (!lines_.isEmpty() && !isBlankLine(lines_.last()))
            lines_ << QString();
        lines_ << u'[' + section + u']' << key + u'=' + value;
        return;
    }
    if (const std::optional<qsizetype> line = findKey(*header, key)) {
        // The key keeps its case as written in the file, while the spacing and quotes are dropped:
        // "Name = 'x'" set to y becomes "Name=y".
        lines_[*line] = entryOf(lines_[*line])->key + u'=' + value;
        return;
    }
    // After the last line of the section that is not blank.
    qsizetype at = sectionEnd(*header);
    // Trailing blank lines are stepped back over. For [A], a=1, "", [B], the new entry goes before
    // the blank line: [A], a=1, k=v, "", [B].
    while (at > *header + 1 && isBlankLine(lines_[at - 1]))
        --at;
    lines_.insert(at, key + u'=' + value);
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    const std::optional<qsizetype> header = findSection(section);
    if (!header)
        return false;
    const std::optional<qsizetype> line = findKey(*header, key);
    if (!line)
        return false;
    // Only the first matching entry is removed.
    lines_.removeAt(*line);
    return true;
}

bool IniFile::removeSection(const QString &section)
{
    const std::optional<qsizetype> header = findSection(section);
    if (!header)
        return false;
    qsizetype begin = *header < 0 ? 0 : *header;
    const qsizetype end = sectionEnd(*header);
    // The blank lines that separated the last section go with it.
    if (end == lines_.size()) {
        while (begin > 0 && isBlankLine(lines_[begin - 1]))
            --begin;
    }
    lines_.remove(begin, end - begin);
    return true;
}

QString IniFile::text() const
{
    QString all;
    for (const QString &line : lines_)
        all += line + QStringLiteral("\r\n");
    return all;
}

bool IniFile::save(const QString &path, QString *error) const
{
    // The text is always written as UTF-8 bytes.
    const SaveOutcome outcome = saveFileBytes(path, text().toUtf8());
    if (!outcome.saved && error)
        *error = outcome.reason;
    return outcome.saved;
}

// --- the commands' operations ------------------------------------------------------

QString readProfileString(const QString &file, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    QString value = defaultValue;
    // If any name is empty, the lookup is skipped and the default is used.
    if (!file.isEmpty() && !section.isEmpty() && !key.isEmpty()) {
        if (const std::optional<QString> found =
                IniFile::load(systemFilePath(file)).value(section, key))
            value = *found;
    }
    // The value is cut at the first NUL and then kept to at most 255 characters.
    const qsizetype nul = value.indexOf(QChar(u'\0'));
    if (nul >= 0)
        value.truncate(nul);
    return value.left(255);
}

bool writeProfileString(const QString &file, const QString &section, const QString &key,
                        const QString &value)
{
    if (file.isEmpty() || section.isEmpty() || key.isEmpty())
        return false;
    const QString path = systemFilePath(file);
    // A path naming a directory fails before anything is loaded.
    if (QFileInfo(path).isDir())
        return false;
    IniFile ini = IniFile::load(path);
    ini.setValue(section, key, value);
    return ini.save(path);
}

bool deleteProfileKey(const QString &file, const QString &section, const QString &key)
{
    if (file.isEmpty())
        return false;
    const QString path = systemFilePath(file);
    IniFile ini = IniFile::load(path);
    // When nothing is removed, the result is true and nothing is written. Otherwise the result is
    // whether the save succeeded.
    return !ini.removeKey(section, key) || ini.save(path);
}

bool deleteProfileSection(const QString &file, const QString &section)
{
    if (file.isEmpty())
        return false;
    const QString path = systemFilePath(file);
    IniFile ini = IniFile::load(path);
    return !ini.removeSection(section) || ini.save(path);
}

}  // namespace orvel
