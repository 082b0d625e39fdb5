// The user's trash: made in the user's own data folder when missing, with
// a note of where each thing came from, whatever HOME says.
#include "library/user_trash.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace orvel;

namespace {

// An environment variable set while the object lives.
class EnvironmentSetting {
public:
    // qgetenv gives an empty array both for an unset variable and for one set to empty, so wasSet_
    // is read separately before the new value is put in.
    EnvironmentSetting(const char *name, const QByteArray &value) : name_(name), saved_(qgetenv(name))
    {
        wasSet_ = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    // Puts the saved value back, or unsets the variable if it was unset before, so HOME and
    // XDG_DATA_HOME are as they were once the test ends.
    ~EnvironmentSetting()
    {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    // Keeps the caller's pointer rather than a copy, so the name must outlive the object; the
    // tests pass string literals.
    const char *name_;
    QByteArray saved_;
    bool wasSet_ = false;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte went out; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

TEST(UserTrash, MadeInTheUsersDataFolderWithANoteForEachThing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("data"));
    // A home folder that does not exist must not send the trash elsewhere.
    const EnvironmentSetting home("HOME", QFile::encodeName(dir.filePath(QStringLiteral("no-home"))));
    // The data folder is never created here, so the code under test must make both it and the
    // Trash folder inside it.
    const EnvironmentSetting xdg("XDG_DATA_HOME", QFile::encodeName(data));
    const QString trash = data + QStringLiteral("/Trash");
    EXPECT_EQ(userTrashFolder(), trash);

    const QString work = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/folder")));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/a b.txt"), "1"));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/folder/inner"), "2"));
    EXPECT_TRUE(moveToUserTrash(work + QStringLiteral("/a b.txt")));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/a b.txt"), "3"));
    // The first a b.txt is already in the trash, so this second file is stored as a b.txt.2 rather
    // than replacing it.
    EXPECT_TRUE(moveToUserTrash(work + QStringLiteral("/a b.txt")));
    EXPECT_TRUE(moveToUserTrash(work + QStringLiteral("/folder")));
    EXPECT_FALSE(moveToUserTrash(work + QStringLiteral("/missing")));

    EXPECT_TRUE(QDir(work).isEmpty());
    EXPECT_EQ(QDir(trash + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("a b.txt"), QStringLiteral("a b.txt.2"), QStringLiteral("folder")}));
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/folder/inner")));
    QFile note(trash + QStringLiteral("/info/a b.txt.2.trashinfo"));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QByteArray text = note.readAll();
    // Only the start is compared, because the deletion date differs on each run; spaces in the
    // path are written as %20.
    EXPECT_TRUE(text.startsWith("[Trash Info]\nPath=" + QFile::encodeName(work).replace(" ", "%20")
                                + "/a%20b.txt\nDeletionDate="))
        << text.toStdString();
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(trash).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no-home"))));
}
