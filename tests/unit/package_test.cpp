// Packaged programs: where the program image ends, the package's records,
// extraction into a private folder and its removal, protected scripts,
// and the function 実行形式.
#include "test_support.h"

#include "engine/package.h"
#include "engine/protected_script.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orvel;
using orvel::testing::RecordingUser;
using orvel::testing::TestEngine;

namespace {

void putField(QByteArray &bytes, qsizetype offset, quint64 value, int width)
{
    // This writes the low `width` bytes of value in little-endian order, low byte first. bytes
    // must already hold offset+width bytes.
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// A little-endian 64-bit ELF image: the header, `dataSize` bytes of section
// data, then a section header table with a null section, one section over
// that data and one NOBITS section of `nobitsSize` bytes.
QByteArray elfImage(quint64 dataSize = 100, quint64 nobitsSize = 1 << 20)
{
    QByteArray image(64, '\0');
    // The magic bytes are followed by class 2 (64-bit) and data 1 (little-endian), the two values
    // the ELF reader checks before reading fields.
    image.replace(0, 6, QByteArray("\x7f" "ELF\x02\x01", 6));
    // The section table starts right after the data, at 164 with the default arguments.
    const quint64 shoff = 64 + dataSize;
    putField(image, 40, shoff, 8);
    putField(image, 52, 64, 2);  // header size
    putField(image, 54, 56, 2);  // program header entry size
    putField(image, 58, 64, 2);  // section header entry size
    putField(image, 60, 3, 2);   // sections
    image += QByteArray(qsizetype(dataSize), 'd');
    // Entry 0 stays all zeros as the null section. Each entry is 64 bytes, with its type at +4,
    // file offset at +24 and size at +32.
    QByteArray table(3 * 64, '\0');
    putField(table, 64 + 4, 1, 4);  // PROGBITS
    putField(table, 64 + 24, 64, 8);
    putField(table, 64 + 32, dataSize, 8);
    // A NOBITS section takes no file bytes, so its large size must not push programImageEnd past
    // the table.
    putField(table, 128 + 4, 8, 4);  // NOBITS
    putField(table, 128 + 24, shoff, 8);
    putField(table, 128 + 32, nobitsSize, 8);
    // The image is 64 + dataSize + 192 bytes long, which is the end that
    // FurthestTableOrSectionData expects.
    return image + table;
}

QByteArray selfImage()
{
    // This reads the running test binary through /proc/self/exe and returns empty bytes if that
    // cannot be opened, which the caller asserts against.
    QFile self(QStringLiteral("/proc/self/exe"));
    return self.open(QIODevice::ReadOnly) ? self.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are included and sorted by name, so a leftover dot-file shows up
    // in comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // On a failed open this returns a marker rather than empty bytes, so a missing file never
    // matches expected empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// --- the program image ---------------------------------------------------------

TEST(PackageImage, EndOfThisProgramIgnoresAppendedBytes)
{
    const QByteArray self = selfImage();
    ASSERT_FALSE(self.isEmpty());
    const quint64 end = programImageEnd(self);
    // The test binary's own image ends exactly at its file size. Appending bytes shaped like a
    // package does not move the end, because the end comes from the headers.
    EXPECT_EQ(end, quint64(self.size()));
    EXPECT_EQ(programImageEnd(self + "INFO:abc//FILE:x,1/\\y/END/"), end);
}

TEST(PackageImage, FurthestTableOrSectionData)
{
    // The end is 64 + 100 + 192 = 356, and 500 appended bytes change nothing.
    EXPECT_EQ(programImageEnd(elfImage(100)), 64u + 100 + 192);
    EXPECT_EQ(programImageEnd(elfImage(100) + QByteArray(500, 'p')), 64u + 100 + 192);

    // Section data behind the header table counts, NOBITS sections do not.
    QByteArray image = elfImage(0);
    // On elfImage(0) the table ends at 64 + 192 = 256. Section 1 is moved to offset 256 with size
    // 40, so the end becomes 296. The 200 appended bytes make that data lie inside the file, which
    // would otherwise be refused.
    putField(image, 64 + 64 + 24, 256, 8);
    putField(image, 64 + 64 + 32, 40, 8);
    image += QByteArray(200, 'x');
    EXPECT_EQ(programImageEnd(image), 296u);
}

TEST(PackageImage, RefusesWhatIsNotAnImage)
{
    const QByteArray good = elfImage();
    QByteArray tablePastEnd = good;
    // The table offset equals the file size, so the table lies wholly past the end.
    putField(tablePastEnd, 40, quint64(good.size()), 8);
    QByteArray sectionPastEnd = good;
    putField(sectionPastEnd, 64 + 100 + 64 + 32, 1u << 30, 8);
    QByteArray hugeCount = good;
    // 0xffff entries of 64 bytes each need far more bytes than the image holds.
    putField(hugeCount, 60, 0xffff, 2);
    QByteArray overflowingOffset = good;
    // Adding the section size to this offset wraps past 2^64, so the end must not be computed from
    // the wrapped sum.
    putField(overflowingOffset, 64 + 100 + 64 + 24, ~quint64(0) - 4, 8);
    QByteArray badClass = good;
    badClass[4] = 7;
    QByteArray shortEntries = good;
    // An entry size of 8 is smaller than a 64-byte section entry.
    putField(shortEntries, 58, 8, 2);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"another format", QByteArray("MZ") + QByteArray(200, '\0')},
        {"cut header", good.first(40)},
        {"cut table", good.first(good.size() - 1)},
        {"table past the end", tablePastEnd},
        {"section past the end", sectionPastEnd},
        {"more sections than bytes", hugeCount},
        {"offset that overflows", overflowingOffset},
        {"unknown class", badClass},
        {"entries too short", shortEntries},
    };
    // 0 means the bytes are not a usable image.
    for (const auto &c : cases)
        EXPECT_EQ(programImageEnd(c.bytes), 0u) << c.what;
}

// --- records ---------------------------------------------------------------------

TEST(PackageRecords, HeaderAndRecordsDataSkippedBySize)
{
    // The record data contains the marker texts //FILE: and /END/. The parser skips data by the
    // size field, so these markers must not start or end records.
    const QByteArray tricky("a//FILE:b,3/\\c/END/d");
    // The zero bytes between records and after the last one are ignored.
    const QByteArray package = "INFO:HEAD" + packageRecord(QStringLiteral("one.txt"), tricky)
                               + QByteArray(4, '\0')
                               + packageRecord(QStringLiteral("sub\\two.bin"), QByteArray())
                               + QByteArray(3, '\0');
    const PackageLayout layout = parsePackage(package);
    EXPECT_TRUE(layout.hasHeader);
    EXPECT_EQ(layout.header, "HEAD");
    ASSERT_EQ(layout.records.size(), 2u);
    // The name keeps only the part after the last backslash, so sub\two.bin is stored as two.bin.
    EXPECT_EQ(layout.records[0].rawName, "one.txt");
    // The offset and size locate the record's data within the package bytes.
    EXPECT_EQ(package.mid(layout.records[0].offset, layout.records[0].size), tricky);
    EXPECT_EQ(layout.records[1].rawName, "two.bin");
    EXPECT_EQ(layout.records[1].size, 0);
}

TEST(PackageRecords, BrokenRecordsAreLeftOut)
{
    const QByteArray good = packageRecord(QStringLiteral("good"), "data");
    const struct {
        const char *what;
        QByteArray package;
        int records;
    } cases[] = {
        {"size past the end", "INFO:x//FILE:a,999/\\data/END/", 0},
        {"size not a number, later record kept", "INFO:x//FILE:a,zz/\\data/END/" + good, 1},
        {"no comma", "INFO:x//FILE:a/\\data/END/" + good, 1},
        {"empty size", "INFO:x//FILE:a,/\\/END/" + good, 1},
        {"negative size", "INFO:x//FILE:a,-4/\\data/END/" + good, 1},
        {"no end marker", "INFO:x//FILE:a,4/\\data", 0},
        {"end marker missing before the next record", "INFO:x//FILE:a,4/\\data" + good, 1},
        {"size of twenty digits", "INFO:x//FILE:a,99999999999999999999/\\data/END/" + good, 1},
        {"no header", good, 1},
        {"name longer than any file name", "INFO:x//FILE:" + QByteArray(5000, 'n') + ",4/\\data/END/" + good, 1},
        {"record head inside another", "INFO:x//FILE:junk//FILE:good,4/\\data/END/", 1},
    };
    // A broken record is dropped and the scan goes on to the next //FILE:. A size past the end and
    // a missing end marker leave no records, while a size of twenty digits is refused rather than
    // overflowing.
    for (const auto &c : cases) {
        const PackageLayout layout = parsePackage(c.package);
        EXPECT_EQ(int(layout.records.size()), c.records) << c.what;
        // Whatever is kept must lie wholly inside the package bytes.
        for (const PackageRecord &record : layout.records) {
            EXPECT_GE(record.offset, 0) << c.what;
            EXPECT_LE(record.offset + record.size, c.package.size()) << c.what;
        }
    }
    EXPECT_FALSE(parsePackage(good).hasHeader);
    // When a record head contains another head, the inner one is read, so the name is good.
    EXPECT_EQ(parsePackage("//FILE:junk//FILE:good,4/\\data/END/").records.at(0).rawName, "good");
}

TEST(PackageRecords, ArbitraryBytesStayInside)
{
    // The fixed seed makes all 400 rounds repeat on every run. Each round mixes marker pieces with
    // random bytes.
    QRandomGenerator random(20240611);
    const QByteArray pieces[] = {"//FILE:", "/\\", "/END/", ",", "12", "0", "INFO:", "a"};
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int parts = int(random.bounded(30));
        for (int i = 0; i < parts; ++i) {
            if (random.bounded(2))
                bytes += pieces[random.bounded(int(std::size(pieces)))];
            else
                bytes += char(random.bounded(256));
        }
        const PackageLayout layout = parsePackage(bytes);
        for (const PackageRecord &record : layout.records) {
            ASSERT_GE(record.offset, 0);
            ASSERT_GE(record.size, 0);
            ASSERT_LE(record.offset + record.size, bytes.size());
        }
        // These results are ignored. The calls only need to finish without crashing on arbitrary
        // input.
        decodePackageHeader(layout.header);
        programImageEnd(bytes);
        unprotectScript(bytes);
    }
}

