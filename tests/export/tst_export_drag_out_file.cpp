// The files behind a picture dragged out: where they go, what they hold, when they go away, and
// that nothing outside them is ever touched.
#include "export/dragout/DragOutFile.h"
#include "export/files/DateTimeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mimora;

namespace {

// A fixed moment makes every name built from it predictable.
const QDateTime kWhen(QDate(2026, 5, 1), QTime(9, 30, 5));

// A failed QVERIFY here returns only from this helper, so the calling test goes on after the
// failure is recorded.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Aging the entry itself means a link can be made old without touching the file it points to.
void MakeOld(const QString &path)
{
    // Two hours back, without following a link: the entry itself ages.
    const timespec times[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
    // Both the access time and the modification time are set 7200 seconds back.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
             0);
}

// lstat reports a link's own mode rather than its target's. The mask keeps the permission and
// special bits, and a failed call leaves st zeroed, so the result is 0.
mode_t ModeOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

QStringList Names(const QString &folder)
{
    // System is included so that links are listed too, even dangling ones. Sorting by name lets
    // two listings compare in order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                  QDir::Name);
}

} // namespace

class DragOutFileTest : public QObject
{
    Q_OBJECT
private slots:
    void privateFolderInTheCache();
    void folderNotOursIsLeftAlone_data();
    void folderNotOursIsLeftAlone();
    void eachDragGetsItsOwnFile();
    void nothingWrittenWithoutPicture();
    void keepsOnlyTheNewestFew_data();
    void keepsOnlyTheNewestFew();
    void ourFileNames_data();
    void ourFileNames();
    void startUpRemovesOnlyOldFilesOfOurs();
};

void DragOutFileTest::privateFolderInTheCache()
{
    QTemporaryDir cache;
    // The cache path comes from XDG_CACHE_HOME and the application name, so the folder lands
    // inside the temporary directory.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QCoreApplication::setApplicationName(QStringLiteral("Mimora"));
    const QString preferred = DragOutFolderPath();
    QCOMPARE(preferred, cache.filePath(QStringLiteral("Mimora/drag")));
    DragOutFiles files(preferred);
    QVERIFY(!QFileInfo::exists(preferred)); // only a drag makes it
    const QString file = files.write("png", kWhen);
    QCOMPARE(QFileInfo(file).path(), preferred);
    QCOMPARE(files.folder(), preferred);
    // The folder grants nothing to group or others, and each file is readable and writable only by
    // its owner.
    QCOMPARE(ModeOf(preferred) & 077, mode_t(0));
    QCOMPARE(ModeOf(file), mode_t(0600));
}

void DragOutFileTest::folderNotOursIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to the user's pictures") << "link";
    QTest::newRow("our folder, open to others") << "open";
    QTest::newRow("another user's folder") << "foreign";
    QTest::newRow("a file") << "file";
}

