/*
 * Checks the user's own template library through its free functions and its store. An index
 * written by WriteTemplateIndex is read back by ReadTemplateIndex, which keeps the entries it can
 * use and reports problems for what it drops. Stored picture names, default names, pinyin initials
 * and the name filter are checked from tables of inputs. The recent-picture list is checked by
 * adding paths and reloading them. OwnTemplateStore is opened three times on one folder, the last
 * time after its files are damaged, and thumbnails are checked against their box.
 */
#include "canvas/library/NameFilter.h"
#include "canvas/library/OwnTemplateIndex.h"
#include "canvas/library/OwnTemplateStore.h"
#include "canvas/library/RecentPictureList.h"
#include "canvas/library/ThumbnailMaker.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "tests/PngBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mimora;

namespace {

// Builds an entry with a valid, non-empty size by default, so each row below breaks only the field
// it names.
OwnTemplate Entry(const QString &name, const QString &file, QSize size = {40, 30})
{
    return {name, file, size};
}

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT
private slots:
    void indexKeepsAnyNameAsTyped();
    void indexSkipsWhatItCannotTrust_data();
    void indexSkipsWhatItCannotTrust();
    void indexKeepsAtMostTheLimit();
    void storedFileNamesAreOurOwn();
    void defaultNameIsTheFileOrTheTime();
    void initialsFollowPinyin_data();
    void initialsFollowPinyin();
    void filterMatches_data();
    void filterMatches();
    void recentListPutsTheNewestFirst();
    void recentListFileIsChecked();
    void storeSurvivesARestartAndSkipsDamage();
    void thumbnailsFitTheirBox();
};

void TestLibrary::indexKeepsAnyNameAsTyped()
{
    // The names hold text a path or JSON writer could mishandle: a Han phrase, a parent-folder
    // path, a quote, a backslash, a newline and an emoji, plus a 32767×1 size. The name is kept as
    // typed; only the file field names the picture.
    const QList<OwnTemplate> entries = {
        Entry(QStringLiteral("熊猫 我的"), QStringLiteral("0123456789abcdef.png")),
        Entry(QStringLiteral("../../etc/passwd"), QStringLiteral("fedcba9876543210.gif")),
        Entry(QStringLiteral("quote \" back\\slash\nnew line 😀"),
              QStringLiteral("00000000000000ff.jpg"), {32767, 1}),
    };
    // A clean round trip must give back every entry, in order, with no problems.
    const TemplateIndex read = ReadTemplateIndex(WriteTemplateIndex(entries));
    QVERIFY(read.problems.isEmpty());
    QCOMPARE(read.entries.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QCOMPARE(read.entries[i].name, entries[i].name);
        QCOMPARE(read.entries[i].file, entries[i].file);
        QCOMPARE(read.entries[i].display, entries[i].display);
    }
}

void TestLibrary::indexSkipsWhatItCannotTrust_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("problems");
    // Rows built through the writer differ from a good index only in the fault the row names.
    const auto index = [](const QList<OwnTemplate> &entries) {
        return WriteTemplateIndex(entries);
    };
    const QString good = QStringLiteral("0123456789abcdef.png");
    // Each row expects exactly one problem. Where a good entry sits beside a bad one, the good one
    // is still kept, so a single fault does not discard the whole index.
    QTest::newRow("not JSON") << QByteArray("{\"templates\": [") << 0 << 1;
    QTest::newRow("no list") << QByteArray("{\"format\": 1}") << 0 << 1;
    QTest::newRow("empty file") << QByteArray() << 0 << 1;
    QTest::newRow("a path out of the folder")
        << index({Entry("a", "../0123456789abcdef.png"), Entry("b", good)}) << 1 << 1;
    QTest::newRow("a typed name as file") << index({Entry("a", "熊猫.png")}) << 0 << 1;
    QTest::newRow("upper-case hex") << index({Entry("a", "0123456789ABCDEF.png")}) << 0 << 1;
    QTest::newRow("unknown extension") << index({Entry("a", "0123456789abcdef.exe")}) << 0 << 1;
    // With two entries naming one file, the first is kept and the second counts as the problem.
    QTest::newRow("the same file twice") << index({Entry("a", good), Entry("b", good)}) << 1 << 1;
    QTest::newRow("no name") << index({Entry("", good)}) << 0 << 1;
    // A zero side and a 40000 side are both refused, while 32767 passes above, so the reader
    // bounds each side.
    QTest::newRow("empty size") << index({Entry("a", good, {0, 10})}) << 0 << 1;
    QTest::newRow("huge size") << index({Entry("a", good, {40000, 10})}) << 0 << 1;
    // The bare 3 in the list is skipped, and the object after it still loads.
    QTest::newRow("not an object")
        << QByteArray("{\"templates\": [3, {\"name\": \"a\", \"file\": \"0123456789abcdef.png\", "
                      "\"width\": 5, \"height\": 6}]}")
        << 1 << 1;
}