TEST(PackageRecords, AttachedFileNames)
{
    const struct {
        QByteArray raw;
        const char16_t *name;  // nullptr: refused
    } cases[] = {
        {"a.ico", u"a.ico"},
        {"sub\\a.ico", u"a.ico"},
        {"sub/dir/a.ico", u"a.ico"},
        {"../x", u"x"},
        {"..\\..\\x", u"x"},
        {"/etc/x", u"x"},
        {"\xe7\x94\xbb\xe5\x83\x8f.png", u"画像.png"},
        {"\x95\x5c.txt", u"表.txt"},  // CP932: the trail byte 0x5C is no separator
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"dir/..", nullptr},
        {"sub\\", nullptr},
        {"a\nb", nullptr},
        {QByteArray("a\0b", 3), nullptr},
        {"tab\there", nullptr},
        {"del\x7f", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> name = attachedFileName(c.raw);
        if (c.name) {
            EXPECT_EQ(name, QString::fromUtf16(c.name)) << c.raw.toHex().constData();
        } else {
            EXPECT_FALSE(name) << c.raw.toHex().constData();
        }
    }
}

TEST(PackageRecords, HeaderCarriesTheProgram)
{
    const QString program = QStringLiteral("「こんにちは」を表示\r\n//FILE:x,1/\\ を表示\r\n\tAは　3\r\n");
    // The header is INFO: followed by printable ASCII only, so even a program containing //FILE:
    // cannot create a false record head.
    const QByteArray header = encodePackageHeader(program);
    EXPECT_TRUE(header.startsWith("INFO:"));
    EXPECT_FALSE(header.contains("//FILE:"));
    for (char c : header)
        EXPECT_TRUE(c > 0x20 && c < 0x7f) << int(c);
    const PackageLayout layout = parsePackage(header + packageRecord(QStringLiteral("f"), "x"));
    EXPECT_EQ(decodePackageHeader(layout.header), program);
    // Trailing NUL padding is tolerated. Text that is not base64, or base64 that does not decode
    // to a header, gives an empty program.
    EXPECT_EQ(decodePackageHeader(layout.header + QByteArray(8, '\0')), program);
    EXPECT_EQ(decodePackageHeader("not base64 at all!"), QString());
    EXPECT_EQ(decodePackageHeader(QByteArray("plain text").toBase64()), QString());
}

