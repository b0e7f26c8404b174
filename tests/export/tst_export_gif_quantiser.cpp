#include "export/animation/gif/FrameDifference.h"
#include "export/animation/gif/GifFrameQuantiser.h"
#include "export/animation/gif/NearestColour.h"
#include "export/animation/gif/Quantiser.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace mimora;

namespace {

std::vector<QRgb> PaletteOf(const std::vector<QRgb> &pixels, int maxColours,
                            const std::vector<QRgb> &reserved = {}, double *mse = nullptr)
{
    Quantiser q;
    for (QRgb c : pixels)
        q.add(c);
    std::vector<QRgb> palette = q.palette(maxColours, reserved);
    if (mse)
        *mse = q.meanSquaredError();
    return palette;
}

// The mean squared error per channel of mapping every pixel to its nearest entry.
double MappingError(const std::vector<QRgb> &pixels, const std::vector<QRgb> &palette)
{
    const NearestColour nearest(palette);
    double sum = 0;
    for (QRgb c : pixels) {
        const int i = nearest.find(qRed(c), qGreen(c), qBlue(c));
        sum += SquaredDistance(c, palette[size_t(i)]);
    }
    return sum / (3.0 * double(pixels.size()));
}

std::vector<QRgb> GreyRamp()
{
    std::vector<QRgb> pixels;
    for (int v = 0; v < 256; ++v)
        pixels.push_back(qRgb(v, v, v));
    return pixels;
}

std::vector<QRgb> RandomColours(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<QRgb> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(random.generate() | 0xFF000000);
    return pixels;
}

QImage Filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A horizontal ramp from black to `to`, smooth enough that few colours band it.
QImage Ramp(QSize size, QRgb to)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double t = double(x) / (size.width() - 1);
            image.setPixel(
                x, y, qRgb(qRound(qRed(to) * t), qRound(qGreen(to) * t), qRound(qBlue(to) * t)));
        }
    return image;
}

QImage Shown(const IndexedFrame &frame, const QImage &before)
{
    QImage image = before.isNull() ? Filled(frame.size, 0) : before.copy();
    for (int y = 0; y < frame.size.height(); ++y)
        for (int x = 0; x < frame.size.width(); ++x) {
            const int i = frame.indices[size_t(y * frame.size.width() + x)];
            if (i != frame.transparentIndex)
                image.setPixel(x, y, frame.palette[size_t(i)]);
        }
    return image;
}

} // namespace

class TestGifQuantiser : public QObject
{
    Q_OBJECT
private slots:
    void palette_data();
    void palette();
    void reservedColoursComeFirstAndExact();
    void nearestColourAgreesWithExhaustiveSearch();
    void changedPixels_data();
    void changedPixels();
    void firstFrameIsWholeAndExactWhenColoursAreFew();
    void unchangedFrameChangesNothing();
    void onlyChangedPixelsAreEncoded();
    void levelChangesAreExactOnlyWhereColoursAreFew_data();
    void levelChangesAreExactOnlyWhereColoursAreFew();
    void stillAreaStaysAsShownWhenPaletteChanges();
    void unchangedPixelsContinueRunsOfTheirColour();
    void ditheringSmoothsGradientsOnly();
    void seeThroughPixelsStaySeeThrough();
};

void TestGifQuantiser::palette_data()
{
    QTest::addColumn<std::vector<QRgb>>("pixels");
    QTest::addColumn<int>("maxColours");
    QTest::addColumn<int>("expectedSize");
    QTest::addColumn<double>("maxError"); // mean squared error per channel of the mapping

    std::vector<QRgb> three{qRgb(1, 2, 3), qRgb(200, 100, 50), qRgb(1, 2, 4), qRgb(1, 2, 3)};
    QTest::newRow("few colours, kept exactly") << three << 256 << 3 << 0.0;
    QTest::newRow("exactly as many as allowed") << three << 3 << 3 << 0.0;
    // 256 grey levels into 16: an even step of 17 leaves about 17² / 12 per channel.
    QTest::newRow("grey ramp into 16") << GreyRamp() << 16 << 16 << 30.0;
    QTest::newRow("grey ramp into 1: its mean") << GreyRamp() << 1 << 1 << 5500.0;
    std::vector<QRgb> clusters;
    for (int i = 0; i < 500; ++i) {
        clusters.push_back(qRgb(10 + i % 5, 20, 30));
        clusters.push_back(qRgb(200, 180 + i % 7, 5));
    }
    QTest::newRow("two clusters into 2") << clusters << 2 << 2 << 4.0;
    QTest::newRow("random colours into 255") << RandomColours(20000, 7) << 255 << 255 << 150.0;
    // 150 pairs of shades three levels apart, too close for colour bins to tell: with 256
    // entries most pairs keep both shades (bins would leave every pixel 1.5 levels off).
    std::vector<QRgb> shades;
    for (int i = 0; i < 150; ++i)
        for (int level : {0, 3})
            shades.push_back(qRgb(8 * (i % 30), 40 * (i / 30), 100 + level));
    QTest::newRow("near shades into 256") << shades << 256 << 256 << 0.4;
}

