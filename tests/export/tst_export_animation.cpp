/*
 * Tests GIF and WebP animation export by running an AnimationSource through ExportGif or
 * ExportWebp into memory, decoding the bytes with QImageReader, and comparing frames, delays and
 * loop count with what the source gives. A source is used up by next(), so each comparison reads
 * its expected frames from a second PictureFrameSource built over the same bytes. ListedFrames
 * supplies hand-made frames for merged delays and transparency. The remaining tests check the
 * result's flags: sourceFailed on a broken frame, cancelled from the progress callback, and an
 * error when the writer returns false.
 */
#include "../decode/DotAnimation.h"
#include "DecodedAnimation.h"
#include "export/animation/AnimationExport.h"
#include "export/animation/CaptionOverlay.h"
#include "export/animation/PictureFrameSource.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtTest>

#include <cmath>

using namespace mimora;

namespace {

// The file is looked up in the folder named by MIMORA_TESTDATA; a file that cannot be opened, for
// example when the variable is unset, gives an empty array.
QByteArray TestFile(const QString &name)
{
    QFile file(qEnvironmentVariable("MIMORA_TESTDATA") + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The meme look: white text, black outline.
FrameOverlay Caption(QSize canvas)
{
    // The caption box sits 4 px in from each side, a third of the way down, and is 34 px tall; a
    // 200x140 canvas gives QRect(4, 46, 192, 34).
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(22);
    font.setBold(true);
    CaptionEffects effects;
    effects.outline = true;
    effects.outlineColour = 0x000000;
    return CaptionOverlay({QStringLiteral("动图 GIF"), DescribeFont(font), 0xFFFFFF, effects},
                          QRect(4, canvas.height() / 3, canvas.width() - 8, 34));
}

// Frames given in advance, for what a picture file cannot easily hold.
class ListedFrames final : public AnimationSource
{
public:
    // Hands out each frame once, in order, and then nullopt, with no way back to the start, so
    // each instance serves a single export.
    ListedFrames(QList<PictureFrame> frames, int loops)
        : m_frames(std::move(frames)), m_loops(loops)
    {}
    // Takes its size from the first frame, so the list must not be empty.
    QSize size() const override { return m_frames.first().image.size(); }
    int frameCount() override { return int(m_frames.size()); }
    int loopCount() override { return m_loops; }
    bool failed() const override { return false; }
    std::optional<PictureFrame> next() override
    {
        if (m_next >= m_frames.size())
            return std::nullopt;
        return m_frames[m_next++];
    }

private:
    QList<PictureFrame> m_frames;
    int m_loops;
    int m_next = 0;
};

// Every Solid of one colour is pixel-equal to every other, which the merge test relies on to make
// frames count as repeats.
QImage Solid(QRgb colour)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Reserves pure white and black, the caption's fill and outline colours; roundTrip checks that
// those pixels come back exact.
GifQuantiseOptions MemeOptions()
{
    GifQuantiseOptions options;
    options.reserved = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    return options;
}

// Collects every chunk the exporter writes into one array. The writer always returns true, so
// writing never fails here; control may be null.
QByteArray Export(AnimationSource &source, AnimationExportResult *result,
                  AnimationExportControl *control = nullptr)
{
    QByteArray bytes;
    *result = ExportGif(
        source,
        [&bytes](const char *data, qsizetype size) {
            bytes.append(data, size);
            return true;
        },
        MemeOptions(), control);
    return bytes;
}

} // namespace

class TestAnimationExport : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void repeatedFramesMergeTheirDelays_data();
    void repeatedFramesMergeTheirDelays();
    void webpLosslessRoundTrip();
    void seeThroughFollowsTheFrames_data();
    void seeThroughFollowsTheFrames();
    void brokenFrameEndsTheExport();
    void cancelStopsEarly();
    void failedWriteIsReported();
};

// Each row gives the file, the canvas scale relative to the file's own size, and the lowest PSNR
// in dB that every frame must reach.
void TestAnimationExport::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("minPsnr");

