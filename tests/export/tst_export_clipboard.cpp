/*
 * Checks that CopyImageToClipboard decodes a capture onto the system clipboard, replacing whatever
 * was copied before. A capture it cannot decode is refused, and the clipboard keeps the previous
 * picture. The copy offers a mark format and PNG, plus BMP only while the BMP stays under 4 MiB.
 * Each format is encoded once and then handed out again unchanged.
 */
#include "CapturedPicture.h"
#include "export/clipboard/CopyImageToClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using namespace mimora;

class TestClipboard : public QObject
{
    Q_OBJECT
private slots:
    void copyPutsThePictureOnTheClipboard();
    void refusedCaptureLeavesClipboardAlone_data();
    void refusedCaptureLeavesClipboardAlone();
    void offeredAsPngAndBmpEachMadeOnce_data();
    void offeredAsPngAndBmpEachMadeOnce();
};

void TestClipboard::copyPutsThePictureOnTheClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage first = SeededPicture(QSize(379, 384), 3);
    QVERIFY(CopyImageToClipboard(CaptureOf(first)));
    // The clipboard image is converted to RGB32 so it can compare equal with the RGB32 picture.
    QCOMPARE(clipboard->image().convertToFormat(QImage::Format_RGB32), first);

    // A second copy replaces the first.
    const QImage second = SeededPicture(QSize(17, 5), 7);
    QVERIFY(CopyImageToClipboard(CaptureOf(second)));
    QCOMPARE(clipboard->image().convertToFormat(QImage::Format_RGB32), second);
}

void TestClipboard::refusedCaptureLeavesClipboardAlone_data()
{
    QTest::addColumn<QByteArray>("capture");
    QTest::newRow("empty") << QByteArray();
    // Dropping the last 3 bytes leaves a capture whose size no longer matches its header.
    QByteArray cut = CaptureOf(SeededPicture(QSize(10, 10), 1));
    cut.chop(3);
    QTest::newRow("cut short") << cut;
    // These are the opening bytes of another image format, not a capture.
    QTest::newRow("not a capture") << QByteArray("\x89PNG\r\n\x1a\n", 8);
}

void TestClipboard::refusedCaptureLeavesClipboardAlone()
{
    QFETCH(QByteArray, capture);
    const QImage before = SeededPicture(QSize(6, 4), 5);
    // A known picture is copied first, so any change made by the refused copy would show.
    QVERIFY(CopyImageToClipboard(CaptureOf(before)));
    QVERIFY(!CopyImageToClipboard(capture));
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), before);
}

void TestClipboard::offeredAsPngAndBmpEachMadeOnce_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("formats");
    const QString mark = QStringLiteral("application/x-mimora-copy");
    // The formats are listed in the order they are offered, with the mark first. At 379 × 384 the
    // BMP is 1140 × 384 + 54 = 437814 bytes.
    QTest::newRow("small") << QSize(379, 384) << QStringList({mark, "image/png", "image/bmp"});
    // Its BMP would take a manager longer to fetch than an exit may wait.
    QTest::newRow("past 4 MiB of BMP") << QSize(1300, 1100) << QStringList({mark, "image/png"});
}

void TestClipboard::offeredAsPngAndBmpEachMadeOnce()
{
    // A clipboard manager asks for every format offered, at copy time or at exit: a few cheap
    // ones, each made once, keep that short for a large picture.
    QFETCH(QSize, size);
    QFETCH(QStringList, formats);
    const QImage picture = SeededPicture(size, 11);
    QVERIFY(CopyImageToClipboard(CaptureOf(picture)));
    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    QVERIFY(held);
    QCOMPARE(held->formats(), formats);
    // The mark is skipped because it carries no picture. Each image format must decode to the
    // picture.
    for (const QString &type : formats.mid(1)) {
        const QByteArray first = held->data(type);
        // Dropping the leading "image/" and upper-casing the rest gives the reader's format name,
        // for example "image/png" becomes "PNG".
        const QByteArray format = type.mid(6).toUpper().toLatin1();
        QCOMPARE(QImage::fromData(first, format).convertToFormat(QImage::Format_RGB32), picture);
        // A second fetch returns the same buffer, which shows the bytes were stored rather than
        // encoded again.
        QCOMPARE(held->data(type).constData(), first.constData()); // the same bytes, kept
    }
    // A format that was not offered gives empty data.
    QVERIFY(held->data(QStringLiteral("image/jpeg")).isEmpty()); // nothing else is made
}

QTEST_MAIN(TestClipboard)
#include "tst_export_clipboard.moc"
