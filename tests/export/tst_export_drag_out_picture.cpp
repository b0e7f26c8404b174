// What a drag of the finished picture carries: what copy takes from the same snapshot, encoded
// once however often the same picture is dragged and anew whenever anything it shows changes;
// and the small picture the pointer carries.
#include "CapturedPicture.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "caption/font/LogFont.h"
#include "export/dragout/DragOutPicture.h"
#include "export/dragout/SnapshotPreview.h"
#include "export/still/SnapshotStripSource.h"
#include "export/still/StripRows.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace mimora;

namespace {

// A file that cannot be opened reads as empty bytes.
QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PNG is decoded to RGB32 so it compares with a decoded capture.
QImage PngPixels(const QByteArray &png)
{
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

/** What copy puts on the clipboard for snapshot: its capture, decoded. */
QImage CopyOf(const PictureSnapshot &snapshot)
{
    SnapshotStripSource source(snapshot);
    // A snapshot that copy refuses gives an empty capture, which decodes to a null image.
    return DecodeCapture(EncodeCapture(source));
}

PlacedCaption Caption(const QString &text, QRect box, CaptionEffects effects = {})
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(28);
    font.setBold(true);
    // The caption is drawn at box.topLeft() with box.size(), in bold 28-pixel type with a fixed
    // colour.
    return {{{text, DescribeFont(font), 0x00203040, effects}, box.size(), {}, nullptr},
            box.topLeft()};
}

/** A picture as a canvas shows it, with captions over it. */
PictureSnapshot Snapshot(const QImage &frame, QSize canvas, bool stretched,
                         QList<PlacedCaption> captions = {})
{
    PictureSnapshot snapshot;
    // The background colour is fixed, so it only shows where the frame does not cover the canvas.
    snapshot.canvas = {frame, canvas, stretched, QColor(240, 240, 240), {}};
    snapshot.captions = std::move(captions);
    return snapshot;
}

QImage Template(int index)
{
    return QImage::fromData(TemplatePicture(index)).convertToFormat(QImage::Format_RGB32);
}

} // namespace

using Change = std::function<void(PictureSnapshot &)>;
// These declarations let QFETCH carry these types as data columns.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(PictureSnapshot)
Q_DECLARE_METATYPE(CaptionEffects)

class DragOutPictureTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any caption is drawn.
    void initTestCase() { InstallFaceSubstitutions(); }
    void offerHoldsWhatCopyTakes_data();
    void offerHoldsWhatCopyTakes();
    void encodedOncePerPicture_data();
    void encodedOncePerPicture();
    void newPicturesWhileEncoding();
    void noPictureNoDrag_data();
    void noPictureNoDrag();
    void previewShowsThePicture_data();
    void previewShowsThePicture();
    void previewShowsTheCaption_data();
    void previewShowsTheCaption();
};

void DragOutPictureTest::offerHoldsWhatCopyTakes_data()
{
    QTest::addColumn<PictureSnapshot>("snapshot");
    const QImage t0 = Template(0);
    QTest::newRow("template at its size")
        << Snapshot(t0, t0.size(), true, {Caption(QStringLiteral("配字 Wg"), {20, 150, 190, 50})});
    QTest::newRow("stretched, captions half out, effects")
        << Snapshot(Template(11), QSize(517, 301), true,
                    {Caption(QStringLiteral("上面的字"), {-60, -10, 240, 60}, {true, true, {}}),
                     Caption(QStringLiteral("下面"), {400, 260, 200, 70}, {true, false, {}})});
    // Several strips, the caption across the first strip's end.
    const int stripEnd = StripRows(900);
    QTest::newRow("taller than a strip")
        << Snapshot(SeededPicture(QSize(300, 700), 7), QSize(900, 2 * stripEnd + 5), true,
                    {Caption(QStringLiteral("跨条"), {100, stripEnd - 30, 500, 60})});
}

