// The desktop session: Qt's own texts speak Japanese whatever the locale.
#include "app/desktop_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace orvel;

TEST(DesktopSession, QtsOwnButtonsSpeakJapanese)
{
    const QByteArray savedLanguage = qgetenv("LANGUAGE"), savedAll = qgetenv("LC_ALL");
    qputenv("LANGUAGE", "en");
    qputenv("LC_ALL", "C");
    int argc = 1;
    char name[] = "orvel_unit_tests";
    char *argv[] = {name, nullptr};
    QString error;
    const std::unique_ptr<DesktopSession> session = openDesktopSession(argc, argv, error);
    qputenv("LANGUAGE", savedLanguage);
    qputenv("LC_ALL", savedAll);
    ASSERT_TRUE(session) << error.toStdString();
    // The texts Qt gives the standard buttons of its dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("いいえ(&N)"));
}
