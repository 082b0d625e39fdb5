// Packaged programs: a copy of lumora under another name with a package
// appended to its program image. The package is
//
//     "INFO:" header
//     records, each "//FILE:" name "," size in decimal "/\" data "/END/"
//
// with any bytes (zero bytes as built) between records. The header is the
// program text in the protected form (protected_script.h), written in
// Base64, so it holds neither "//FILE:" nor any control character.
//
// Running a package extracts its attached files into a new private folder
// (mode 0700), which becomes the run's temporary folder, and removes them
// again when the run is over. Components (names ending in ".dll", ".ocx"
// or ".so") go beside the program instead, where the program's own
// libraries are looked for; a file of that name already there is never
// replaced, and only the files the run placed are removed. A record's name
// is cut to its last component ("\" and "/" both separate), and names that
// are empty, "." or "..", or that hold control characters are refused;
// nothing is ever written or deleted outside those two folders.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvel {

class UserInteraction;

// Where the program image of an ELF executable ends: the furthest end of
// the ELF header, the program and section header tables and the file data
// of every segment and section. 0 when the bytes are not an ELF image or
// its headers point outside the file.
quint64 programImageEnd(QByteArrayView file);

// One attached file of a package, found by parsePackage.
struct PackageRecord {
    QByteArray rawName;  // the name as the record has it
    qint64 offset = 0;   // where its data starts, within the package
    qint64 size = 0;
};

// The parts of a package (the bytes after the program image). Records
// whose size does not read as a decimal number or reaches beyond the end
// of the package, and records without their "/END/", are left out.
struct PackageLayout {
    bool hasHeader = false;  // the package starts with "INFO:"
    QByteArray header;       // the bytes after "INFO:" up to the first record
    std::vector<PackageRecord> records;
};

PackageLayout parsePackage(QByteArrayView package);

// The name under which a record's file is extracted: the part after the
// last "\" or "/"; nullopt for "", ".", "..", and names holding control
// characters.
std::optional<QString> attachedFileName(QByteArrayView rawName);

// The header of a package and the program text it holds ("" when it does
// not decode).
QByteArray encodePackageHeader(const QString &program);
QString decodePackageHeader(QByteArrayView header);

// One record of a package for a file named `name` (its last component is
// kept) with the given data.
QByteArray packageRecord(const QString &name, const QByteArray &data);

// The extraction of one package: its private folder and the files written
// into it.
class PackageExtraction {
public:
    PackageExtraction() = default;
    ~PackageExtraction();
    PackageExtraction(const PackageExtraction &) = delete;
    PackageExtraction &operator=(const PackageExtraction &) = delete;

    // Reads the package at the end of the executable `exePath`: extracts
    // its files into a new folder inside `parentFolder` (the system's
    // temporary folder when empty) and returns the program text. Problems
    // are shown to `user`; nullopt when the executable's image cannot be
    // found, and the program then does not run. While the extraction
    // lasts, TMPDIR names its folder.
    std::optional<QString> read(const QString &exePath, UserInteraction &user,
                                const QString &parentFolder = {});

    // The private folder, ending with "/" ("" before read).
    QString folder() const { return folder_; }
    // The names of the files written by the extraction, in order (the
    // components beside the program among them).
    QStringList extractedFiles() const { return files_; }

    // Deletes the extracted files; the folder stays for the rest of the
    // run. Safe to call more than once.
    void cleanUp();
    // Deletes the extracted files and the folder with whatever the run
    // left in it, and gives TMPDIR back its former value.
    void removeFolder();

private:
    static bool goesBesideProgram(const QString &name);
    // The folder of the program, opened on first use; -1 when it cannot be.
    int programFolderFd(const QString &exePath);
    bool makeFolder(const QString &parentFolder);
    void extract(const QString &name, QByteArrayView data, const QString &exePath,
                 UserInteraction &user);

    QString folder_;
    int folderFd_ = -1;
    QString programFolder_;  // ending with "/"
    int programFolderFd_ = -1;
    QStringList files_;
    bool tmpdirSaved_ = false;
    std::optional<QByteArray> savedTmpdir_;
};

// The extraction of the package this program runs from.
PackageExtraction &runningPackage();

// Deletes the files extracted from this program's package.
void cleanUpPackage();

}  // namespace orvel