void DragOutFileTest::folderNotOursIsLeftAlone()
{
    // Planted by someone else, or made by hand: such a "drag folder" is neither used nor
    // cleaned nor changed, and the drag goes to a fresh private folder instead.
    QFETCH(QString, kind);
    QTemporaryDir home;
    const QString pictures = home.filePath(QStringLiteral("Pictures"));
    QVERIFY(QDir().mkpath(pictures + QStringLiteral("/album")));
    // The folder is set to 0755, so the "open" case is a folder that others can read and enter.
    QVERIFY(QFile::setPermissions(pictures, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther));
    // Named as a drag names its file, and old: what cleaning would take if it looked here.
    const QString precious = pictures + u'/' + DateTimeText(kWhen) + QStringLiteral(".png");
    WriteFile(precious, "holiday");
    WriteFile(pictures + QStringLiteral("/album/photo.png"), "photo");
    MakeOld(precious);
    const QString drag = home.filePath(QStringLiteral("drag"));
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(pictures, drag));
    } else if (kind == QLatin1String("file")) {
        WriteFile(drag, "not a folder");
    } else {
        QVERIFY(QDir().rename(pictures, drag));
        if (kind == QLatin1String("foreign")) {
            // Changing a folder's owner needs root, so other users skip this case.
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QCOMPARE(::chown(QFile::encodeName(drag).constData(), 65534, 65534), 0);
            QVERIFY(QFile::setPermissions(drag,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }
    // For a link, the folder it points to is the one that must stay unchanged.
    const QString watched = kind == QLatin1String("link") ? pictures : drag;
    const mode_t mode = ModeOf(watched);
    const QStringList before = Names(watched);

    // Cleaning is run a day later with a 60-second limit, so the old file would qualify if the
    // folder were accepted.
    CleanDragOutFolder(drag, kWhen.addDays(1), 60);
    DragOutFiles files(drag);
    const QString file = files.write("png", kWhen);
    QVERIFY(!file.isEmpty());
    const QString fresh = QFileInfo(file).path();
    // The file that is written goes to a new folder under XDG_RUNTIME_DIR with mode 0700.
    QVERIFY2(fresh.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/'), qPrintable(file));
    QCOMPARE(ModeOf(fresh), mode_t(0700));
    QCOMPARE(Names(watched), before);
    QCOMPARE(ModeOf(watched), mode);
    if (kind != QLatin1String("file"))
        QVERIFY(QFileInfo::exists(watched + QStringLiteral("/album/photo.png")));
    // The fresh folder lies outside the temporary directory, so it is removed here.
    QDir(fresh).removeRecursively();
}

void DragOutFileTest::eachDragGetsItsOwnFile()
{
    QTemporaryDir home;
    DragOutFiles files(home.filePath(QStringLiteral("drag")));
    const QString first = files.write("first png", kWhen);
    const QString second = files.write("second png", kWhen);
    // Both writes share one moment, so the second name gets " (2)" before the extension. The
    // extension does not come from the bytes written.
    QCOMPARE(QFileInfo(first).fileName(), DateTimeText(kWhen) + QStringLiteral(".png"));
    QCOMPARE(QFileInfo(second).fileName(), DateTimeText(kWhen) + QStringLiteral(" (2).png"));
    for (const auto &[path, bytes] : {std::pair{first, "first png"}, {second, "second png"}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(bytes));
        // holds reports the files this object wrote.
        QVERIFY(files.holds(path));
    }
}

void DragOutFileTest::nothingWrittenWithoutPicture()
{
    QTemporaryDir home;
    DragOutFiles files(home.filePath(QStringLiteral("drag")));
    // Empty bytes give an empty path, and the folder is not created.
    QVERIFY(files.write(QByteArray(), kWhen).isEmpty());
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("drag"))));
}

void DragOutFileTest::keepsOnlyTheNewestFew_data()
{
    QTest::addColumn<int>("maxFiles");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("kept");
    // Each of the 8 files is 10 bytes. A limit of 25 bytes keeps 2 files (20 bytes), because 3
    // would be 30 bytes. A limit of 5 bytes still keeps the newest file, although it alone is 10
    // bytes.
    QTest::newRow("by count") << 4 << qint64(1000) << 4;
    QTest::newRow("by size") << 4 << qint64(25) << 2;
    QTest::newRow("the newest even when too large") << 4 << qint64(5) << 1;
}

void DragOutFileTest::keepsOnlyTheNewestFew()
{
    QFETCH(int, maxFiles);
    QFETCH(qint64, maxBytes);
    QFETCH(int, kept);
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("drag"));
    DragOutFiles files(folder, maxFiles, maxBytes);
    QStringList written;
    for (int i = 0; i < 7; ++i)
        written.append(files.write(QByteArray(10, char('a' + i)), kWhen));
    // A file the user put there, named like ours: not one this run wrote, so it stays.
    WriteFile(folder + QStringLiteral("/2020年1月1日.png"), "theirs");
    written.append(files.write(QByteArray(10, 'h'), kWhen.addSecs(1)));

    QStringList expected;
    // The expected names are the last kept names written, plus the user's file.
    for (const QString &path : written.mid(written.size() - kept))
        expected.append(QFileInfo(path).fileName());
    expected.append(QStringLiteral("2020年1月1日.png"));
    expected.sort();
    QCOMPARE(Names(folder), expected);
}

