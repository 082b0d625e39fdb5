// Finding a module's entry: beside the program, then at the build's path,
// and a reason whenever it is not found.
#include "engine/module_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvel;

TEST(ModuleLoader, FindsTheEntryBesideTheProgramOrAtTheBuildPathElseSaysWhy)
{
    // The routines' library is built beside this test program.
    const QByteArray routines = ORVEL_TEST_ROUTINES;
    const QByteArray routinesName = QFileInfo(QString::fromUtf8(routines)).fileName().toUtf8();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray notALibrary = QFile::encodeName(dir.filePath(QStringLiteral("text.so")));
    QFile text(QString::fromUtf8(notALibrary));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();

    const struct {
        QByteArray fileName, buildPath;
        const char *entry;
        bool found;
        QString errorContains;
    } cases[] = {
        {routinesName, "", "add_two", true, {}},
        {"elsewhere.so", routines, "add_two", true, {}},
        {"missing.so", "/nonexistent/missing.so", "add_two", false,
         QStringLiteral("missing.so was not found")},
        {"missing.so", "", "add_two", false, QStringLiteral("missing.so was not found")},
        {"elsewhere.so", routines, "no_such_entry", false, QStringLiteral("no_such_entry")},
        {"elsewhere.so", notALibrary, "add_two", false, QString::fromUtf8(notALibrary)},
    };
    for (const auto &c : cases) {
        QString error = QStringLiteral("left from before");
        const auto addTwo = moduleEntry<int(int, int)>(c.fileName.constData(), c.buildPath.constData(),
                                                       c.entry, &error);
        const QByteArray label = c.fileName + ' ' + c.buildPath + ' ' + c.entry;
        EXPECT_EQ(addTwo != nullptr, c.found) << label.constData();
        if (addTwo) {
            EXPECT_EQ(addTwo(2, 3), 5) << label.constData();
        }
        EXPECT_TRUE(c.found ? error.isEmpty() : error.contains(c.errorContains))
            << label.constData() << ": " << error.toStdString();
    }
}
