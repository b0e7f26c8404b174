/*
 * Checks the quick save, which writes the picture as a JPEG into a folder under a name made from a
 * date and time. It covers the name text, the desktop folder used by default, the JPEG's content,
 * the numbered names that keep an existing file, the mode under the umask, and that a failed or
 * killed save leaves no entry behind. Each save test builds a PatternStripSource of a set size and
 * calls SaveToFolder with the fixed time kWhen. It then looks at the SaveResult and at the
 * folder's entries. Process-wide state (environment, umask, file size limit, SIGXFSZ handling) is
 * changed only around the call under test and put back before its results are compared.
 */
#include "JpegChecks.h"
#include "PatternStripSource.h"
#include "Tmpfs.h"
#include "export/files/DateTimeText.h"
#include "export/files/DesktopFolderPath.h"
#include "export/files/SaveToFolder.h"
#include "export/still/ImageStripSource.h"
#include "export/still/StripRows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mimora;

namespace {

// The fixed save time. kName is the text DateTimeText gives for it, as the "all fields" row
// checks, so a save at kWhen is expected to be named kName plus an extension.
const QDateTime kWhen(QDate(2018, 8, 16), QTime(5, 43, 59));
const QString kName = QStringLiteral("2018年8月16日5时43分59秒");

// Lists every entry of a folder, sorted by name, including hidden and system ones but not . and ..
// entries. A hidden temporary file left behind therefore shows up, and an empty list means the
// folder is truly empty.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Probes for O_TMPFILE support by opening an unnamed file in the folder and closing it at once.
// Any error from open, whatever its cause, counts as no support.
bool HasUnnamedFiles(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A picture whose save stops for good half written: after its first strip it says so through
// `pipe` and waits to be killed.
class StallingSource : public PatternStripSource
{
public:
    // pipe is the write end of a pipe the parent reads from; it is neither owned nor closed here.
    StallingSource(QSize size, int pipe) : PatternStripSource(size), m_pipe(pipe) {}
    // The strip at top 0 renders normally. Any later strip first writes one byte to the pipe, then
    // blocks in pause until the process is killed, so the parent knows the first strip was already
    // handed out. If that write fails, the strip renders as usual.
    QImage renderStrip(int top, int rows) override
    {
        if (top > 0) {
            const char stalled = 's';
            if (::write(m_pipe, &stalled, 1) == 1) {
                for (;;)
                    ::pause();
            }
        }
        return PatternStripSource::renderStrip(top, rows);
    }

private:
    int m_pipe;
};

} // namespace

// Registered so TemporaryFile values can be stored in QTest data columns.
Q_DECLARE_METATYPE(mimora::TemporaryFile)

class TestSave : public QObject
{
    Q_OBJECT
private slots:
    void dateTimeText_data();
    void dateTimeText();
    void desktopFolder();
    void savesJpegOfThePicture();
    void neverReplacesAFile_data();
    void neverReplacesAFile();
    void modeFollowsUmask_data();
    void modeFollowsUmask();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void killedMidWriteLeavesNothing();
};

// Trailing fields that are zero are left out: no seconds, then no minutes, and at 0:00:00 no time
// at all. Zero fields in front of a non-zero field stay, as in 0时0分7秒, and no number has a leading
// zero.
void TestSave::dateTimeText_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    const QDate day(2018, 8, 16);
    QTest::newRow("all fields") << QDateTime(day, QTime(5, 43, 59)) << kName;
    QTest::newRow("no seconds") << QDateTime(day, QTime(5, 43, 0))
                                << QStringLiteral("2018年8月16日5时43分");
    QTest::newRow("full hour") << QDateTime(day, QTime(5, 0, 0))
                               << QStringLiteral("2018年8月16日5时");
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0, 0)) << QStringLiteral("2018年8月16日");
    QTest::newRow("seconds after midnight")
        << QDateTime(day, QTime(0, 0, 7)) << QStringLiteral("2018年8月16日0时0分7秒");
    QTest::newRow("minutes after midnight")
        << QDateTime(day, QTime(0, 5, 0)) << QStringLiteral("2018年8月16日0时5分");
    QTest::newRow("no leading zeros") << QDateTime(QDate(2018, 12, 1), QTime(13, 5, 9))
                                      << QStringLiteral("2018年12月1日13时5分9秒");
}

void TestSave::dateTimeText()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(DateTimeText(when), text);
}