void TestGifQuantiser::palette()
{
    QFETCH(std::vector<QRgb>, pixels);
    QFETCH(int, maxColours);
    QFETCH(int, expectedSize);
    QFETCH(double, maxError);

    double reported = -1;
    const std::vector<QRgb> palette = PaletteOf(pixels, maxColours, {}, &reported);
    QCOMPARE(int(palette.size()), expectedSize);
    const double error = MappingError(pixels, palette);
    QVERIFY2(error <= maxError, qPrintable(QString::number(error)));
    // What the quantiser reports is measured on its bins: close to the truth.
    QVERIFY2(std::abs(reported - error) <= 0.1 * error + 1,
             qPrintable(QStringLiteral("%1 against %2").arg(reported).arg(error)));
    for (QRgb c : palette)
        QCOMPARE(qAlpha(c), 255);
}

void TestGifQuantiser::reservedColoursComeFirstAndExact()
{
    const std::vector<QRgb> reserved{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (const std::vector<QRgb> &pixels :
         {RandomColours(5000, 3), std::vector<QRgb>{qRgb(9, 9, 9)}}) {
        const std::vector<QRgb> palette = PaletteOf(pixels, 64, reserved);
        QVERIFY(palette.size() <= 64);
        QCOMPARE(palette[0], qRgb(255, 255, 255));
        QCOMPARE(palette[1], qRgb(0, 0, 0));
        // A repeated reserved colour takes one entry.
        QVERIFY(std::count(palette.begin(), palette.end(), qRgb(255, 255, 255)) == 1);
    }
}

void TestGifQuantiser::nearestColourAgreesWithExhaustiveSearch()
{
    const std::vector<QRgb> palette = RandomColours(200, 11);
    const NearestColour nearest(palette);
    for (QRgb c : RandomColours(5000, 12)) {
        int found = -1;
        const int index = nearest.find(qRed(c), qGreen(c), qBlue(c), &found);
        int best = INT_MAX;
        for (QRgb p : palette)
            best = std::min(best, SquaredDistance(c, p));
        QCOMPARE(found, best);
        QCOMPARE(SquaredDistance(c, palette[size_t(index)]), best);
    }
}

void TestGifQuantiser::changedPixels_data()
{
    QTest::addColumn<QList<QPoint>>("changed"); // pixels moved by 10 in green
    QTest::addColumn<int>("by");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("nothing") << QList<QPoint>{} << 10 << 2 << QRect();
    QTest::newRow("one pixel") << QList<QPoint>{{3, 4}} << 10 << 2 << QRect(3, 4, 1, 1);
    QTest::newRow("within the tolerance") << QList<QPoint>{{3, 4}} << 2 << 2 << QRect();
    QTest::newRow("just beyond it") << QList<QPoint>{{3, 4}} << 3 << 2 << QRect(3, 4, 1, 1);
    QTest::newRow("exact, tolerance 0") << QList<QPoint>{{0, 0}} << 1 << 0 << QRect(0, 0, 1, 1);
    QTest::newRow("corners span all")
        << QList<QPoint>{{0, 0}, {15, 9}} << 10 << 2 << QRect(0, 0, 16, 10);
    QTest::newRow("two apart") << QList<QPoint>{{2, 7}, {9, 3}} << 10 << 2 << QRect(2, 3, 8, 5);
}

void TestGifQuantiser::changedPixels()
{
    QFETCH(QList<QPoint>, changed);
    QFETCH(int, by);
    QFETCH(int, tolerance);
    QFETCH(QRect, expected);

    const QImage shown = Ramp(QSize(16, 10), qRgb(90, 90, 90));
    QImage next = shown.copy();
    for (const QPoint &p : changed) {
        const QRgb c = next.pixel(p);
        next.setPixel(p, qRgb(qRed(c), qGreen(c) + by, qBlue(c)));
    }
    // Alpha is no colour: a change in it alone is no change.
    next.setPixel(5, 5, next.pixel(5, 5) & 0x00FFFFFF);
    std::vector<std::uint8_t> mask;
    QCOMPARE(ChangedPixels(shown, next, tolerance, mask), expected);
    QCOMPARE(int(mask.size()), 160);
    QCOMPARE(int(std::count(mask.begin(), mask.end(), 1)),
             expected.isEmpty() ? 0 : int(changed.size()));
    for (const QPoint &p : changed)
        QCOMPARE(mask[size_t(p.y() * 16 + p.x())], std::uint8_t(expected.isEmpty() ? 0 : 1));
}

void TestGifQuantiser::firstFrameIsWholeAndExactWhenColoursAreFew()
{
    QImage frame = Filled(QSize(20, 12), qRgb(10, 20, 30));
    for (int x = 0; x < 20; ++x)
        frame.setPixel(x, x % 12, qRgb(x * 12, 255 - x * 7, 40));
    GifFrameQuantiser quantiser({});
    const IndexedFrame out = quantiser.quantise(frame);
    QCOMPARE(out.transparentIndex, -1);
    QCOMPARE(out.changed, frame.rect());
    QCOMPARE(Shown(out, {}), frame);
    QCOMPARE(quantiser.shown(), frame);
}

void TestGifQuantiser::unchangedFrameChangesNothing()
{
    const QImage frame = Ramp(QSize(64, 8), qRgb(255, 128, 0));
    GifFrameQuantiser quantiser({});
    quantiser.quantise(frame);
    const IndexedFrame second = quantiser.quantise(frame);
    QVERIFY(second.changed.isEmpty());
    QVERIFY(second.transparentIndex >= 0);
    QVERIFY(std::all_of(second.indices.begin(), second.indices.end(),
                        [&](std::uint8_t i) { return i == second.transparentIndex; }));
}

void TestGifQuantiser::onlyChangedPixelsAreEncoded()
{
    GifQuantiseOptions options;
    options.reserved = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    GifFrameQuantiser quantiser(options);
    QImage frame = Ramp(QSize(40, 30), qRgb(0, 200, 255));
    const IndexedFrame first = quantiser.quantise(frame);
    const QImage before = Shown(first, {});
    // A red square moves in: only it differs, and only it is encoded.
    QImage next = frame.copy();
    for (int y = 10; y < 15; ++y)
        for (int x = 20; x < 26; ++x)
            next.setPixel(x, y, qRgb(220, 10, 10));
    const IndexedFrame second = quantiser.quantise(next);
    QCOMPARE(second.changed, QRect(20, 10, 6, 5));
    QVERIFY(second.palette.size() <= 256);
    QCOMPARE(second.palette[0], qRgb(255, 255, 255));
    QCOMPARE(second.palette[1], qRgb(0, 0, 0));
    const QImage after = Shown(second, before);
    QCOMPARE(after, quantiser.shown());
    QCOMPARE(after.pixel(22, 12), qRgb(220, 10, 10));
    QCOMPARE(after.copy(0, 0, 20, 30), before.copy(0, 0, 20, 30));
}

void TestGifQuantiser::levelChangesAreExactOnlyWhereColoursAreFew_data()
{
    QTest::addColumn<int>("colours"); // in what else changes
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("exact");
    // Text's anti-aliasing: a glyph edge a level lighter is written as it is.
    QTest::newRow("few colours") << 60 << 1 << true;
    // Noise a level off, beside changes of many colours, stays as shown: it would cost bytes.
    QTest::newRow("many colours") << 2000 << 1 << false;
    // A wider tolerance is asked for to save bytes on grain: it holds however few the colours.
    QTest::newRow("few colours, wide tolerance") << 60 << 8 << false;
}

void TestGifQuantiser::levelChangesAreExactOnlyWhereColoursAreFew()
{
    QFETCH(int, colours);
    QFETCH(int, tolerance);
    QFETCH(bool, exact);
    GifQuantiseOptions options;
    options.tolerance = tolerance;
    GifFrameQuantiser quantiser(options);
    const QImage frame = Ramp(QSize(100, 40), qRgb(0, 0, 99)); // 100 levels: kept exactly
    const QImage before = Shown(quantiser.quantise(frame), {});
    QCOMPARE(before, frame);
    // The left half a level bluer, the right half new.
    QImage next = frame.copy();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const int i = (y * 50 + x) % colours;
            next.setPixel(x, y,
                          x < 50 ? frame.pixel(x, y) + 1 : qRgb(i % 250, 100 + i / 250 * 10, 0));
        }
    const QImage after = Shown(quantiser.quantise(next), before);
    const QRect left(0, 0, 50, 40);
    QCOMPARE(after.copy(left), (exact ? next : before).copy(left));
}