void TestLibrary::indexSkipsWhatItCannotTrust()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kept);
    QFETCH(int, problems);
    const TemplateIndex read = ReadTemplateIndex(bytes);
    QCOMPARE(read.entries.size(), kept);
    QCOMPARE(read.problems.size(), problems);
}

void TestLibrary::indexKeepsAtMostTheLimit()
{
    QList<OwnTemplate> entries;
    // Adds five entries past kMaxOwnTemplates, each with a distinct valid file name made from its
    // loop index.
    for (int i = 0; i < kMaxOwnTemplates + 5; ++i)
        entries.append(Entry(QString::number(i), NewStoredFileName(PictureFormat::Png, i)));
    const TemplateIndex read = ReadTemplateIndex(WriteTemplateIndex(entries));
    // The reader keeps the first kMaxOwnTemplates entries in order, so the last kept name is
    // kMaxOwnTemplates − 1. The overflow counts as one problem, not five.
    QCOMPARE(read.entries.size(), kMaxOwnTemplates);
    QCOMPARE(read.entries.last().name, QString::number(kMaxOwnTemplates - 1));
    QCOMPARE(read.problems.size(), 1);
}

void TestLibrary::storedFileNamesAreOurOwn()
{
    // A stored name is the number as sixteen zero-padded lower-case hex digits plus the format's
    // extension. 0xabc gives thirteen zeros then abc, and all bits set gives sixteen f.
    QCOMPARE(NewStoredFileName(PictureFormat::Gif, 0xabc), QStringLiteral("0000000000000abc.gif"));
    QCOMPARE(NewStoredFileName(PictureFormat::Jpeg, ~quint64(0)),
             QStringLiteral("ffffffffffffffff.jpg"));
    QCOMPARE(NewStoredFileName(PictureFormat::PcxMono, 1), QStringLiteral("0000000000000001.pcx"));
    QVERIFY(IsStoredFileName(NewStoredFileName(PictureFormat::Webp, 77)));
    // A trailing newline, a leading slash or only fifteen digits are each refused, so only the
    // exact form passes.
    QVERIFY(!IsStoredFileName(QStringLiteral("0000000000000abc.gif\n")));
    QVERIFY(!IsStoredFileName(QStringLiteral("/0000000000000abc.gif")));
    QVERIFY(!IsStoredFileName(QStringLiteral("000000000000abc.gif")));
}

void TestLibrary::defaultNameIsTheFileOrTheTime()
{
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The file's base name loses only its last suffix, so the dot in the middle stays.
    QCOMPARE(DefaultTemplateName(QStringLiteral("/home/me/狗头.final.gif"), now),
             QStringLiteral("狗头.final"));
    // With no path, or with a name that is only a suffix, the name falls back to the given time,
    // written as year-month-day then hours.minutes.seconds.
    QCOMPARE(DefaultTemplateName(QString(), now), QStringLiteral("2026-03-04 05.06.07"));
    QCOMPARE(DefaultTemplateName(QStringLiteral("/home/me/.hidden"), now),
             QStringLiteral("2026-03-04 05.06.07"));
}

