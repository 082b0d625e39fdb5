// Finding a module's entry in lumora's own folders: the first folder that
// has it, a reason whenever it is not found, and never a module that
// someone else could have put or changed there.
#include "engine/module_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A folder holding a copy of the routines' library built for these tests,
// and a text file posing as a library.
struct ModuleFolder {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    ModuleFolder()
    {
        QFile::copy(QStringLiteral(ORVEL_TEST_ROUTINES), file("routines.so"));
        QFile text(file("text.so"));
        if (text.open(QIODevice::WriteOnly))
            text.write("not a library\n");
    }
};

}  // namespace

TEST(ModuleLoader, FindsTheEntryInTheFirstFolderThatHasItElseSaysWhy)
{
    ModuleFolder folder;
    ASSERT_TRUE(QFileInfo::exists(folder.file("routines.so")));
    const QStringList folders{QStringLiteral("/nonexistent"), folder.path()};
    const struct {
        const char *fileName, *entry;
        bool found;
        QString errorContains;
    } cases[] = {
        {"routines.so", "add_two", true, {}},
        {"missing.so", "add_two", false, QStringLiteral("missing.so was not found")},
        {"routines.so", "no_such_entry", false, QStringLiteral("no_such_entry")},
        {"text.so", "add_two", false, QStringLiteral("text.so")},
    };
    for (const auto &c : cases) {
        QString error = QStringLiteral("left from before");
        const auto addTwo = moduleEntryIn(folders, c.fileName, c.entry, &error);
        const QByteArray label = QByteArray(c.fileName) + ' ' + c.entry;
        EXPECT_EQ(addTwo != nullptr, c.found) << label.constData();
        if (addTwo) {
            EXPECT_EQ(reinterpret_cast<int (*)(int, int)>(addTwo)(2, 3), 5) << label.constData();
        }
        EXPECT_TRUE(c.found ? error.isEmpty() : error.contains(c.errorContains))
            << label.constData() << ": " << error.toStdString();
    }
}

TEST(ModuleLoader, RefusesAFolderOrFileOthersCanWrite)
{
    const struct {
        bool folderShared, fileShared;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        ModuleFolder folder;
        // A library of its own name, so that none loaded before is reused.
        const QString planted = folder.file("planted.so");
        ASSERT_TRUE(QFile::rename(folder.file("routines.so"), planted));
        ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), c.folderShared ? 01777 : 0700), 0);
        ASSERT_EQ(chmod(QFile::encodeName(planted).constData(), c.fileShared ? 0666 : 0600), 0);
        QString error;
        EXPECT_EQ(moduleEntryIn({folder.path()}, "planted.so", "add_two", &error), nullptr);
        EXPECT_TRUE(error.contains(QStringLiteral("can be written by other users"))) << error.toStdString();
    }
}

TEST(ModuleLoader, LooksInTheProgramsOwnLibraryFolderFirst)
{
    const QStringList folders = moduleFolders();
    ASSERT_GE(folders.size(), 2);
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    EXPECT_EQ(folders.first(), QFileInfo(program).absolutePath() + QStringLiteral("/lib/lumora"));
}