void TestGifQuantiser::stillAreaStaysAsShownWhenPaletteChanges()
{
    // The left half is a smooth ramp that stays; the right half changes its colours wholly,
    // so each frame's palette differs. The still half must never be re-encoded, or its
    // dithering would crawl.
    GifFrameQuantiser quantiser({});
    QImage frame(QSize(64, 16), QImage::Format_RGB32);
    const QImage ramp = Ramp(QSize(32, 16), qRgb(250, 200, 90));
    QImage shown;
    for (int n = 0; n < 4; ++n) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                frame.setPixel(x, y,
                               x < 32 ? ramp.pixel(x, y)
                                      : qRgb((x * 8 + n * 60) % 256, (y * 16 + n * 90) % 256,
                                             (n * 70 + x * y) % 256));
        const IndexedFrame out = quantiser.quantise(frame);
        if (n > 0)
            QVERIFY2(out.changed.left() >= 32, qPrintable(QStringLiteral("frame %1").arg(n)));
        shown = Shown(out, shown);
    }
    QCOMPARE(shown, quantiser.shown());
}

void TestGifQuantiser::unchangedPixelsContinueRunsOfTheirColour()
{
    // Text scrolls over white: in the next frame row 5 turns white at 10..19, stays white at
    // 20..29 and turns black at 30. The white that stays repeats the white entry (one run for
    // LZW) instead of breaking it with see-through pixels; the white left of the change and
    // right of the rectangle stays see-through; the screen is the same either way.
    QImage frame = Filled(QSize(48, 12), qRgb(255, 255, 255));
    for (int x = 10; x < 20; ++x)
        frame.setPixel(x, 5, qRgb(0, 0, 0));
    GifFrameQuantiser quantiser({});
    const QImage before = Shown(quantiser.quantise(frame), {});
    QImage next = Filled(frame.size(), qRgb(255, 255, 255));
    next.setPixel(30, 5, qRgb(0, 0, 0));
    const IndexedFrame out = quantiser.quantise(next);
    QCOMPARE(out.changed, QRect(10, 5, 21, 1));
    const auto at = [&](int x, int y) { return int(out.indices[size_t(y * 48 + x)]); };
    const int white = at(10, 5);
    QCOMPARE(out.palette[size_t(white)], qRgb(255, 255, 255));
    for (int x = 20; x < 30; ++x)
        QCOMPARE(at(x, 5), white);
    QCOMPARE(out.palette[size_t(at(30, 5))], qRgb(0, 0, 0));
    for (const int x : {0, 9, 31, 47})
        QCOMPARE(at(x, 5), out.transparentIndex);
    QCOMPARE(Shown(out, before), next);
    QCOMPARE(quantiser.shown(), next);
}