void TestLibrary::initialsFollowPinyin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    // Each Han character gives the first letter of its pinyin, Latin letters are lower-cased and
    // digits are kept. In the mixed row the space and ! vanish, giving dogegt, and an emoji alone
    // gives an empty string.
    QTest::newRow("熊猫头1") << QStringLiteral("熊猫头1") << QStringLiteral("xmt1");
    QTest::newRow("蘑菇头10") << QStringLiteral("蘑菇头10") << QStringLiteral("mgt10");
    QTest::newRow("斯巴达1") << QStringLiteral("斯巴达1") << QStringLiteral("sbd1");
    QTest::newRow("黑人问号") << QStringLiteral("黑人问号") << QStringLiteral("hrwh");
    QTest::newRow("理直气壮") << QStringLiteral("理直气壮") << QStringLiteral("lzqz");
    QTest::newRow("懵逼狗") << QStringLiteral("懵逼狗") << QStringLiteral("mbg");
    QTest::newRow("mixed") << QStringLiteral("Doge 狗头!") << QStringLiteral("dogegt");
    QTest::newRow("Latin") << QStringLiteral("Tarvik") << QStringLiteral("tarvik");
    QTest::newRow("common") << QStringLiteral("我的表情包") << QStringLiteral("wdbqb");
    QTest::newRow("emoji only") << QStringLiteral("😀") << QString();
}

void TestLibrary::initialsFollowPinyin()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(PinyinInitials(name), initials);
}

void TestLibrary::filterMatches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("shown");
    // A row is shown when the query appears, ignoring case, as one unbroken run in the name or in
    // its initials: xm and mt1 both sit inside xmt1.
    QTest::newRow("initials") << QStringLiteral("熊猫头1") << QStringLiteral("xm") << true;
    QTest::newRow("initials inside") << QStringLiteral("熊猫头1") << QStringLiteral("mt1") << true;
    QTest::newRow("other initials") << QStringLiteral("蘑菇头2") << QStringLiteral("xm") << false;
    QTest::newRow("characters") << QStringLiteral("打脸") << QStringLiteral("脸") << true;
    QTest::newRow("any case") << QStringLiteral("Tarvik") << QStringLiteral("ARV") << true;
    // An empty query shows every name.
    QTest::newRow("nothing typed") << QStringLiteral("短发1") << QString() << true;
    // This name's initials are df1, so fd, with its letters swapped, does not match.
    QTest::newRow("out of order") << QStringLiteral("短发1") << QStringLiteral("fd") << false;
    // The space is part of the query and matches the space in the name.
    QTest::newRow("with a space") << QStringLiteral("my face") << QStringLiteral("y f") << true;
}

void TestLibrary::filterMatches()
{
    QFETCH(QString, name);
    QFETCH(QString, query);
    QFETCH(bool, shown);
    QCOMPARE(MatchesFilter(name, PinyinInitials(name), query), shown);
}

void TestLibrary::recentListPutsTheNewestFirst()
{
    QStringList list;
    // Adds twelve paths one at a time. Each new path goes first, and the list is cut to
    // kMaxRecentPictures.
    for (int i = 0; i < 12; ++i)
        list = WithRecentPicture(list, QStringLiteral("/p/%1.png").arg(i));
    QCOMPARE(list.size(), kMaxRecentPictures);
    QCOMPARE(list.first(), QStringLiteral("/p/11.png"));
    // With /p/11 first and /p/2 last, the two oldest paths, 0 and 1, were dropped.
    QCOMPARE(list.last(), QStringLiteral("/p/2.png"));
    // Adding a path already listed moves it to the front instead of adding a copy, so the size
    // stays the same.
    list = WithRecentPicture(list, QStringLiteral("/p/5.png"));
    QCOMPARE(list.size(), kMaxRecentPictures);
    QCOMPARE(list.first(), QStringLiteral("/p/5.png"));
    QCOMPARE(list.count(QStringLiteral("/p/5.png")), 1);
    // Writing the list and then reading it gives it back unchanged.
    QCOMPARE(ReadRecentPictures(WriteRecentPictures(list)), list);
}