    QTest::newRow("GIF at its size") << "gif/wuffs-muybridge.gif" << 1.0 << 40.0;
    QTest::newRow("GIF zoomed 150 %") << "gif/wuffs-muybridge.gif" << 1.5 << 32.0;
    QTest::newRow("GIF with disposal") << "gif/pillow-dispose_prev.gif" << 1.0 << 40.0;
    QTest::newRow("animated WebP, shrunk") << "webp/gen-rgb-animated.webp" << 0.7 << 30.0;
}

void TestAnimationExport::roundTrip()
{
    QFETCH(QString, file);
    QFETCH(double, zoom);
    QFETCH(double, minPsnr);

    const QByteArray bytes = TestFile(file);
    QVERIFY(!bytes.isEmpty());
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader natural(&buffer);
    // toSize rounds each side; for example, 100x80 at zoom 1.5 becomes 150x120.
    const QSize canvas = (QSizeF(natural.size()) * zoom).toSize();
    const int sourceLoops = natural.loopCount();
    const CanvasLook look{canvas, true, QColor(240, 240, 240)};

    PictureFrameSource source(bytes, look, Caption(canvas));
    AnimationExportResult result;
    const Decoded decoded = DecodeAnimation(Export(source, &result));
    QVERIFY2(result.ok, qPrintable(result.error));

    // The same frames, finished the same way, to compare with.
    PictureFrameSource reference(bytes, look, Caption(canvas));
    QList<PictureFrame> expected;
    while (std::optional<PictureFrame> frame = reference.next())
        expected.append(*frame);
    QVERIFY(expected.size() > 1);
    // framesRead must count every frame the reference yields, and the decoded file must hold as
    // many frames.
    QCOMPARE(result.framesRead, expected.size());
    QCOMPARE(decoded.frames.size(), expected.size());
    QCOMPARE(decoded.loopCount, sourceLoops);

    // Running totals in milliseconds, so rounding errors are checked against the total elapsed
    // time rather than frame by frame.
    qint64 wantedMs = 0, gotMs = 0;
    for (int i = 0; i < expected.size(); ++i) {
        const QImage &want = expected[i].image;
        const QImage &got = decoded.frames[i];
        QCOMPARE(got.size(), canvas);
        wantedMs += expected[i].delayMs;
        gotMs += decoded.delays[i];
        // Hundredths of a second, rounded on the running time: never more than 5 ms off.
        QVERIFY2(std::abs(wantedMs - gotMs) <= 5, qPrintable(QString::number(i)));
        const double psnr = Psnr(want, got);
        QVERIFY2(psnr >= minPsnr, qPrintable(QStringLiteral("frame %1: %2 dB").arg(i).arg(psnr)));
        // The caption's ink: where the finished frame has its pure fill or outline, so does
        // the GIF, in every frame.
        int ink = 0, kept = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                // Alpha is masked off; only pixels that are exactly the caption's white fill or
                // black outline count as ink.
                const QRgb c = want.pixel(x, y) & 0xFFFFFF;
                if (c != 0xFFFFFF && c != 0)
                    continue;
                ++ink;
                kept += (got.pixel(x, y) & 0xFFFFFF) == c;
            }
        // More than 50 ink pixels shows that the caption was really drawn in this frame.
        QVERIFY(ink > 50);
        // Integer 99 %: for example, 400 ink pixels need at least 396 kept.
        QVERIFY2(kept >= ink * 99 / 100,
                 qPrintable(QStringLiteral("frame %1: %2 of %3").arg(i).arg(kept).arg(ink)));
    }
}

void TestAnimationExport::repeatedFramesMergeTheirDelays_data()
{
    // The loop count -1, 0 or 3 given to the source must come back unchanged from the decoded
    // file.
    QTest::addColumn<int>("loops");
    QTest::newRow("for ever") << -1;
    QTest::newRow("played once") << 0;
    QTest::newRow("repeated three times") << 3;
}