// --- protected scripts --------------------------------------------------------------

TEST(ProtectedScript, RoundTrips)
{
    const char16_t *programs[] = {
        u"",
        u"「こんにちは」を表示",
        u"手順は　挨拶\r\n　「やあ」を表示\r\n終わり\r\n",
        u"もしAが3ならば\r\n　Aを10回繰り返し表示\r\nそれを表示\r\n",
        u"制御\x01\x10\x11\x12文字\ttab\r",
        u"絵文字😀と　全角　空白",
    };
    for (const char16_t *p : programs) {
        const QString program = QString::fromUtf16(p);
        // Every program must survive the round trip, including empty text, control characters and
        // an emoji outside the BMP. For non-empty programs, the UTF-8 of the first two characters
        // must not appear in the protected bytes.
        const QByteArray form = protectScript(program);
        EXPECT_EQ(unprotectScript(form), program);
        if (!program.isEmpty()) {
            EXPECT_FALSE(form.contains(program.left(2).toUtf8()));
        }
    }
    // Bare LF line ends come back as CR LF.
    EXPECT_EQ(unprotectScript(protectScript(QStringLiteral("a\nb\n"))), QStringLiteral("a\r\nb\r\n"));
    EXPECT_FALSE(unprotectScript("「こんにちは」を表示"));
    // Plain text and a protected form cut to 8 bytes are both refused.
    EXPECT_FALSE(unprotectScript(protectScript(QStringLiteral("x")).first(8)));
}

