// What a drag of the finished picture carries, and that a picture is encoded once however often
// it is dragged.
#include "CapturedPicture.h"
#include "export/DragOutPicture.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace mimora;

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DragOutPictureTest : public QObject
{
    Q_OBJECT
private slots:
    void offerHoldsTheCapturedPixels();
    void previewOfALargePicture();
    void samePictureIsEncodedOnce();
    void noPictureNoDrag();
};

void DragOutPictureTest::offerHoldsTheCapturedPixels()
{
    QTemporaryDir home;
    DragOutPicture out(home.filePath(QStringLiteral("drag")));
    const QImage picture = SeededPicture(QSize(379, 384), 5);
    QVERIFY(out.prepare(CaptureOf(picture), QDateTime::currentDateTime()));
    QCOMPARE(out.preview(400), picture); // small enough to be shown whole
    QCOMPARE(out.preview(128).size(), QSize(126, 128));
    std::unique_ptr<QMimeData> offer(out.offer());
    QCOMPARE(offer->formats(), QStringList({"image/png", "text/uri-list"}));
    const QByteArray png = offer->data(QStringLiteral("image/png"));
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), picture);
    QVERIFY(offer->hasUrls());
    const QList<QUrl> urls = offer->urls();
    QCOMPARE(urls.size(), 1);
    QCOMPARE(QFileInfo(urls[0].toLocalFile()).path(), home.filePath(QStringLiteral("drag")));
    QCOMPARE(Contents(urls[0].toLocalFile()), png);
    QCOMPARE(offer->data(QStringLiteral("text/uri-list")), urls[0].toEncoded() + "\r\n");
}

void DragOutPictureTest::previewOfALargePicture()
{
    // Red above, blue below, a green band at the right: the right way up, in proportion.
    QImage picture(3000, 1500, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 750; y < 1500; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)), 3000, qRgb(0, 0, 255));
    for (int y = 0; y < 1500; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)) + 2700, 300, qRgb(0, 255, 0));
    QTemporaryDir home;
    DragOutPicture out(home.filePath(QStringLiteral("drag")));
    QVERIFY(out.prepare(CaptureOf(picture), QDateTime::currentDateTime()));
    const QImage preview = out.preview(128);
    QCOMPARE(preview.size(), QSize(128, 64));
    QCOMPARE(preview.pixel(10, 5), qRgb(255, 0, 0));
    QCOMPARE(preview.pixel(10, 58), qRgb(0, 0, 255));
    QCOMPARE(preview.pixel(125, 30), qRgb(0, 255, 0));
}

void DragOutPictureTest::samePictureIsEncodedOnce()
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("drag"));
    DragOutPicture out(folder);
    const QByteArray capture = CaptureOf(SeededPicture(QSize(300, 200), 3));
    QVERIFY(out.prepare(capture, QDateTime::currentDateTime()));
    const QByteArray png = out.png();
    const QString file = out.file();

    // The same pixels captured again, as a second drag of an unchanged canvas captures them.
    QVERIFY(out.prepare(QByteArray(capture.constData(), capture.size()),
                        QDateTime::currentDateTime().addSecs(5)));
    QCOMPARE(out.png().constData(), png.constData());
    QCOMPARE(out.file(), file);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);

    // A removed file is written again; a changed picture is encoded anew, into a file of its own.
    QVERIFY(QFile::remove(file));
    QCOMPARE(Contents(out.file()), png);
    const QImage changed = SeededPicture(QSize(300, 200), 4);
    QVERIFY(out.prepare(CaptureOf(changed), QDateTime::currentDateTime()));
    QCOMPARE(QImage::fromData(out.png(), "PNG").convertToFormat(QImage::Format_RGB32), changed);
    QVERIFY(out.file() != file);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

void DragOutPictureTest::noPictureNoDrag()
{
    QTemporaryDir home;
    DragOutPicture out(home.filePath(QStringLiteral("drag")));
    QVERIFY(!out.prepare(QByteArray(), QDateTime::currentDateTime()));
    QVERIFY(out.png().isEmpty());
    QVERIFY(out.file().isEmpty());
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("drag"))));
}

QTEST_GUILESS_MAIN(DragOutPictureTest)
#include "tst_export_drag_out_picture.moc"
