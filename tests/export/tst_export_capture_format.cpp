/*
 * Checks that EncodeCapture turns a strip source into a BMP capture and that DecodeCapture reads
 * back only what the encoder writes. The capture has a 54-byte header with a 40-byte info header,
 * then 24-bit rows stored bottom-up in blue, green, red order. Each row is padded with zero bytes
 * to a multiple of 4. Field reads header values back for comparison, and Noise supplies repeatable
 * pixels. Tall pictures are read from the source in strips, and pictures that are empty or too
 * large give an empty capture.
 */
#include "PatternStripSource.h"
#include "export/still/CaptureFormat.h"
#include "export/still/ImageStripSource.h"
#include "export/still/StripRows.h"

#include <QtTest>

using namespace mimora;

namespace {

// Reads a little-endian unsigned field of size bytes at offset by walking from the last byte to
// the first and shifting each in. For example, bytes 36 00 00 00 at offset 10 give 54.
quint32 Field(const QByteArray &bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// A fixed seed makes every call with the same size return the same picture, so a decoded capture
// can be compared with a fresh call.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each pixel takes its colour from the top 24 bits of the next generator state, with
            // alpha forced opaque so a 24-bit round trip loses nothing.
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xff000000u | (state >> 8));
        }
    return image;
}

} // namespace

class TestCaptureFormat : public QObject
{
    Q_OBJECT
private slots:
    void header_data();
    void header();
    void pixelsBottomUpInBgr();
    void stripsCoverTallPicture();
    void emptyOrTooLarge_data();
    void emptyOrTooLarge();
    void decodeRefusesWhatItDidNotWrite_data();
    void decodeRefusesWhatItDidNotWrite();
};

// The stride is the row's 3 bytes per pixel rounded up to a multiple of 4. For example, 379 × 3 =
// 1137 becomes 1140, 1 × 3 = 3 becomes 4, 2 × 3 = 6 becomes 8, and 3 × 3 = 9 becomes 12.
void TestCaptureFormat::header_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    QTest::newRow("379 x 384") << 379 << 384 << 1140;
    QTest::newRow("1 x 1") << 1 << 1 << 4;
    QTest::newRow("4 x 2, no padding") << 4 << 2 << 12;
    QTest::newRow("2 x 3") << 2 << 3 << 8;
    QTest::newRow("3 x 1") << 3 << 1 << 12;
}

void TestCaptureFormat::header()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    ImageStripSource source(Noise(width, height));
    const QByteArray bmp = EncodeCapture(source);

    // The pixel data is stride × height bytes, so the whole capture is that plus the 54 header
    // bytes.
    const quint32 imageSize = quint32(stride * height);
    QCOMPARE(bmp.size(), 54 + stride * height);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    // Each tuple is offset, byte count and expected value. The value at 22 is the plain height,
    // which marks bottom-up rows. The planes are 1, the depth is 24 bits, and compression,
    // resolutions and colour counts are all zero.
    const QList<std::tuple<int, int, quint32>> fields = {{2, 4, 54 + imageSize},
                                                         {6, 2, 0},
                                                         {8, 2, 0},
                                                         {10, 4, 54},
                                                         {14, 4, 40},
                                                         {18, 4, quint32(width)},
                                                         {22, 4, quint32(height)},
                                                         {26, 2, 1},
                                                         {28, 2, 24},
                                                         {30, 4, 0},
                                                         {34, 4, imageSize},
                                                         {38, 4, 0},
                                                         {42, 4, 0},
                                                         {46, 4, 0},
                                                         {50, 4, 0}};
    // The failure message names the offset of the field that differs.
    for (const auto &[offset, size, value] : fields)
        QVERIFY2(Field(bmp, offset, size) == value, qPrintable(QString::number(offset)));
    // Filler bytes are zero, so equal pictures give equal captures.
    for (int row = 0; row < height; ++row)
        for (int i = 3 * width; i < stride; ++i)
            QCOMPARE(bmp[54 + row * stride + i], '\0');
}

void TestCaptureFormat::pixelsBottomUpInBgr()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 1, qRgb(0x10, 0x20, 0x30)); // bottom-left
    image.setPixel(2, 0, qRgb(0x40, 0x50, 0x60)); // top-right
    ImageStripSource source(image);
    const QByteArray bmp = EncodeCapture(source);
    // Stride 12: the bottom row is stored first.
    QCOMPARE(bmp.mid(54, 3), QByteArray("\x30\x20\x10", 3));
    // The top row (y = 0) is stored second, starting at 54 + 12, and x = 2 lies 2 × 3 = 6 bytes
    // into it.
    QCOMPARE(bmp.mid(54 + 12 + 6, 3), QByteArray("\x60\x50\x40", 3));
    // Decoding must give back the RGB32 picture exactly, format included.
    QCOMPARE(DecodeCapture(bmp), image);

    // A width of 379 leaves one filler byte per row, so the round trip also exercises padding.
    const QImage noise = Noise(379, 384);
    ImageStripSource noiseSource(noise);
    QCOMPARE(DecodeCapture(EncodeCapture(noiseSource)), noise);
}