void DragOutPictureTest::offerHoldsWhatCopyTakes()
{
    QFETCH(PictureSnapshot, snapshot);
    // Checking for a non-null image confirms that copy accepts each snapshot before the drag is
    // compared with it.
    const QImage copied = CopyOf(snapshot);
    QVERIFY(!copied.isNull());
    QTemporaryDir home;
    DragOutPicture out(home.filePath(QStringLiteral("drag")));
    QVERIFY(out.prepare(snapshot, QDateTime::currentDateTime()));

    // The offer is owned here and deleted when the test ends.
    std::unique_ptr<QMimeData> offer(out.offer());
    // Exactly these two formats are offered, in this order.
    QCOMPARE(offer->formats(), QStringList({"image/png", "text/uri-list"}));
    const QByteArray png = offer->data(QStringLiteral("image/png"));
    QCOMPARE(PngPixels(png), copied);
    QVERIFY(offer->hasUrls());
    const QList<QUrl> urls = offer->urls();
    QCOMPARE(urls.size(), 1);
    // The one URL points into the drag folder, and the file there holds the same PNG bytes.
    QCOMPARE(QFileInfo(urls[0].toLocalFile()).path(), home.filePath(QStringLiteral("drag")));
    QCOMPARE(Contents(urls[0].toLocalFile()), png);
    // The URI list is the encoded URL followed by CRLF.
    QCOMPARE(offer->data(QStringLiteral("text/uri-list")), urls[0].toEncoded() + "\r\n");
}

void DragOutPictureTest::encodedOncePerPicture_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same"); // the picture stays what it was

    // Rebuilding the snapshot from its own values gives an equal picture, which must reuse the
    // earlier encoding and file.
    QTest::newRow("nothing, taken again") << Change([](PictureSnapshot &s) {
        s = Snapshot(s.canvas.frame, s.canvas.size, s.canvas.stretched, s.captions);
    }) << true;
    // An edit to the frame's pixels in place must still count as a new picture.
    QTest::newRow("pixels edited in place")
        << Change([](PictureSnapshot &s) { s.canvas.frame.setPixel(5, 5, qRgb(255, 0, 255)); })
        << false;
    QTest::newRow("canvas resized")
        << Change([](PictureSnapshot &s) { s.canvas.size = QSize(280, 200); }) << false;
    QTest::newRow("stretched") << Change([](PictureSnapshot &s) { s.canvas.stretched = true; })
                               << false;
    QTest::newRow("background") << Change([](PictureSnapshot &s) {
        s.canvas.background = Qt::yellow;
    }) << false;
    QTest::newRow("caption text") << Change([](PictureSnapshot &s) {
        s.captions[0].picture.look.text += QStringLiteral("!");
    }) << false;
    QTest::newRow("caption font") << Change([](PictureSnapshot &s) {
        s.captions[0].picture.look.font.pixelSize = 20;
    }) << false;
    QTest::newRow("caption colour")
        << Change([](PictureSnapshot &s) { s.captions[0].picture.look.colour = 0x000000ff; })
        << false;
    QTest::newRow("caption effects")
        << Change([](PictureSnapshot &s) { s.captions[0].picture.look.effects.shadow = true; })
        << false;
    QTest::newRow("caption box") << Change([](PictureSnapshot &s) {
        s.captions[0].picture.box.setWidth(60);
    }) << false;
    QTest::newRow("caption moved")
        << Change([](PictureSnapshot &s) { s.captions[0].at += QPoint(3, 0); }) << false;
    QTest::newRow("caption added") << Change([](PictureSnapshot &s) {
        s.captions.append(Caption(QStringLiteral("又一"), {100, 100, 120, 40}));
    }) << false;
    QTest::newRow("caption removed")
        << Change([](PictureSnapshot &s) { s.captions.removeLast(); }) << false;
    // A change in resolution matters here because the second caption's font is sized in points.
    QTest::newRow("screen resolution") << Change([](PictureSnapshot &s) { s.dpiY = 144; }) << false;
}

