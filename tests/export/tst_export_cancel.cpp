// A cancel meeting the end of an export: whichever comes first decides, so a cancel that comes
// after the last frame is written, up to the moment the file is named, still leaves nothing,
// and one that comes later is refused rather than reported as cancelled beside a file.
#include "../decode/DotAnimation.h"
#include "export/animation/AnimationFiles.h"
#include "export/files/FolderFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <unistd.h>

using namespace mimora;

namespace {

// Lists every entry, hidden and system ones included, sorted by name, so a temporary file left
// behind would also show up.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

AnimationSnapshot Dots(int frames)
{
    AnimationSnapshot snapshot;
    snapshot.shown.canvas = {QImage(), QSize(16, 12), false, Qt::black, {}};
    snapshot.animation = DotAnimation(16, 12, frames, 10);
    return snapshot;
}

enum class Way
{
    SaveGifAs,
    SavePngAs,
    GifToFolder,
    CopyGif
};

// Runs one of four exports on a five-frame snapshot. The two SaveAs paths write a.gif or a.png,
// SaveGifToFolder names its file from the current time, and EncodeGif only returns bytes. The
// final return is reached only for a value outside the enum.
FileExportResult Run(Way way, const QString &folder, AnimationExportControl &control)
{
    const AnimationSnapshot snapshot = Dots(5);
    switch (way) {
    case Way::SaveGifAs:
        return SaveAs(snapshot, folder + QStringLiteral("/a.gif"), SaveFormat::Gif, control);
    case Way::SavePngAs:
        return SaveAs(snapshot, folder + QStringLiteral("/a.png"), SaveFormat::Png, control);
    case Way::GifToFolder:
        return SaveGifToFolder(snapshot, folder, QDateTime::currentDateTime(), control);
    case Way::CopyGif:
        return EncodeGif(snapshot, control);
    }
    return {};
}

} // namespace

// Registering the enums lets QTest::addColumn and QFETCH carry them as test data.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Naming)

class TestExportCancel : public QObject
{
    Q_OBJECT
private slots:
    void cancelOrCommitOneWins();
    void cancelAfterTheLastFrameLeavesNothing_data();
    void cancelAfterTheLastFrameLeavesNothing();
    // Uses the same four export ways as the test above.
    void cancelAfterTheEndIsRefused_data() { cancelAfterTheLastFrameLeavesNothing_data(); }
    void cancelAfterTheEndIsRefused();
    void cancelAtTheNameLeavesTheFolderAsItWas_data();
    void cancelAtTheNameLeavesTheFolderAsItWas();
};

void TestExportCancel::cancelOrCommitOneWins()
{
    // The window's cancel and the worker's commit, on two threads at once, many times: never
    // both, never neither.
    for (int round = 0; round < 2000; ++round) {
        // A fresh control each round, because a control that has answered keeps that answer.
        AnimationExportControl control;
        bool cancelTook = false, commitTook = false;
        std::thread cancel([&] { cancelTook = control.cancel(); });
        std::thread commit([&] { commitTook = control.commit(); });
        cancel.join();
        commit.join();
        // Exactly one of the two calls must have succeeded.
        QVERIFY2(cancelTook != commitTook, qPrintable(QString::number(round)));
        QCOMPARE(control.cancelled(), cancelTook);
        // Asked again, each keeps its answer.
        QCOMPARE(control.cancel(), cancelTook);
        QCOMPARE(control.commit(), commitTook);
    }
}

void TestExportCancel::cancelAfterTheLastFrameLeavesNothing_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("另存为 GIF") << Way::SaveGifAs;
    QTest::newRow("另存为 PNG") << Way::SavePngAs;
    QTest::newRow("GIF to the desktop") << Way::GifToFolder;
    QTest::newRow("GIF for the clipboard") << Way::CopyGif;
}

void TestExportCancel::cancelAfterTheLastFrameLeavesNothing()
{
    QFETCH(Way, way);
    QTemporaryDir folder;
    AnimationExportControl control;
    int cancelledAt = -1;
    control.progress = [&](int done, int total) {
        // A still picture tells only its start; an animation each frame.
        if (done == total || total == 1) {
            cancelledAt = done;
            control.cancel();
        }
    };
    const FileExportResult result = Run(way, folder.path(), control);
    QVERIFY(cancelledAt >= 0);
    QVERIFY(result.cancelled);
    QVERIFY(!result.saved.ok);
    QVERIFY(result.bytes.isEmpty());
    QVERIFY(result.shownPng.isEmpty());
    // The folder must stay empty: no finished file and no leftover temporary.
    QCOMPARE(Entries(folder.path()), QStringList());
}

void TestExportCancel::cancelAfterTheEndIsRefused()
{
    QFETCH(Way, way);
    QTemporaryDir folder;
    AnimationExportControl control;
    const FileExportResult result = Run(way, folder.path(), control);
    QVERIFY2(result.saved.ok, qPrintable(result.saved.error));
    QVERIFY(!result.cancelled);
    // The finished export has already committed, so a later cancel returns false and leaves
    // cancelled() false.
    QVERIFY(!control.cancel());
    QVERIFY(!control.cancelled());
    // Copying writes no file, so its bytes and its 16x12 shown PNG are checked; each other way
    // must leave exactly one file.
    if (way == Way::CopyGif) {
        QVERIFY(!result.bytes.isEmpty());
        QCOMPARE(QImage::fromData(result.shownPng, "PNG").size(), QSize(16, 12));
    } else {
        QCOMPARE(Entries(folder.path()).size(), 1);
    }
}

void TestExportCancel::cancelAtTheNameLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<Naming>("naming");
    QTest::newRow("a new name") << Naming::NeverReplace;
    QTest::newRow("replacing a file") << Naming::Replace;
}

void TestExportCancel::cancelAtTheNameLeavesTheFolderAsItWas()
{
    // The file complete and synced, the cancel comes at the last moment before its name.
    QFETCH(Naming, naming);
    QTemporaryDir folder;
    // An existing a.gif holding "old", which neither naming may change.
    QFile old(folder.filePath(QStringLiteral("a.gif")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    AnimationExportControl control;
    // The writer returns nullopt after writing "new", or an error text. The last callback runs
    // just before the file is named: it cancels and then asks to commit, which fails because the
    // cancel won, so the file must not be named.
    const SaveResult result = WriteFolderFile(
        folder.path(), QStringLiteral("a"), QStringLiteral(".gif"), naming,
        [](int fd) {
            return ::write(fd, "new", 3) == 3 ? std::nullopt
                                              : std::optional<QString>(QStringLiteral("write"));
        },
        TemporaryFile::Unnamed,
        [&control] {
            control.cancel();
            return control.commit();
        });
    QVERIFY(!result.ok);
    // Only the old a.gif remains, with its old contents.
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("a.gif")});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

QTEST_MAIN(TestExportCancel)
#include "tst_export_cancel.moc"