void TestCaptureFormat::stripsCoverTallPicture()
{
    // Wide enough that the picture takes several strips, the last one short.
    const int width = 3000;
    // Two full strips plus 17 rows, so the source is asked for three strips and the last one holds
    // 17 rows.
    const int height = 2 * StripRows(width) + 17;
    PatternStripSource source(QSize(width, height));
    const QImage decoded = DecodeCapture(EncodeCapture(source));
    QCOMPARE(decoded.size(), QSize(width, height));

    // next is the row the following strip must start at. Strips must follow one another with no
    // gap or overlap and end exactly at height.
    int next = 0;
    for (const QRect &strip : source.strips()) {
        QCOMPARE(strip.top(), next);
        // Each strip, at 4 bytes per pixel, must fit within kStripBytes.
        QVERIFY(4LL * strip.width() * strip.height() <= kStripBytes);
        next = strip.bottom() + 1;
    }
    QCOMPARE(next, height);
    QCOMPARE(source.strips().size(), 3);
    // Only the two left columns, the middle and the right edge are checked on each row, which
    // keeps a 3000-wide picture quick.
    for (int y = 0; y < height; ++y)
        for (int x : {0, 1, width / 2, width - 1})
            QCOMPARE(decoded.pixel(x, y), PatternStripSource::pixel(x, y));
}

void TestCaptureFormat::emptyOrTooLarge_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("0 wide") << QSize(0, 384);
    QTest::newRow("0 high") << QSize(379, 0);
    // 16385 × 16384 is 268451840, which is 16384 pixels over 2^28.
    QTest::newRow("just over 2^28 pixels") << QSize(16385, 16384);
}

void TestCaptureFormat::emptyOrTooLarge()
{
    QFETCH(QSize, size);
    PatternStripSource source(size);
    // An empty capture comes back, and no strip is requested, so nothing is read from the source.
    QVERIFY(EncodeCapture(source).isEmpty());
    QVERIFY(source.strips().isEmpty());
}

void TestCaptureFormat::decodeRefusesWhatItDidNotWrite_data()
{
    // A non-negative offset means the row's bytes overwrite the capture there. Offset −1 drops the
    // last byte, −2 adds a byte, and −54 keeps only the header.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("signature") << 0 << QByteArray("BA");
    QTest::newRow("file size") << 2 << QByteArray("\x00\x01", 2);
    QTest::newRow("pixel offset") << 10 << QByteArray("\x36\x01", 2);
    QTest::newRow("info header size") << 14 << QByteArray("\x7c", 1);
    QTest::newRow("top-down height") << 22 << QByteArray("\xfe\xff\xff\xff", 4);
    QTest::newRow("planes") << 26 << QByteArray("\x02", 1);
    QTest::newRow("32 bits") << 28 << QByteArray("\x20", 1);
    QTest::newRow("compressed") << 30 << QByteArray("\x01", 1);
    QTest::newRow("colour table") << 46 << QByteArray("\x01", 1);
    QTest::newRow("truncated") << -1 << QByteArray();
    QTest::newRow("header only") << -54 << QByteArray();
    QTest::newRow("trailing byte") << -2 << QByteArray();
}

void TestCaptureFormat::decodeRefusesWhatItDidNotWrite()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    ImageStripSource source(Noise(3, 2));
    QByteArray bmp = EncodeCapture(source);
    // The untouched capture decodes, so a null result after the change comes from that change
    // alone.
    QVERIFY(!DecodeCapture(bmp).isNull());
    if (offset == -1)
        bmp.chop(1);
    else if (offset == -2)
        bmp.append('\0');
    else if (offset == -54)
        bmp.truncate(54);
    else
        bmp.replace(offset, bytes.size(), bytes);
    QVERIFY(DecodeCapture(bmp).isNull());
    // Empty input decodes to a null image too.
    QVERIFY(DecodeCapture(QByteArray()).isNull());
}

QTEST_GUILESS_MAIN(TestCaptureFormat)
#include "tst_export_capture_format.moc"