void DragOutPictureTest::encodedOncePerPicture()
{
    QFETCH(Change, change);
    QFETCH(bool, same);
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("drag"));
    DragOutPicture out(folder);
    // Smaller than its canvas, so the background shows.
    PictureSnapshot snapshot = Snapshot(SeededPicture(QSize(300, 200), 3), QSize(320, 220), false,
                                        {Caption(QStringLiteral("配字"), {20, 30, 200, 60}),
                                         Caption(QStringLiteral("第二"), {150, 120, 150, 60})});
    // In points: laid out at the screen's resolution.
    snapshot.captions[1].picture.look.font =
        DescribeFont(QFont(QStringLiteral("微软雅黑"), 16, QFont::Bold));
    // The first prepare encodes the picture and writes its file.
    QVERIFY(out.prepare(snapshot, QDateTime::currentDateTime()));
    const QByteArray png = out.png();
    const QString file = out.file();
    QVERIFY(!file.isEmpty());

    change(snapshot);
    // The second prepare comes five seconds later, so a new file would get a different name.
    QVERIFY(out.prepare(snapshot, QDateTime::currentDateTime().addSecs(5)));
    if (same) {
        // The same buffer and file mean nothing was encoded or written again.
        QCOMPARE(out.png().constData(), png.constData());
        QCOMPARE(out.file(), file);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        // A removed file is written again.
        QVERIFY(QFile::remove(file));
        // Asking for the file writes it again at the same path.
        QCOMPARE(Contents(out.file()), png);
        return;
    }
    const QImage changed = PngPixels(out.png());
    QCOMPARE(changed, CopyOf(snapshot));
    QVERIFY(changed != PngPixels(png));
    QVERIFY(out.file() != file);
    QCOMPARE(Contents(out.file()), out.png());
    // The earlier file is kept beside the new one.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}

void DragOutPictureTest::newPicturesWhileEncoding()
{
    // Each picture prepared while the one before is still being encoded, which then stops:
    // what is handed out is always the picture prepared last, never what was cut short.
    const PictureSnapshot large =
        Snapshot(Template(11), QSize(3000, 3000), true,
                 {Caption(QStringLiteral("大"), {100, 100, 900, 300}, {true, true, {}})});
    const PictureSnapshot small = Snapshot(Template(0), QSize(234, 234), true);
    QTemporaryDir home;
    DragOutPicture out(home.filePath(QStringLiteral("drag")));
    // The large picture is slow to encode, so the small one is prepared while it is still being
    // encoded.
    QVERIFY(out.prepare(large, QDateTime::currentDateTime()));
    QVERIFY(out.prepare(small, QDateTime::currentDateTime()));
    // png() must hold the small picture, not the large encoding that was cut short.
    QCOMPARE(PngPixels(out.png()), CopyOf(small));
    QVERIFY(out.prepare(large, QDateTime::currentDateTime()));
    QVERIFY(out.prepare(small, QDateTime::currentDateTime()));
    QVERIFY(out.prepare(large, QDateTime::currentDateTime()));
    // After the prepares alternate, the last one prepared, the large picture, is the one handed
    // out.
    QCOMPARE(PngPixels(out.png()), CopyOf(large));
}

void DragOutPictureTest::noPictureNoDrag_data()
{
    QTest::addColumn<PictureSnapshot>("snapshot");
    // A canvas of zero width gives nothing to drag.
    QTest::newRow("empty canvas") << Snapshot(Template(0), QSize(0, 234), true);
    // Copy refuses it too; nothing is allocated for it.
    QTest::newRow("larger than a copy takes")
        << Snapshot(QImage(), QSize(1 << 15, (1 << 13) + 1), false);
}

void DragOutPictureTest::noPictureNoDrag()
{
    QFETCH(PictureSnapshot, snapshot);
    QTemporaryDir home;
    DragOutPicture out(home.filePath(QStringLiteral("drag")));
    QVERIFY(!out.prepare(snapshot, QDateTime::currentDateTime()));
    QVERIFY(out.png().isEmpty());
    QVERIFY(out.file().isEmpty());
    // A refused prepare creates no folder.
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("drag"))));
}

