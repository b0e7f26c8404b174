// The files behind a picture dragged out: where they go, what they hold, when they go away.
#include "export/DateTimeText.h"
#include "export/DragOutFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <filesystem>

using namespace mimora;

class DragOutFileTest : public QObject
{
    Q_OBJECT
private slots:
    void privateFolderInTheCache();
    void eachDragGetsItsOwnFile();
    void nothingWrittenWithoutFolderOrPicture();
    void startUpRemovesOnlyOldEntries();
};

void DragOutFileTest::privateFolderInTheCache()
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QCoreApplication::setApplicationName(QStringLiteral("Mimora"));
    QCOMPARE(DragOutFolderPath(), cache.filePath(QStringLiteral("Mimora/drag")));
    QVERIFY(!QFileInfo::exists(DragOutFolderPath())); // only a drag makes it
    const QString folder = DragOutFolder();
    QCOMPARE(folder, DragOutFolderPath());
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFileInfo(folder).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());
}

void DragOutFileTest::eachDragGetsItsOwnFile()
{
    QTemporaryDir folder;
    const QDateTime when(QDate(2026, 5, 1), QTime(9, 30, 5));
    const QString first = WriteDragOutFile(folder.path(), QByteArray("first png"), when);
    const QString second = WriteDragOutFile(folder.path(), QByteArray("second png"), when);
    QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
    QCOMPARE(QFileInfo(first).fileName(), DateTimeText(when) + QStringLiteral(".png"));
    QCOMPARE(QFileInfo(second).fileName(), QFileInfo(first).fileName());
    for (const auto &[path, bytes] : {std::pair{first, "first png"}, {second, "second png"}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(bytes));
        QCOMPARE(QFileInfo(QFileInfo(path).path()).path(), folder.path());
    }
}

void DragOutFileTest::nothingWrittenWithoutFolderOrPicture()
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(WriteDragOutFile(QString(), QByteArray("png"), now).isEmpty());
    QVERIFY(WriteDragOutFile(folder.path(), QByteArray(), now).isEmpty());
    QVERIFY(WriteDragOutFile(folder.filePath(QStringLiteral("missing")), "png", now).isEmpty());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void DragOutFileTest::startUpRemovesOnlyOldEntries()
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    const QString old = WriteDragOutFile(folder.path(), QByteArray("old"), now);
    const QString fresh = WriteDragOutFile(folder.path(), QByteArray("fresh"), now);
    const QString stray = folder.filePath(QStringLiteral("stray.png"));
    QFile(stray).open(QIODevice::WriteOnly);
    // Two hours back: the drag's own folder and a stray file beside it.
    for (const QString &path : {QFileInfo(old).path(), stray})
        std::filesystem::last_write_time(path.toStdString(),
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(2));

    CleanDragOutFolder(folder.path(), now, 3600);
    QVERIFY(!QFileInfo::exists(QFileInfo(old).path()));
    QVERIFY(!QFileInfo::exists(stray));
    QVERIFY(QFileInfo::exists(fresh));
    CleanDragOutFolder(QString(), now, 0); // no folder: nothing to do, nothing else touched
    QVERIFY(QFileInfo::exists(fresh));
}

QTEST_GUILESS_MAIN(DragOutFileTest)
#include "tst_export_drag_out_file.moc"