TEST(ProtectedScript, ReadingLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("prog.kvx"));
    const QByteArray form = protectScript(QStringLiteral("「あ」を表示\r\n"));
    ASSERT_TRUE(writeFile(path, form));
    EXPECT_EQ(readProtectedScript(path), QStringLiteral("「あ」を表示\r\n"));
    // Reading must leave the file's bytes exactly as written. A missing file gives no result.
    EXPECT_EQ(readFile(path), form);
    EXPECT_FALSE(readProtectedScript(dir.filePath(QStringLiteral("missing.kvx"))));
}

// --- extraction ------------------------------------------------------------------------

class PackageExtractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT failing in SetUp stops the test before its body runs. parent is where the
        // private extraction folder is created, and exe sits beside it in the temporary folder.
        ASSERT_TRUE(dir.isValid());
        parent = dir.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(parent));
        exe = dir.filePath(QStringLiteral("prog"));
    }
    // Writes an executable made of a small image and `package`.
    void makeExecutable(const QByteArray &package) { ASSERT_TRUE(writeFile(exe, elfImage() + package)); }

    // QTemporaryDir deletes the whole tree when the fixture is destroyed, including anything a
    // failed test left behind.
    QTemporaryDir dir;
    QString parent, exe;
    RecordingUser user;
};