void DragOutFileTest::ourFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("date and time") << DateTimeText(kWhen) + ".png" << true;
    QTest::newRow("midnight") << "2026年5月1日.png" << true;
    QTest::newRow("numbered") << DateTimeText(kWhen) + " (12).png" << true;
    // A number suffix must not be zero.
    QTest::newRow("no number zero") << "2026年5月1日 (0).png" << false;
    // A .gif with a number counts as ours too, not only a .png.
    QTest::newRow("a copied animation") << DateTimeText(kWhen) + " (2).gif" << true;
    QTest::newRow("other extension") << "2026年5月1日.jpg" << false;
    QTest::newRow("prefixed") << "x2026年5月1日.png" << false;
    QTest::newRow("a folder of old builds") << "Ab3xYz" << false;
    QTest::newRow("a photo") << "IMG_0001.png" << false;
}

void DragOutFileTest::ourFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(IsDragOutFileName(name), ours);
}

void DragOutFileTest::startUpRemovesOnlyOldFilesOfOurs()
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("drag"));
    const QString outside = home.filePath(QStringLiteral("outside.png"));
    WriteFile(outside, "outside");
    QVERIFY(QDir().mkdir(folder));
    // The folder is created with mode 0700, so cleaning accepts it as ours, unlike the "open"
    // case.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto in = [&](const char *name) { return folder + u'/' + QString::fromUtf8(name); };
    WriteFile(in("2026年5月1日9时30分5秒.png"), "old");
    // The fresh file is not made old below, so it is newer than the age limit and stays.
    WriteFile(in("2026年5月1日9时30分5秒 (2).png"), "fresh");
    WriteFile(in("notes.txt"), "old, not ours");
    // A link named like our files must stay, and so must the file outside that it points to.
    QVERIFY(QFile::link(outside, in("2026年5月1日9时31分.png")));
    // A folder named like our files is kept, and so is what it contains.
    QVERIFY(QDir().mkpath(in("2026年5月1日9时32分.png")));
    WriteFile(in("2026年5月1日9时32分.png/2026年5月1日.png"), "inside a folder");
    QVERIFY(QDir().mkpath(in("Ab3xYz")));
    WriteFile(in("Ab3xYz/2026年5月1日.png"), "an old build's drag");
    for (const char *name : {"2026年5月1日9时30分5秒.png", "notes.txt", "2026年5月1日9时31分.png",
                             "2026年5月1日9时32分.png", "Ab3xYz",
                             "2026年5月1日9时32分.png/2026年5月1日.png", "Ab3xYz/2026年5月1日.png"})
        MakeOld(in(name));
    MakeOld(outside);

    // Every aged entry is 7200 seconds old, which is past the 3600-second limit.
    CleanDragOutFolder(folder, QDateTime::currentDateTime(), 3600);
    // Only the old plain file with our name is removed.
    QCOMPARE(Names(folder),
             QStringList({"2026年5月1日9时30分5秒 (2).png", "2026年5月1日9时31分.png",
                          "2026年5月1日9时32分.png", "Ab3xYz", "notes.txt"}));
    QVERIFY(QFileInfo::exists(outside));
    QVERIFY(QFileInfo::exists(in("2026年5月1日9时32分.png/2026年5月1日.png")));
    QVERIFY(QFileInfo::exists(in("Ab3xYz/2026年5月1日.png")));
    // An empty folder path must return without touching anything.
    CleanDragOutFolder(QString(), QDateTime::currentDateTime(), 0); // no folder: nothing to do
}

QTEST_GUILESS_MAIN(DragOutFileTest)
#include "tst_export_drag_out_file.moc"