void TestGifQuantiser::ditheringSmoothsGradientsOnly()
{
    // A gentle ramp has far more levels than the 8 colours allowed here.
    const QSize size(256, 16);
    const QImage ramp = Ramp(size, qRgb(255, 255, 255));
    QImage edges(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            edges.setPixel(x, y, ((x + y) % 2) ? qRgb(x, 255 - x, 60) : qRgb(0, 0, 0));

    const auto quantise = [](const QImage &image, double dither) {
        GifQuantiseOptions options;
        options.dither = dither;
        // Reserved colours the pictures do not use leave room for 8 real ones.
        std::vector<QRgb> magenta;
        for (int i = 0; i < 248; ++i)
            magenta.push_back(qRgb(255, i, 255));
        options.reserved = magenta;
        GifFrameQuantiser quantiser(options);
        quantiser.quantise(image);
        return quantiser.shown();
    };
    // Banding error: each 8 × 8 block's mean against the source's, which dithering restores.
    const auto blockError = [](const QImage &a, const QImage &b) {
        double sum = 0;
        for (int by = 0; by < a.height(); by += 8)
            for (int bx = 0; bx < a.width(); bx += 8) {
                double da = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x)
                        da += qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y));
                sum += std::abs(da / 64);
            }
        return sum;
    };
    const QImage plain = quantise(ramp, 0);
    const QImage dithered = quantise(ramp, 1);
    QVERIFY(plain != dithered);
    QVERIFY2(blockError(dithered, ramp) < 0.6 * blockError(plain, ramp),
             qPrintable(QStringLiteral("%1 against %2")
                            .arg(blockError(dithered, ramp))
                            .arg(blockError(plain, ramp))));
    // Hard edges everywhere: nothing to smooth, so the pattern stays out.
    QCOMPARE(quantise(edges, 1), quantise(edges, 0));
}