TEST_F(PackageExtractionTest, ExtractsIntoPrivateFolderAndRemovesEverything)
{
    const QByteArray tricky("//FILE:evil,1/\\x/END/");
    makeExecutable(encodePackageHeader(QStringLiteral("「a」を表示\r\n"))
                   + packageRecord(QStringLiteral("icons\\a.ico"), "ICON") + QByteArray(2, '\0')
                   + packageRecord(QStringLiteral("data.bin"), tricky)
                   + packageRecord(QStringLiteral("tool"), "#!/bin/sh\n"));
    // read() points TMPDIR at the extraction folder, so the old value is saved here and compared
    // after the extraction object is destroyed at the closing brace.
    const QByteArray savedTmpdir = qgetenv("TMPDIR");
    {
        PackageExtraction extraction;
        // read() returns the program carried in the header, and a clean extraction shows no boxes.
        EXPECT_EQ(extraction.read(exe, user, parent), QStringLiteral("「a」を表示\r\n"));
        EXPECT_TRUE(user.boxes.empty());
        const QString folder = extraction.folder();
        ASSERT_TRUE(folder.startsWith(parent + QStringLiteral("/lumora-")));
        ASSERT_TRUE(folder.endsWith(u'/'));
        EXPECT_EQ(entries(parent).size(), 1);
        // The names come in record order with their folder part removed. The two padding bytes
        // between records are skipped.
        EXPECT_EQ(extraction.extractedFiles(),
                  QStringList({QStringLiteral("a.ico"), QStringLiteral("data.bin"), QStringLiteral("tool")}));
        EXPECT_EQ(readFile(folder + QStringLiteral("a.ico")), "ICON");
        EXPECT_EQ(readFile(folder + QStringLiteral("data.bin")), tricky);
        // Only tool, whose data starts with #!, is made executable.
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("tool")).isExecutable());
        EXPECT_FALSE(QFileInfo(folder + QStringLiteral("a.ico")).isExecutable());
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // While the extraction lives, both TMPDIR and QDir::tempPath name the private folder.
        EXPECT_EQ(qgetenv("TMPDIR") + '/', QFile::encodeName(folder));
        EXPECT_EQ(QDir::tempPath() + u'/', folder);

        // The run may leave its own files in its temporary folder.
        ASSERT_TRUE(writeFile(folder + QStringLiteral("made-by-run.txt"), "x"));
        // cleanUp deletes only the files it extracted and keeps the run's own file. A second call
        // must leave things unchanged, and removeFolder then deletes the folder with everything in
        // it.
        extraction.cleanUp();
        EXPECT_EQ(entries(folder), QStringList(QStringLiteral("made-by-run.txt")));
        extraction.cleanUp();
        extraction.removeFolder();
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(entries(parent).isEmpty());
    }
    EXPECT_EQ(qgetenv("TMPDIR"), savedTmpdir);
}

TEST_F(PackageExtractionTest, ComponentsGoBesideTheProgramAndOnlyTheRunsAreRemoved)
{
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("keep.so")), "mine"));
    // .so, .DLL and .ocx names are written beside the program rather than into the folder, and
    // data.txt goes into the folder. keep.so already exists, so it is neither overwritten nor
    // listed as extracted.
    makeExecutable(encodePackageHeader(QStringLiteral("a")) + packageRecord(QStringLiteral("lib.so"), "L")
                   + packageRecord(QStringLiteral("keep.so"), "theirs")
                   + packageRecord(QStringLiteral("sub\\X.DLL"), "D")
                   + packageRecord(QStringLiteral("c.ocx"), "O")
                   + packageRecord(QStringLiteral("data.txt"), "T"));
    PackageExtraction extraction;
    ASSERT_TRUE(extraction.read(exe, user, parent));
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(extraction.extractedFiles(),
              QStringList({QStringLiteral("lib.so"), QStringLiteral("X.DLL"), QStringLiteral("c.ocx"),
                           QStringLiteral("data.txt")}));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("lib.so"))), "L");
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("X.DLL"))), "D");
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("c.ocx"))), "O");
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("keep.so"))), "mine");
    EXPECT_EQ(entries(extraction.folder()), QStringList(QStringLiteral("data.txt")));
    // removeFolder also deletes the components it wrote beside the program, but leaves keep.so,
    // prog and tmp.
    extraction.removeFolder();
    EXPECT_EQ(entries(dir.path()),
              QStringList({QStringLiteral("keep.so"), QStringLiteral("prog"), QStringLiteral("tmp")}));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("keep.so"))), "mine");
}