// HOME and XDG_CONFIG_HOME point at a fresh temporary home, so the lookup sees only what the test
// creates. The three lookups run in turn as the Desktop folder and then the settings file appear.
// The old values are put back before the comparisons.
void TestSave::desktopFolder()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));

    // No desktop folder: the home folder, never the root.
    const QString noDesktop = DesktopFolderPath();
    // Once home/Desktop exists, it is expected to be chosen over the home folder.
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
    const QString desktop = DesktopFolderPath();
    // A desktop named in the user's XDG settings wins.
    QDir(home.path()).mkpath(QStringLiteral(".config/桌面"));
    // The settings line uses $HOME, and the expected path shows it is read relative to the
    // temporary home.
    QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/.config/桌面\"\n");
    dirs.close();
    const QString configured = DesktopFolderPath();

    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(noDesktop, home.path());
    QCOMPARE(desktop, home.filePath(QStringLiteral("Desktop")));
    QCOMPARE(configured, home.filePath(QStringLiteral(".config/桌面")));
}

void TestSave::savesJpegOfThePicture()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QSize size(379, 384);
    PatternStripSource picture(size);
    // Renders all 384 rows in one call, giving the reference image the decoded JPEG is compared
    // with.
    const QImage expected = picture.renderStrip(0, size.height());

    // The save must succeed, and the folder must end up holding kName.jpg alone. That file must
    // pass IsBaseline444 for this size, decode to 379×384, and differ from the reference by a mean
    // under 1.5 and a maximum under 24.
    const SaveResult result = SaveToFolder(picture, folder.path(), kWhen);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.filePath, folder.filePath(kName + QStringLiteral(".jpg")));
    QCOMPARE(Entries(folder.path()), QStringList{kName + QStringLiteral(".jpg")});

    QFile file(result.filePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    QVERIFY(IsBaseline444(jpeg, size));
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    QCOMPARE(decoded.size(), size);
    const PixelDifference d = Compare(decoded, expected);
    QVERIFY2(d.mean < 1.5 && d.max < 24,
             qPrintable(QStringLiteral("mean %1, max %2").arg(d.mean).arg(d.max)));
}

void TestSave::neverReplacesAFile_data()
{
    QTest::addColumn<TemporaryFile>("method");
    QTest::newRow("unnamed") << TemporaryFile::Unnamed;
    QTest::newRow("named") << TemporaryFile::Named;
}

// Three saves at the same time into one folder must be named kName.jpg, then kName (2).jpg and
// kName (3).jpg, under both temporary file methods.
void TestSave::neverReplacesAFile()
{
    QFETCH(TemporaryFile, method);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    PatternStripSource picture(QSize(40, 30));
    const QString first = kName + QStringLiteral(".jpg");
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const SaveResult result = SaveToFolder(picture, folder.path(), kWhen, method);
        QVERIFY2(result.ok, qPrintable(result.error));
        names << QFileInfo(result.filePath).fileName();
    }
    QCOMPARE(names, (QStringList{first, kName + QStringLiteral(" (2).jpg"),
                                 kName + QStringLiteral(" (3).jpg")}));

    // A file that got there first, whatever it holds, stays as it is.
    QTemporaryDir other;
    QFile existing(other.filePath(first));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("the user's own file");
    existing.close();
    // Here the plain name is already taken by a file the saver did not make. The first free name
    // is therefore (2), the other file's bytes are untouched, and the folder holds just the two
    // entries.
    const SaveResult result = SaveToFolder(picture, other.path(), kWhen, method);
    QVERIFY(result.ok);
    QCOMPARE(QFileInfo(result.filePath).fileName(), kName + QStringLiteral(" (2).jpg"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("the user's own file"));
    QCOMPARE(Entries(other.path()).size(), 2);
}

// The expected mode is 0666 with the mask's bits cleared, for example 0666 & ~077 = 0600 and 0666
// & ~002 = 0664.
void TestSave::modeFollowsUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("022") << 022 << 0644;
    QTest::newRow("077") << 077 << 0600;
    QTest::newRow("002") << 002 << 0664;
}

void TestSave::modeFollowsUmask()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    PatternStripSource picture(QSize(8, 8));
    // umask is process-wide, so it is set only around the save and restored before any check can
    // return early.
    const mode_t old = ::umask(mode_t(mask));
    const SaveResult result = SaveToFolder(picture, folder.path(), kWhen);
    ::umask(old);
    QVERIFY(result.ok);
    // Zero-initialized, so a failed stat leaves no stale bits to compare.
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(result.filePath).constData(), &info), 0);
    // Only the permission, setuid, setgid and sticky bits are compared, not the file type bits.
    QCOMPARE(int(info.st_mode & 07777), mode);
}

