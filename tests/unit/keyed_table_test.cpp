// Case-insensitive table keys: the folding done without the character
// tables gives what full case folding gives, and lookups meet across cases.
#include "test_support.h"
#include "engine/keyed_table.h"

using namespace orvel;
using orvel::testing::q;

TEST(KeyedTableKeys, FoldAsFullCaseFoldingDoes)
{
    // Plain capitals alone and beside kana, kanji, full-width signs and
    // punctuation, and names with letters only the character tables know.
    const char16_t *names[] = {
        u"MsgBox",     u"ＭＳＧＢＯＸ",    u"Orvelのバージョン", u"ＵＴＦ－８",   u"ＳＨＩＦＴ＿ＪＩＳ",
        u"JPEG圧縮率", u"ＸＹ［１］…",     u"ÄBC",              u"ΣΑΣ",          u"Straße",
        u"Ａſ",        u"ﬀ＿Ｘ",           u"ĲＫ",              u"値",           u"abc",
    };
    for (const char16_t *name : names) {
        const QString text = q(name);
        EXPECT_EQ(foldKey(text), text.toCaseFolded()) << text.toStdString();
        EXPECT_EQ(foldedKeyHash(text), textHash(foldKey(text))) << text.toStdString();
    }
}

TEST(KeyedTableKeys, LookupsMeetAcrossCases)
{
    KeyedTable<int> table;
    table.add(q(u"ＵＴＦ８"), 1);
    table.add(q(u"Kivのバージョン"), 2);
    table.add(q(u"ÉTÉ"), 3);
    const struct {
        const char16_t *name;
        int expected;
    } cases[] = {
        {u"ｕｔｆ８", 1}, {u"ＵｔＦ８", 1}, {u"kivのバージョン", 2}, {u"KIVのバージョン", 2},
        {u"été", 3},      {u"utf8", 0},     {u"Kivのバージョソ", 0},
    };
    for (const auto &c : cases) {
        const int *found = table.find(q(c.name));
        EXPECT_EQ(found ? *found : 0, c.expected) << q(c.name).toStdString();
    }
}

TEST(KeyedTableKeys, CaselessComparisonsAgreeWithQt)
{
    const struct {
        const char16_t *text;
        const char16_t *part;
    } cases[] = {
        {u"繰り返す", u"繰り返"},   {u"/RUN", u"/run"},       {u"ＵＴＦ８で保存", u"ｕｔｆ８"},
        {u"Lumora", u"LUMORA"},     {u"lumora2", u"lumora"},  {u"ÉTÉを表示", u"été"},
        {u"ΣΑΣ", u"σας"},           {u"abc", u"abd"},         {u"表示", u""},
        {u"", u"表示"},             {u"ＸＹ…", u"ｙ…"},       {u"Straße", u"STRASSE"},
    };
    for (const auto &c : cases) {
        const QString text = q(c.text), part = q(c.part);
        EXPECT_EQ(containsCaseless(text, part), text.contains(part, Qt::CaseInsensitive))
            << text.toStdString() << " / " << part.toStdString();
        EXPECT_EQ(equalsCaseless(text, part), text.compare(part, Qt::CaseInsensitive) == 0)
            << text.toStdString() << " / " << part.toStdString();
    }
}

TEST(KeyedTable, TruncatingKeepsTheOlderEntriesAndLetsTheNewerGo)
{
    // Enough names that some share a probe path with older ones.
    constexpr int total = 40;
    auto name = [](int i) { return QStringLiteral("v%1").arg(i); };
    for (const int kept : {0, 1, 7, 23, total - 1, total}) {
        KeyedTable<int> table;
        for (int i = 0; i < total; ++i)
            table.add(name(i), i);
        table.truncate(kept);
        ASSERT_EQ(table.size(), kept);
        for (int i = 0; i < total; ++i) {
            const int *found = table.find(name(i));
            EXPECT_EQ(found ? *found : -1, i < kept ? i : -1) << kept << " " << i;
        }
        // The names let go are added again as new entries.
        for (int i = kept; i < total; ++i)
            table.add(name(i), 100 + i);
        for (int i = 0; i < total; ++i) {
            const int *found = table.find(name(i));
            EXPECT_EQ(found ? *found : -1, i < kept ? i : 100 + i) << kept << " " << i;
        }
    }
}