void TestLibrary::recentListFileIsChecked()
{
    QString problem;
    // Bytes that are not JSON give an empty list and set problem.
    QVERIFY(ReadRecentPictures("[", &problem).isEmpty());
    QVERIFY(!problem.isEmpty());
    problem.clear();
    // The relative path, the number and the second /a.png are dropped without a problem. Only
    // absolute string paths survive, each kept at its first position.
    const QByteArray bytes = R"({"recent": ["/a.png", "relative.png", 5, "/a.png", "/图/b.gif"]})";
    QCOMPARE(ReadRecentPictures(bytes, &problem),
             QStringList({QStringLiteral("/a.png"), QStringLiteral("/图/b.gif")}));
    QVERIFY(problem.isEmpty());
}

void TestLibrary::storeSurvivesARestartAndSkipsDamage()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("templates"));
    // A name with a parent-folder path and quotes must come back as typed and never shape a file
    // name.
    const QString name = QStringLiteral("../我的 \"模板\"/x");
    {
        OwnTemplateStore store(folder);
        QCOMPARE(store.count(), 0);
        QSignalSpy added(&store, &OwnTemplateStore::added);
        QSignalSpy stored(&store, &OwnTemplateStore::stored);
        // The display size of 100×40 differs from the 50×20 picture and is kept with the entry.
        store.add(name, PngBytes({50, 20}), {100, 40});
        store.add(QStringLiteral("second"), PngBytes({8, 8}), {8, 8});
        store.add(QStringLiteral("third"), PngBytes({9, 9}), {9, 9});
        // Writes finish on another thread, so the test waits for stored. By then added has fired
        // for all three.
        QTRY_COMPARE(stored.size(), 3);
        QCOMPARE(added.size(), 3);
        QCOMPARE(store.entries().at(0).name, name);
        // Removing index 1 drops second, so the rename at index 1 now applies to third.
        store.remove(1);
        store.rename(1, QStringLiteral("改名"));
        // Waiting before the store goes makes every file write reach the folder before the folder
        // is listed.
        store.waitForWrites();
    }
    // Only the index and the two pictures left, under the store's own names.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // Three files means the index and two pictures, so removing the entry also deleted its
    // picture.
    QCOMPARE(files.size(), 3);
    QVERIFY(files.contains(QStringLiteral("index.json")));
    {
        OwnTemplateStore store(folder);
        QCOMPARE(store.count(), 2);
        QCOMPARE(store.entries().at(0).name, name);
        QCOMPARE(store.entries().at(0).display, QSize(100, 40));
        QCOMPARE(store.entries().at(1).name, QStringLiteral("改名"));
        // Damages both entries: one picture is overwritten with words and the other is deleted.
        QFile damaged(store.picturePath(0));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture at all, just some words");
        damaged.close();
        QVERIFY(QFile::remove(store.picturePath(1)));
    }
    OwnTemplateStore store(folder);
    // A fresh store keeps neither entry: one has unreadable bytes in place of its picture, and the
    // other has no file at all.
    QCOMPARE(store.count(), 0);
}

void TestLibrary::thumbnailsFitTheirBox()
{
    // The 400×400 template is shrunk to fill the square box exactly.
    const QImage large = MakeThumbnail(TemplatePicture(27)); // 400 × 400
    QCOMPARE(large.size(), QSize(kThumbnailSide, kThumbnailSide));
    // Scaling keeps the ratio: 300×60 shrunk to a width of 160 gives a height of 60 × 160 / 300 =
    // 32.
    QCOMPARE(MakeThumbnail(PngBytes({300, 60})).size(), QSize(160, 32));
    // A picture already inside the box is not enlarged.
    QCOMPARE(MakeThumbnail(PngBytes({20, 10})).size(), QSize(20, 10));
    // Bytes that are not a picture give a null image.
    QVERIFY(MakeThumbnail("garbage").isNull());
}

QTEST_MAIN(TestLibrary)
#include "tst_library.moc"