void TestAnimationExport::repeatedFramesMergeTheirDelays()
{
    QFETCH(int, loops);
    // A frame that shows nothing new is no frame of its own: its time goes to the one before.
    // Delays of 15 ms add up on the running time, not frame by frame.
    const QRgb red = qRgb(200, 0, 0), blue = qRgb(0, 0, 200);
    // Read as six frames, written as four: the second red adds its 200 ms to the first, and the
    // last blue adds its 155 ms to the blue before it.
    ListedFrames source({{Solid(red), 100},
                         {Solid(red), 200},
                         {Solid(blue), 15},
                         {Solid(red), 15},
                         {Solid(blue), 15},
                         {Solid(blue), 155}},
                        loops);
    AnimationExportResult result;
    const Decoded decoded = DecodeAnimation(Export(source, &result));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.framesRead, 6);
    QCOMPARE(decoded.loopCount, loops);
    QCOMPARE(decoded.frames.size(), 4);
    QCOMPARE(decoded.frames[0].pixel(5, 5), red);
    QCOMPARE(decoded.frames[1].pixel(5, 5), blue);
    QCOMPARE(decoded.frames[2].pixel(5, 5), red);
    QCOMPARE(decoded.frames[3].pixel(5, 5), blue);
    // 300, 15, 15 and 170 ms, rounded on the running time (0, 300, 315, 330, 500 ms): 30, 2,
    // 1 raised to 2 (the shortest a viewer honours) and 17 hundredths.
    QCOMPARE(decoded.delays, (QList<int>{300, 20, 20, 170}));
}