QTEST_GUILESS_MAIN(TestGifQuantiser)
#include "tst_export_gif_quantiser.moc"

void TestGifQuantiser::seeThroughPixelsStaySeeThrough()
{
    // A sticker in its box: see-through bars above and below a ramp. In the next frame the
    // ramp changes, one bar pixel turns opaque red and one ramp pixel turns see-through.
    QImage frame(QSize(32, 16), QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    const QImage ramp = Ramp(QSize(32, 8), qRgb(40, 220, 90));
    for (int y = 4; y < 12; ++y)
        for (int x = 0; x < 32; ++x)
            frame.setPixel(x, y, ramp.pixel(x, y - 4));
    frame.setPixel(5, 2, qRgba(200, 0, 0, 100)); // mostly see-through: stays so
    GifQuantiseOptions options;
    options.colours = 16;
    GifFrameQuantiser quantiser(options);
    const IndexedFrame first = quantiser.quantise(frame);
    const auto at = [](const IndexedFrame &f, int x, int y) {
        return int(f.indices[size_t(y * f.size.width() + x)]);
    };
    QVERIFY(first.transparentIndex >= 0 && first.transparentIndex < 16);
    QCOMPARE(int(first.palette.size()), first.transparentIndex + 1);
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 2), QPoint(31, 3), QPoint(17, 12)})
        QCOMPARE(at(first, p.x(), p.y()), first.transparentIndex);
    for (int x = 0; x < 32; x += 7)
        QVERIFY(at(first, x, 6) != first.transparentIndex);
    QCOMPARE(qAlpha(quantiser.shown().pixel(0, 0)), 0);

    QImage next = frame.copy();
    for (int y = 4; y < 12; ++y)
        for (int x = 0; x < 32; ++x)
            next.setPixel(x, y, qRgb(250, 140, 20));
    next.setPixel(10, 14, qRgb(0, 0, 0)); // black, as see-through pixels are stored
    next.setPixel(3, 6, qRgba(0, 0, 0, 0));
    next.setPixel(4, 6, qRgba(0, 0, 100, 64));
    const IndexedFrame second = quantiser.quantise(next);
    QCOMPARE(second.palette[size_t(at(second, 10, 14))], qRgb(0, 0, 0));
    // A GIF cannot clear a pixel once shown: it shows white, or the colour over white.
    QCOMPARE(second.palette[size_t(at(second, 3, 6))], qRgb(255, 255, 255));
    QCOMPARE(quantiser.shown().pixel(4, 6), qRgb(191, 191, 216));
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 2), QPoint(9, 14), QPoint(31, 15)}) {
        QCOMPARE(at(second, p.x(), p.y()), second.transparentIndex);
        QCOMPARE(qAlpha(quantiser.shown().pixel(p)), 0);
    }
    for (int x = 0; x < 32; x += 5)
        QCOMPARE(qAlpha(quantiser.shown().pixel(x, 8)), 255);
}