// Five failures, each run with both temporary file methods. kind picks how the folder is set up.
// size is 0 wide for the empty picture and 1500×1500 where the file is meant to outgrow 64 KiB.
// reason is the text the user is expected to see.
void TestSave::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<TemporaryFile>("method");
    QTest::addColumn<QString>("reason"); // in words a person understands
    const std::pair<const char *, TemporaryFile> methods[] = {{"unnamed", TemporaryFile::Unnamed},
                                                              {"named", TemporaryFile::Named}};
    for (const auto &[method, value] : methods) {
        QTest::addRow("empty picture, %s", method)
            << "plain" << QSize(0, 384) << value << "画面是空的（0 × 0）";
        QTest::addRow("missing folder, %s", method)
            << "missing" << QSize(379, 384) << value << "文件夹不存在";
        QTest::addRow("file size limit, %s", method)
            << "fsize" << QSize(1500, 1500) << value << "文件超出了允许的大小";
        QTest::addRow("full disk, %s", method)
            << "full" << QSize(1500, 1500) << value << "磁盘已满";
        QTest::addRow("read-only folder, %s", method)
            << "readonly" << QSize(379, 384) << value << "文件夹只读或无权写入";
    }
}

// The missing case uses a subfolder that is never created. The full and readonly cases mount a 64
// KiB tmpfs over the temporary folder, read-only for readonly, and skip the row when mounting
// fails.
void TestSave::failureLeavesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QFETCH(TemporaryFile, method);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    QString folder = base.path();
    std::unique_ptr<Tmpfs> mount;
    if (kind == QLatin1String("missing"))
        folder = base.filePath(QStringLiteral("gone"));
    if (kind == QLatin1String("full") || kind == QLatin1String("readonly")) {
        // A 64 KiB file system holds the start of the picture, not all of it.
        mount = std::make_unique<Tmpfs>(folder, "size=64k",
                                        kind == QLatin1String("readonly") ? MS_RDONLY : 0);
        if (!mount->mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here (%1); a full or "
                                            "read-only folder cannot be made for root")
                                 .arg(mount->error())));
    }

    // The old limit is kept so it can be restored. SIGXFSZ is ignored for the whole save, because
    // going past RLIMIT_FSIZE would otherwise kill the test process; with the signal ignored, the
    // write fails with EFBIG instead.
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (kind == QLatin1String("fsize")) {
        // Writes past 64 KiB fail with EFBIG, as on a file system with a small file limit.
        rlimit limit = oldLimit;
        // 64 * 1024 = 65536 bytes. Only the soft limit is lowered, so setting oldLimit back later
        // is allowed.
        limit.rlim_cur = 64 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    PatternStripSource picture(size);
    const SaveResult result = SaveToFolder(picture, folder, kWhen, method);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldSignal);

    // A failure must give no file path, an error and failedPath that both begin with the folder,
    // and the row's reason. It must also leave the folder with no entry at all, hidden temporaries
    // included.
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(folder), qPrintable(result.error)); // the path, then why
    QVERIFY(result.filePath.isEmpty());
    QVERIFY2(result.failedPath.startsWith(folder), qPrintable(result.failedPath));
    QTEST(result.reason, "reason");
    QCOMPARE(Entries(folder), QStringList());
    // For the full and fsize cases, recorded strips show rendering had started, so the failure
    // came during the write and not before it.
    if (kind == QLatin1String("full") || kind == QLatin1String("fsize"))
        QVERIFY2(!picture.strips().isEmpty(), "the write should have begun");
}

// Runs a save in a forked child that stalls partway, then lists the folder while the child is
// stalled. It kills the child with SIGKILL, reaps it, and expects the folder to be empty both
// during the write and after. The test is skipped where unnamed files are not supported.
void TestSave::killedMidWriteLeavesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!HasUnnamedFiles(folder.path()))
        QSKIP("this file system has no unnamed files; saves here leave a hidden name when killed");
    int stalled[2];
    QCOMPARE(::pipe(stalled), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Two strips: the first is encoded and written before the save stalls.
        StallingSource picture(QSize(4096, StripRows(4096) + 8), stalled[1]);
        SaveToFolder(picture, folder.path(), kWhen);
        ::_exit(1); // not reached: the save never ends
    }
    ::close(stalled[1]);
    char signal = 0;
    // Reading one byte means the child reached its second strip. The folder is listed at that
    // moment, and only then is the child killed.
    const bool halfWritten = ::read(stalled[0], &signal, 1) == 1;
    const QStringList whileWriting = Entries(folder.path());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(stalled[0]);

    QVERIFY2(halfWritten, "the save ended before it was half written");
    // Confirms the child ended from the SIGKILL and not by reaching _exit or by any other signal.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QCOMPARE(whileWriting, QStringList());
    QCOMPARE(Entries(folder.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestSave)
#include "tst_export_save.moc"
