// Settings files in the INI format: sections in [ ], key=value lines.
//
// Section and key names compare without regard to letter case. Blanks
// around names and values are dropped, and a value enclosed in a matching
// pair of double or single quotes loses them. Lines that are no entry
// (comments beginning with ";", blank lines, other text) are kept as they
// stand when the file is written back; so are the entries not touched.
// Files are read in any encoding the system reads texts in (a byte order
// mark, UTF-8, or CP932) and written as UTF-8 with CR LF line ends.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orvel {

class IniFile {
public:
    // The contents of a file; a missing or unreadable file is empty.
    static IniFile load(const QString &path);
    static IniFile fromText(const QString &text);

    // The value of an entry (the first of that name in the first section
    // of that name); nullopt when there is none.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

    // Replaces the entry's line, or adds it after the last line of the
    // section, or adds the section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes the entry's line; false when there was none.
    bool removeKey(const QString &section, const QString &key);
    // Removes the section's header and every line up to the next section.
    bool removeSection(const QString &section);

    // The lines joined with CR LF, ending with CR LF.
    QString text() const;
    // Saves the file as UTF-8 (saveFileContents). False (with `error` set
    // when given) when it cannot.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    // The index of the header line of a section (-1 stands for the lines
    // before the first header, which the empty section name addresses),
    // or nullopt; and the end of the section (one past its last line).
    std::optional<qsizetype> findSection(const QString &section) const;
    qsizetype sectionEnd(qsizetype header) const;
    std::optional<qsizetype> findKey(qsizetype header, const QString &key) const;

    QStringList lines_;
};

// The operations of the settings-file commands, on a file named as scripts
// name it ("\" and "/" alike).

// The entry's value cut at its first NUL and to 255 characters, or the
// default when there is none.
QString readProfileString(const QString &file, const QString &section, const QString &key,
                          const QString &defaultValue);
// False when the file cannot be written (or a name is empty).
bool writeProfileString(const QString &file, const QString &section, const QString &key,
                        const QString &value);
// Removing an entry or a section that is not there succeeds.
bool deleteProfileKey(const QString &file, const QString &section, const QString &key);
bool deleteProfileSection(const QString &file, const QString &section);

}  // namespace orvel