TEST_F(PackageExtractionTest, NamesThatLeaveTheFolderWriteNothingOutside)
{
    // Files that a careless reader would overwrite or delete.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("x")), "keep"));
    ASSERT_TRUE(writeFile(parent + QStringLiteral("/y"), "keep"));
    // These names are written raw, without packageRecord. ../x and ..\..\x reduce to x and /etc/y
    // to y, while .., sub/ and a\x01b are refused.
    makeExecutable(encodePackageHeader(QStringLiteral("a"))
                   + packageRecord(QStringLiteral("ignored"), "") // names below are written raw
                   + "//FILE:../x,3/\\one/END/" + "//FILE:/etc/y,3/\\two/END/"
                   + "//FILE:..,3/\\bad/END/" + "//FILE:sub/,3/\\bad/END/"
                   + "//FILE:a\x01" "b,3/\\bad/END/" + "//FILE:..\\..\\x,5/\\three/END/");
    PackageExtraction extraction;
    ASSERT_TRUE(extraction.read(exe, user, parent));
    const QString folder = extraction.folder();
    EXPECT_EQ(entries(folder),
              QStringList({QStringLiteral("ignored"), QStringLiteral("x"), QStringLiteral("y")}));
    // Both records map to x, and the later one replaces the earlier.
    EXPECT_EQ(readFile(folder + QStringLiteral("x")), "three");  // the later record replaces
    EXPECT_EQ(readFile(folder + QStringLiteral("y")), "two");
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("x"))), "keep");
    EXPECT_EQ(readFile(parent + QStringLiteral("/y")), "keep");
    // Each refused name was reported.
    ASSERT_EQ(user.boxes.size(), 3u);
    for (const auto &box : user.boxes) {
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("ファイルが作成できませんでした。")));
        EXPECT_EQ(box.style, box::IconWarning);
    }
    // The control character appears as ? in the reported name.
    EXPECT_TRUE(user.boxes[2].text.endsWith(QStringLiteral("a?b")));
    extraction.removeFolder();
    EXPECT_EQ(entries(parent), QStringList(QStringLiteral("y")));
    EXPECT_EQ(entries(dir.path()), QStringList({QStringLiteral("prog"), QStringLiteral("tmp"), QStringLiteral("x")}));
}

TEST_F(PackageExtractionTest, LinksInsideTheFolderAreNotFollowed)
{
    makeExecutable(encodePackageHeader(QStringLiteral("a")) + packageRecord(QStringLiteral("link"), "data"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("target")), "keep"));
    PackageExtraction extraction;
    ASSERT_TRUE(extraction.read(exe, user, parent));
    const QString folder = extraction.folder();
    // Replace the extracted file by a link to a file outside, and add a
    // link to a folder outside: removal deletes the links only.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("link")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("target")), folder + QStringLiteral("link")));
    ASSERT_TRUE(QFile::link(dir.path(), folder + QStringLiteral("outside")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("inner/deeper")));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("inner/deeper/f"), "x"));
    extraction.removeFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("target"))), "keep");
    // The outside link points at the folder that holds exe, so exe still existing shows the link
    // was not followed.
    EXPECT_TRUE(QFileInfo::exists(exe));
}

TEST_F(PackageExtractionTest, ImageNotFound)
{
    // A shell script has no program image, so read() fails with the exact error box below and
    // creates no folder under parent.
    ASSERT_TRUE(writeFile(exe, "#!/bin/sh\necho not a program image\n"));
    PackageExtraction extraction;
    EXPECT_FALSE(extraction.read(exe, user, parent));
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, QStringLiteral("実行ファイルサイズの取得に失敗しました。\r\r"
                                                 "添付されたファイルを展開できません。\r\n")
                                      + exe);
    EXPECT_EQ(user.boxes[0].style, box::IconError);
    EXPECT_TRUE(entries(parent).isEmpty());
    // A missing executable also makes read() fail.
    EXPECT_FALSE(extraction.read(dir.filePath(QStringLiteral("missing")), user, parent));
}

TEST_F(PackageExtractionTest, ImageWithoutPackageRunsNothing)
{
    // An image with no package after it gives empty program text, no box and no extracted files.
    makeExecutable(QByteArray());
    PackageExtraction extraction;
    EXPECT_EQ(extraction.read(exe, user, parent), QString());
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_TRUE(extraction.extractedFiles().isEmpty());
}

// --- 実行形式 -------------------------------------------------------------------------

TEST(PackageFunctions, RunFormByRunMode)
{
    const struct {
        RunMode mode;
        const char16_t *form;
    } cases[] = {
        {RunMode::Embedded, u"KivA"},
        {RunMode::Debugging, u"エディタ"},
        {RunMode::ScriptFile, u"Kivファイル"},
        {RunMode::Packaged, u"実行ファイル"},
    };
    // Each RunMode gets a fresh engine, and 実行形式 must return the text listed for that mode.
    for (const auto &c : cases) {
        TestEngine t;
        t.engine.runMode = c.mode;
        EXPECT_EQ(t.eval(QStringLiteral("実行形式")), QString::fromUtf16(c.form));
    }
}