void TestAnimationExport::seeThroughFollowsTheFrames_data()
{
    QTest::addColumn<QList<QImage>>("frames");
    // A sticker's figure moving over nothing: where it was, each frame is see-through again,
    // not white or what it showed before. It stays still a frame (which, clearing after it,
    // is a frame of its own), and leaves.
    const auto sticker = [](int left) {
        QImage image(40, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        if (left >= 0)
            image.setPixel(left, 4, qRgb(0, 0, 0)); // a speck of the figure, alone
        // With left = -1 the loop ends at once, so the sixth frame is fully transparent.
        for (int y = 6; y < 12; ++y)
            for (int x = left; x >= 0 && x < left + 8; ++x)
                image.setPixel(x, y, qRgb(30 + 20 * x, 120, 200 - 4 * y));
        return image;
    };
    QList<QImage> moving;
    // Positions 2, 14, 14, 26, 20 and then none: six frames, and the repeated 14 must still decode
    // as a frame of its own.
    for (int left : {2, 14, 14, 26, 20, -1})
        moving.append(sticker(left));
    QTest::newRow("moving figure") << moving;
    // A picture that may be see-through, opaque at first and shown twice, then with its right
    // half cut away.
    QImage opaque(40, 16, QImage::Format_ARGB32);
    opaque.fill(qRgb(40, 90, 160));
    // A copy of the opaque picture with every pixel from x = 20 rightwards made fully transparent.
    QImage cut = opaque.copy();
    for (int y = 0; y < 16; ++y)
        for (int x = 20; x < 40; ++x)
            cut.setPixel(x, y, qRgba(0, 0, 0, 0));
    QTest::newRow("opaque, then cut") << QList<QImage>{opaque, opaque, cut};
}

void TestAnimationExport::seeThroughFollowsTheFrames()
{
    QFETCH(QList<QImage>, frames);
    QList<PictureFrame> listed;
    for (const QImage &frame : frames)
        listed.append({frame, 100});
    // Every frame lasts 100 ms and the animation loops for ever, so only the pixels decide the
    // outcome.
    ListedFrames source(listed, -1);
    AnimationExportResult result;
    QBuffer file;
    file.setData(Export(source, &result));
    QVERIFY2(result.ok, qPrintable(result.error));
    file.open(QIODevice::ReadOnly);
    // The format is named as gif, and frames are converted to ARGB32 so that alpha takes part in
    // the comparison.
    QImageReader reader(&file, "gif");
    QList<QImage> decoded;
    for (QImage frame; reader.read(&frame);)
        decoded.append(frame.convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(decoded.size(), frames.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QImage want = frames[i].convertToFormat(QImage::Format_ARGB32);
        const QImage &got = decoded[i];
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                QVERIFY2(got.pixel(x, y) == want.pixel(x, y) ||
                             (qAlpha(got.pixel(x, y)) == 0 && qAlpha(want.pixel(x, y)) == 0),
                         qPrintable(QStringLiteral("frame %1 at %2, %3: %4, not %5")
                                        .arg(i)
                                        .arg(x)
                                        .arg(y)
                                        .arg(got.pixel(x, y), 8, 16)
                                        .arg(want.pixel(x, y), 8, 16)));
    }
}

void TestAnimationExport::webpLosslessRoundTrip()
{
    const QByteArray bytes = TestFile(QStringLiteral("gif/wuffs-animated-red-blue.gif"));
    const QSize canvas(200, 140);
    const CanvasLook look{canvas, true, QColor(240, 240, 240)};
    PictureFrameSource source(bytes, look, Caption(canvas));
    QByteArray webp;
    // WebP is exported with no quantise options and no control.
    const AnimationExportResult result =
        ExportWebp(source, [&webp](const char *data, qsizetype size) {
            webp.append(data, size);
            return true;
        });
    QVERIFY2(result.ok, qPrintable(result.error));
    const Decoded decoded = DecodeAnimation(webp, "webp");

    PictureFrameSource reference(bytes, look, Caption(canvas));
    int i = 0;
    while (std::optional<PictureFrame> frame = reference.next()) {
        QVERIFY(i < decoded.frames.size());
        // Flat colours stay lossless: every frame exactly as finished.
        QCOMPARE(decoded.frames[i], frame->image);
        // WebP delays must match the finished frames to the millisecond, unlike the GIF's
        // hundredths of a second.
        QCOMPARE(decoded.delays[i], frame->delayMs);
        ++i;
    }
    QCOMPARE(decoded.frames.size(), i);
    // The loop count is taken from the reference source rather than read from the file.
    QCOMPARE(decoded.loopCount, reference.loopCount());
}

void TestAnimationExport::brokenFrameEndsTheExport()
{
    // Six one-pixel frames; the fourth's codes are ones no decoder can resolve.
    const QByteArray gif = BrokenDotAnimation(16, 12, 6, 3);

    // A 16x12 canvas with no overlay.
    PictureFrameSource source(gif, {QSize(16, 12), false, Qt::black}, {});
    AnimationExportResult result;
    const Decoded decoded = DecodeAnimation(Export(source, &result));
    QVERIFY(!result.ok);
    QVERIFY(result.sourceFailed);
    // The three frames before the broken fourth are read; reading stops at the broken one.
    QCOMPARE(result.framesRead, 3);
    // The frames before it are written, whole.
    QCOMPARE(decoded.frames.size(), 3);
}

void TestAnimationExport::cancelStopsEarly()
{
    const QByteArray bytes = TestFile(QStringLiteral("gif/wuffs-muybridge.gif"));
    PictureFrameSource source(bytes, {QSize(300, 200), true, Qt::black}, {});
    AnimationExportControl control;
    int calls = 0;
    // Cancels once two frames are reported; calls at least 2 shows the callback ran up to that
    // point.
    control.progress = [&](int done, int total) {
        ++calls;
        QVERIFY(done <= total);
        if (done == 2)
            control.cancel();
    };
    AnimationExportResult result;
    Export(source, &result, &control);
    QVERIFY(result.cancelled);
    QVERIFY(!result.ok);
    QVERIFY(calls >= 2);
    // Fewer frames read than the source holds shows that the cancel stopped reading early.
    QVERIFY(result.framesRead < source.frameCount());
}

void TestAnimationExport::failedWriteIsReported()
{
    const QByteArray bytes = TestFile(QStringLiteral("gif/wuffs-muybridge.gif"));
    PictureFrameSource source(bytes, {QSize(300, 200), true, Qt::black}, {});
    qsizetype accepted = 0;
    // The chunk that crosses 2000 bytes is still accepted and only the next one is refused; for
    // example, 1500 and then 600 reach 2100, and the third call returns false.
    const AnimationExportResult result = ExportGif(
        source,
        [&accepted](const char *, qsizetype size) {
            if (accepted > 2000)
                return false; // the disk is full
            accepted += size;
            return true;
        },
        MemeOptions());
    // A failed write must count as an error with a message, not as a cancel.
    QVERIFY(!result.ok);
    QVERIFY(!result.cancelled);
    QVERIFY(!result.error.isEmpty());
}

QTEST_MAIN(TestAnimationExport)
#include "tst_export_animation.moc"