void DragOutPictureTest::previewShowsThePicture_data()
{
    // Red above, blue below, a green band at the right: the right way up, in proportion.
    QImage flag(300, 150, QImage::Format_ARGB32_Premultiplied);
    flag.fill(Qt::red);
    for (int y = 75; y < 150; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(flag.scanLine(y)), 300, qRgb(0, 0, 255));
    for (int y = 0; y < 150; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(flag.scanLine(y)) + 270, 30, qRgb(0, 255, 0));
    // The flag scaled ten times over gives the large pictures.
    const QImage large = flag.scaled(3000, 1500);

    QTest::addColumn<PictureSnapshot>("snapshot");
    // Three routes lead to the same 2:1 picture: a large frame, a small frame stretched large, and
    // a large frame stretched small.
    QTest::newRow("large, at its size") << Snapshot(large, large.size(), false);
    QTest::newRow("stretched large") << Snapshot(flag, QSize(3000, 1500), true);
    QTest::newRow("large, stretched small") << Snapshot(large, QSize(600, 300), true);
}

void DragOutPictureTest::previewShowsThePicture()
{
    QFETCH(PictureSnapshot, snapshot);
    const QImage preview = SnapshotPreview(snapshot, 128);
    // Fitting a 2:1 picture within 128 pixels gives 128 × 64.
    QCOMPARE(preview.size(), QSize(128, 64));
    QCOMPARE(preview.pixel(10, 5), qRgb(255, 0, 0));
    QCOMPARE(preview.pixel(10, 58), qRgb(0, 0, 255));
    // The green band starts at 270 × 128 / 300 ≈ 115 in the preview, so x = 125 lies inside it.
    QCOMPARE(preview.pixel(125, 30), qRgb(0, 255, 0));
    // An empty snapshot gives a null preview.
    QVERIFY(SnapshotPreview({}, 128).isNull());
}

void DragOutPictureTest::previewShowsTheCaption_data()
{
    QTest::addColumn<CaptionEffects>("effects");
    QTest::newRow("plain") << CaptionEffects{};
    QTest::newRow("outline and shadow") << CaptionEffects{true, true, {}};
    QTest::newRow("outline") << CaptionEffects{true, false, {}};
}

void DragOutPictureTest::previewShowsTheCaption()
{
    QFETCH(CaptionEffects, effects);
    // A 3790 × 3840 canvas fitted within 128 becomes 126 × 128, because 3790 × 128 / 3840 ≈ 126.3.
    const PictureSnapshot bare = Snapshot(Template(11), QSize(3790, 3840), true);
    PictureSnapshot captioned = bare;
    captioned.captions = {Caption(QStringLiteral("配字"), {0, 2000, 3000, 400}, effects)};
    // Text 300 pixels high is still visible after scaling down by 30.
    captioned.captions[0].picture.look.font.pixelSize = 300;
    const QImage plain = SnapshotPreview(bare, 128);
    const QImage shown = SnapshotPreview(captioned, 128);
    QCOMPARE(shown.size(), QSize(126, 128));
    // Where the caption lies, and only there.
    const QRect box = QRect(0, 2000 * 128 / 3840, 3000 * 126 / 3790, 400 * 128 / 3840)
                          .adjusted(-1, -1, 2, 2); // the smoothing's reach
    int changed = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != plain.pixel(x, y)) {
                QVERIFY2(box.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                ++changed;
            }
    // At least 100 changed pixels shows that the caption was actually drawn.
    QVERIFY2(changed > 100, qPrintable(QString::number(changed)));

    // Small enough to be shown whole: just what copy takes.
    const PictureSnapshot small =
        Snapshot(Template(0), QSize(234, 234), true,
                 {Caption(QStringLiteral("配字 Wg"), {20, 150, 190, 50}, {true, false, {}})});
    // At 400 the 234-pixel picture is not reduced, so the preview equals what copy takes exactly.
    QCOMPARE(SnapshotPreview(small, 400), CopyOf(small));
    // At 128 the square picture fits as 128 × 128.
    QCOMPARE(SnapshotPreview(small, 128).size(), QSize(128, 128));
}

QTEST_MAIN(DragOutPictureTest)
#include "tst_export_drag_out_picture.moc"
