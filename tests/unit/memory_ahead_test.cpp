// Large buffers grown with their memory made ready: contents kept, room
// enough for what was asked, small buffers left alone.
#include "engine/memory_ahead.h"
#include "engine/text_join.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QString>

using namespace orvel;

TEST(MemoryAhead, LargeBuffersDoubleAndKeepTheirContents)
{
    QString text(200000, u'a');
    text[199999] = u'z';
    const QString shared = text;
    reserveAhead(text, 200001);
    EXPECT_GE(text.capacity(), 400000);
    EXPECT_EQ(text.size(), 200000);
    EXPECT_EQ(text, shared);
    EXPECT_EQ(text[199999], u'z');

    QList<qint64> starts;
    for (qint64 i = 0; i < 40000; ++i)
        starts.append(i * 3);
    const qsizetype full = starts.capacity();
    reserveAhead(starts, full + 1);
    EXPECT_GE(starts.capacity(), 2 * full);
    ASSERT_EQ(starts.size(), 40000);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[39999], 39999 * 3);
}

TEST(MemoryAhead, RoomAlreadyThereOrSmallBuffersAreLeftAlone)
{
    QString small(100, u'x');
    const QChar *before = small.constData();
    reserveAhead(small, 101);  // small: grows by itself later
    EXPECT_EQ(small.constData(), before);

    QString roomy;
    roomy.reserve(300000);
    roomy.append(u'y');
    before = roomy.constData();
    reserveAhead(roomy, 250000);
    EXPECT_EQ(roomy.constData(), before);
    EXPECT_EQ(roomy, QStringLiteral("y"));
}

TEST(MemoryAhead, TextsGrownAtTheEndKeepEveryCharacter)
{
    QString text(100000, u'a');
    const QString shared = text;  // a copy that shares the characters
    reserveAtEnd(text, 100001);
    EXPECT_GE(text.capacity(), 200000);
    EXPECT_EQ(text, shared);

    // Built by appending, across the size from which room is made ready,
    // one tail or several at a time.
    QString built;
    for (int i = 0; i < 60000; ++i) {
        if (i % 2)
            appendText(built, {u"c", u"", u"d"});
        else
            appendText(built, {u"ab"});
    }
    ASSERT_EQ(built.size(), 120000);
    EXPECT_EQ(built.first(4), QStringLiteral("abcd"));
    EXPECT_EQ(built.last(4), QStringLiteral("abcd"));
    EXPECT_EQ(built.count(u'c'), 30000);
}
