/*
 * Checks that RecognisePicture names a format from the first bytes alone, and that DecodePicture
 * then gets each format family right. Inputs are built byte by byte by the helpers below or by
 * DotAnimation, or read from the corpus through ReadTestFile. Animations are walked with
 * PlayAllFrames or AnimationFrames::next, whose position (nextIndex) carries over from one call to
 * the next. Each _data slot fills a QTest table, and its partner slot runs once for each row.
 */
#include "FormatTest.h"

#include "DotAnimation.h"
#include "TestData.h"
#include "canvas/decode/PictureDecoder.h"
#include "canvas/decode/PictureFormat.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTest>

// Lets PictureFormat be a QTest column type and a QCOMPARE operand; without it
// addColumn<PictureFormat> cannot name the type.
Q_DECLARE_METATYPE(mimora::PictureFormat)

namespace mimora {

namespace {

// Each value keeps only its low byte, so callers pass 0..255.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A PCX header for a picture of `width` × `height` at (0, 0).
QByteArray PcxHeader(int bitsPerPixel, int width, int height, int bytesPerLine)
{
    // Offsets follow the PCX header. The bounds at 8..11 are inclusive maxima, hence width - 1 (a
    // width of 2 stores 1, low byte first). Byte 65 is the plane count and 66..67 the bytes per
    // line, which may exceed what the width needs and so leave padding.
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = char(bitsPerPixel);
    h[8] = char((width - 1) & 0xFF);
    h[9] = char((width - 1) >> 8);
    h[10] = char((height - 1) & 0xFF);
    h[11] = char((height - 1) >> 8);
    h[65] = 1;
    h[66] = char(bytesPerLine & 0xFF);
    h[67] = char(bytesPerLine >> 8);
    return h;
}

// The 256-colour palette trailer with colour i = (i, 255 - i, 7).
QByteArray PcxPalette()
{
    // The 0x0C marker is followed by 256 × 3 bytes, 769 in all; pcxRefused turns the marker into
    // 0x0B.
    QByteArray p(1, char(0x0C));
    for (int i = 0; i < 256; ++i)
        p += Bytes({i, 255 - i, 7});
    return p;
}

// An APP1 segment holding only an EXIF orientation tag, little-endian TIFF.
QByteArray ExifOrientation(int orientation)
{
    const QByteArray tiff = Bytes({'I', 'I', 42, 0, 8, 0,           0, 0, 1, 0, 0x12, 0x01, 3,
                                   0,   1,   0,  0, 0, orientation, 0, 0, 0, 0, 0,    0,    0});
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two bytes but not the marker: the TIFF part is 26
    // bytes, the body 32, so the length is 34, written high byte first.
    const int length = int(body.size()) + 2;
    return Bytes({0xFF, 0xE1, length >> 8, length & 0xFF}) + body;
}

} // namespace

void FormatTest::recognition_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<PictureFormat>("format");
    // Ten zero bytes lift each signature past the six-byte minimum that the "6 bytes is enough"
    // and "5 bytes never" rows pin down.
    const QByteArray pad(10, '\0');
    QTest::newRow("jpeg") << Bytes({0xFF, 0xD8, 0xFF, 0xE0}) + pad << PictureFormat::Jpeg;
    QTest::newRow("bmp") << QByteArray("BM") + pad << PictureFormat::Bmp;
    QTest::newRow("png") << Bytes({0x89, 'P', 'N', 'G'}) + pad << PictureFormat::Png;
    QTest::newRow("gif87a") << QByteArray("GIF87a") + pad << PictureFormat::Gif;
    QTest::newRow("gif89a") << QByteArray("GIF89a") + pad << PictureFormat::Gif;
    // Only the 87a and 89a GIF versions are accepted.
    QTest::newRow("gif88a") << QByteArray("GIF88a") + pad << PictureFormat::None;
    // The ICO header's last two bytes are an image count, low byte first: {1, 0} is one image and
    // {0, 1} is 256, which is why that row needs no pad. A count of 0 is refused, type 2 is a
    // cursor and type 3 is neither.
    QTest::newRow("icon") << Bytes({0, 0, 1, 0, 1, 0}) + pad << PictureFormat::Icon;
    QTest::newRow("icon, count high byte") << Bytes({0, 0, 1, 0, 0, 1}) << PictureFormat::Icon;
    QTest::newRow("icon, no images") << Bytes({0, 0, 1, 0, 0, 0}) + pad << PictureFormat::None;
    QTest::newRow("cursor") << Bytes({0, 0, 2, 0, 3, 0}) + pad << PictureFormat::Cursor;
    QTest::newRow("cursor, no images") << Bytes({0, 0, 2, 0, 0, 0}) << PictureFormat::None;
    QTest::newRow("type 3") << Bytes({0, 0, 3, 0, 1, 0}) + pad << PictureFormat::None;
    // The PCX rows vary byte 1 (version), byte 2 (encoding, 1 = run-length) and byte 3 (bits per
    // pixel). Versions 0, 3 and 5 pass, while version 6 and raw encoding do not; only 8-bit and
    // 1-bit pixels are recognised.
    QTest::newRow("pcx 256, v5") << Bytes({0x0A, 5, 1, 8}) + pad << PictureFormat::Pcx256;
    QTest::newRow("pcx 256, v0") << Bytes({0x0A, 0, 1, 8}) + pad << PictureFormat::Pcx256;
    QTest::newRow("pcx 256, v6") << Bytes({0x0A, 6, 1, 8}) + pad << PictureFormat::None;
    QTest::newRow("pcx 256, raw") << Bytes({0x0A, 5, 0, 8}) + pad << PictureFormat::None;
    QTest::newRow("pcx mono, v3") << Bytes({0x0A, 3, 1, 1}) + pad << PictureFormat::PcxMono;
    QTest::newRow("pcx 4-bit") << Bytes({0x0A, 5, 1, 4}) + pad << PictureFormat::None;
    QTest::newRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << PictureFormat::Webp;
    QTest::newRow("riff, not webp")
        << QByteArray("RIFF\0\0\0\0WAVEfmt ", 16) << PictureFormat::None;
    // WebP needs "WEBP" at bytes 8..11, so 12 bytes; 11 matching bytes are still refused.
    QTest::newRow("webp cut at 11 bytes")
        << QByteArray("RIFF\0\0\0\0WEB", 11) << PictureFormat::None;
    QTest::newRow("6 bytes is enough") << QByteArray("BM\0\0\0\0", 6) << PictureFormat::Bmp;
    QTest::newRow("5 bytes never") << QByteArray("GIF89") << PictureFormat::None;
    QTest::newRow("5 bytes of jpeg") << Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0}) << PictureFormat::None;
    QTest::newRow("empty") << QByteArray() << PictureFormat::None;
    QTest::newRow("text") << QByteArray("hello, world") << PictureFormat::None;
}

void FormatTest::recognition()
{
    QFETCH(QByteArray, data);
    QFETCH(PictureFormat, format);
    QCOMPARE(RecognisePicture(data), format);
}

void FormatTest::pcxPixels_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QRgb>>("pixels"); // row by row
    // Palette index i is (i, 255 - i, 7), so index 3 gives c3 = (3, 252, 7). In the first row,
    // 0xC3 has both top bits set, so its low six bits count a run: 3, 3, 3, then the literal 100.
    // At 2 bytes a line, that gives rows (3, 3) and (3, 100).
    const QRgb c3 = qRgb(3, 252, 7), c100 = qRgb(100, 155, 7), c0 = qRgb(0, 255, 7);
    // A run of three (0xC3) carries over from the first line into the second.
    QTest::newRow("8-bit, run across lines")
        << PcxHeader(8, 2, 2, 2) + Bytes({0xC3, 3, 100}) + PcxPalette()
        << QList<QRgb>{c3, c3, c3, c100};
    // 0xC1 0xC0 is a run of one 0xC0, the way a literal byte of 0xC0 or more is stored. Lines are
    // 2 bytes for a width of 1, so 9 and the last 0 are padding that must not show, and the second
    // row's pixel is index 0.
    QTest::newRow("8-bit, literal 0xC0 escaped, padded line")
        << PcxHeader(8, 1, 2, 2) + Bytes({0xC1, 0xC0, 9, 0, 0}) + PcxPalette()
        << QList<QRgb>{qRgb(0xC0, 255 - 0xC0, 7), c0};
    const QRgb w = qRgb(255, 255, 255), k = qRgb(0, 0, 0);
    // The top three bits of 0xA0 are 101 and of 0x40 are 010, giving white, black, white and then
    // black, white, black.
    QTest::newRow("1-bit, set bit is white")
        << PcxHeader(1, 3, 2, 1) + Bytes({0xA0, 0x40}) << QList<QRgb>{w, k, w, k, w, k};
}

void FormatTest::pcxPixels()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<QRgb>, pixels);
    const std::optional<DecodedPicture> picture = DecodePicture(data);
    QVERIFY(picture);
    const QImage &image = picture->first.image;
    // The size is checked first so the indices below stay in range; i % width and i / width walk
    // the list row by row.
    QCOMPARE(qsizetype(image.width()) * image.height(), pixels.size());
    for (int i = 0; i < pixels.size(); ++i)
        QCOMPARE(image.pixel(i % image.width(), i / image.width()), pixels[i]);
}

void FormatTest::pcxRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    // Four literal bytes fill exactly two 2-byte lines of a 2 × 2 picture, so each row below
    // breaks just one thing.
    const QByteArray rows = Bytes({1, 2, 3, 4});
    QTest::newRow("palette marker missing")
        << PcxHeader(8, 2, 2, 2) + rows + PcxPalette().replace(0, 1, "\x0B");
    // A width of 3 needs 3 bytes a line, but the header gives 2.
    QTest::newRow("line shorter than width") << PcxHeader(8, 3, 2, 2) + rows + PcxPalette();
    // The final 0xC2 opens a run of two with no value byte after it.
    QTest::newRow("run cut short") << PcxHeader(8, 2, 2, 2) + Bytes({1, 2, 3, 0xC2}) + PcxPalette();
    QTest::newRow("two planes") << PcxHeader(8, 2, 2, 2).replace(65, 1, "\x02") + rows +
                                       PcxPalette();
    // 16000 × 16000 from 30 bytes: at most 63 pixels per two bytes, so refused unallocated.
    QTest::newRow("far too little data")
        << PcxHeader(8, 16000, 16000, 16000) + QByteArray(30, char(0xFF)) + PcxPalette();
    // A width of 17 at 1 bit a pixel needs 3 bytes a line; byte 66 is rewritten to 1.
    QTest::newRow("1-bit line too short")
        << PcxHeader(1, 17, 1, 2).replace(66, 1, "\x01") + Bytes({0, 0, 0});
}

void FormatTest::pcxRefused()
{
    QFETCH(QByteArray, data);
    // Recognition is asserted first, so the refusal has to come from decoding, not from the first
    // bytes.
    QVERIFY(RecognisePicture(data) != PictureFormat::None);
    QVERIFY(!DecodePicture(data));
}

void FormatTest::fuzzFinds_data()
{
    QTest::addColumn<QByteArray>("data");
    // A cursor entry of 2^31 × 2^30 pixels at 14,135 bits each: its byte count overflowed.
    QTest::newRow("cursor entry size overflow") << QByteArray::fromBase64(
        "AAACAAEAAQQAAAAAAAAIAAAAFgAAACgAAAABAAA3Nzc3Nzc3Nzc3Nzc3Nzc3NzcACAAAAAEAAQAAAAAAIAAAAMQOAA"
        "DE"
        "DgAAAgAAAAIAAAAAAAAA////AP8AAAAAAAAA/wAAAAAAAAD/AAAA/wAAAAAAAAAAAAAA");
}

void FormatTest::fuzzFinds()
{
    QFETCH(QByteArray, data);
    // The cursor header is recognised, and decoding must then return nothing.
    QVERIFY(RecognisePicture(data) != PictureFormat::None);
    QVERIFY(!DecodePicture(data));
}

void FormatTest::exifOrientationTurnsPixels()
{
    const QByteArray data = ReadTestFile(QStringLiteral("jpeg/pillow-hopper_orientation_6.jpg"));
    QBuffer buffer;
    buffer.setData(data);
    QImageReader stored(&buffer, "jpeg");
    // With autoTransform off, the pixels are read as stored, ignoring EXIF, to serve as the
    // reference before the turn. QCOMPARE on images also checks their format, hence the
    // conversion.
    stored.setAutoTransform(false);
    const QImage raw = stored.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!raw.isNull());

    // Orientation 6: the stored picture is shown turned a quarter clockwise.
    const QImage expected = raw.transformed(QTransform().rotate(90));
    const std::optional<DecodedPicture> picture = DecodePicture(data);
    QVERIFY(picture);
    // Guards against a decode that ignored the orientation and still matched by chance.
    QVERIFY(picture->first.image != raw);
    QCOMPARE(picture->first.image, expected);
}

void FormatTest::exifOrientationSwapsSize()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, 10, 20, Qt::red); // a red band on the left
    const QByteArray plain = EncodeJpeg(image);
    QByteArray turned = plain;
    // Inserting at offset 2 puts the APP1 segment straight after the two-byte start-of-image
    // marker.
    turned.insert(2, ExifOrientation(6));

    const std::optional<DecodedPicture> upright = DecodePicture(plain);
    const std::optional<DecodedPicture> shown = DecodePicture(turned);
    QVERIFY(upright && shown);
    QCOMPARE(upright->size, QSize(40, 20));
    // Orientation 6 swaps width and height.
    QCOMPARE(shown->size, QSize(20, 40));
    // Turned clockwise, the left band ends up along the top.
    const QColor top = shown->first.image.pixelColor(10, 2);
    const QColor bottom = shown->first.image.pixelColor(10, 37);
    QVERIFY2(top.red() > 200 && top.green() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.green() > 200, qPrintable(bottom.name()));
}

void FormatTest::gifDelays()
{
    // Stored as 10, 20, 30 and 40 hundredths of a second.
    std::optional<DecodedPicture> redBlue =
        DecodePicture(ReadTestFile(QStringLiteral("gif/wuffs-animated-red-blue.gif")));
    QVERIFY(redBlue && redBlue->isAnimated());
    QList<int> delays;
    for (const PictureFrame &f : PlayAllFrames(*redBlue))
        delays << f.delayMs;
    // Stored hundredths of a second come back as milliseconds: 10 becomes 100.
    QCOMPARE(delays, (QList<int>{100, 200, 300, 400}));

    // A first delay of 0 would spin; it gets the browsers' 100 ms.
    const std::optional<DecodedPicture> prev =
        DecodePicture(ReadTestFile(QStringLiteral("gif/pillow-dispose_prev.gif")));
    QVERIFY(prev && prev->isAnimated());
    QCOMPARE(prev->first.delayMs, 100);

    const std::optional<DecodedPicture> still =
        DecodePicture(ReadTestFile(QStringLiteral("gif/pillow-hopper.gif")));
    // A single-frame GIF decodes as not animated.
    QVERIFY(still && !still->isAnimated());
}

void FormatTest::webpAnimation()
{
    // Three whole-canvas frames, red, green and blue, stored with 100, 200 and 300 ms.
    std::optional<DecodedPicture> picture =
        DecodePicture(ReadTestFile(QStringLiteral("webp/gen-rgb-animated.webp")));
    QVERIFY(picture && picture->isAnimated());
    QList<int> delays;
    QList<QRgb> colours;
    for (const PictureFrame &f : PlayAllFrames(*picture)) {
        delays << f.delayMs;
        // The mask drops alpha, so only the colour is compared.
        colours << (f.image.pixel(40, 30) & 0xFFFFFF);
    }
    QCOMPARE(delays, (QList<int>{100, 200, 300}));
    QCOMPARE(colours, (QList<QRgb>{0xFF0000, 0x00FF00, 0x0000FF}));

    // The same frame bound as GIF.
    DecodeLimits limits;
    // A maximum of 2 frames cuts the file's three frames to 2.
    limits.maxFrames = 2;
    const std::optional<DecodedPicture> bounded =
        DecodePicture(ReadTestFile(QStringLiteral("webp/gen-rgb-animated.webp")), limits);
    QVERIFY(bounded);
    QCOMPARE(bounded->frameCount(), 2);
}

void FormatTest::gifFramesComposedOnScreen()
{
    // Frame 2 covers only (1, 1) to (3, 1) of the 4 × 2 screen, with a transparent index.
    std::optional<DecodedPicture> picture =
        DecodePicture(ReadTestFile(QStringLiteral("gif/wuffs-transparent-index.gif")));
    QVERIFY(picture);
    const std::vector<PictureFrame> frames = PlayAllFrames(*picture);
    QCOMPARE(frames.size(), size_t(2));
    const QImage &first = frames[0].image;
    const QImage &second = frames[1].image;
    QCOMPARE(second.size(), QSize(4, 2));
    for (int x = 0; x < 4; ++x)
        QCOMPARE(second.pixel(x, 0), first.pixel(x, 0)); // outside the frame: kept
    QCOMPARE(second.pixel(0, 1), first.pixel(0, 1));
    // Within the frame's row, at least one pixel must change and at least one must show through
    // the transparent index; neither check alone shows both.
    bool changed = false, keptThroughTransparency = false;
    for (int x = 1; x < 4; ++x) {
        changed |= second.pixel(x, 1) != first.pixel(x, 1);
        keptThroughTransparency |= second.pixel(x, 1) == first.pixel(x, 1);
    }
    QVERIFY(changed);
    QVERIFY(keptThroughTransparency);
}

void FormatTest::animationDecodedAsItPlays()
{
    // 300 one-pixel frames, each kept (disposal 1), on a 1000 x 1000 screen: kept composed
    // up front they would take 1.2 GB.
    const int count = 300;
    // A delay of 2 hundredths is the 20 ms checked below. Each 1000 × 1000 composed frame takes 4
    // MB at 4 bytes a pixel, and 300 of them take 1.2 GB.
    std::optional<DecodedPicture> picture = DecodePicture(DotAnimation(1000, 1000, count, 2));
    QVERIFY(picture && picture->isAnimated());
    QCOMPARE(picture->size, QSize(1000, 1000));
    QCOMPARE(picture->frameCount(), count);

    // Frame i's dot is at ((37 i) mod 1000, (53 i) mod 1000), the place DotAnimation puts it.
    const auto dotAt = [](const QImage &frame, int i) {
        return frame.pixel((i * 37) % 1000, (i * 53) % 1000) == qRgb(255, 255, 255);
    };
    QVERIFY(dotAt(picture->first.image, 0));
    QVERIFY(!dotAt(picture->first.image, 1));
    QImage last;
    // next() hands out frames 1..299, since first already holds frame 0. Each frame is kept, so
    // frame i shows its own dot and that of i - 1, and the last still shows dot 0.
    for (int i = 1; i < count; ++i) {
        std::optional<PictureFrame> frame = picture->animation->next();
        QVERIFY(frame);
        QCOMPARE(frame->delayMs, 20);
        QVERIFY2(dotAt(frame->image, i) && dotAt(frame->image, i - 1),
                 qPrintable(QString::number(i)));
        last = frame->image;
    }
    QVERIFY(dotAt(last, 0));

    // Round again: composition starts over from the first frame.
    std::optional<PictureFrame> again = picture->animation->next();
    QVERIFY(again);
    QVERIFY(dotAt(again->image, 0));
    QVERIFY(!dotAt(again->image, count - 1));
    // Having handed out frame 0 again, the animation stands at index 1.
    QCOMPARE(picture->animation->nextIndex(), 1);

    DecodeLimits limits;
    // A maximum of 6 frames cuts 300 down to 6.
    limits.maxFrames = 6;
    picture = DecodePicture(DotAnimation(1000, 1000, count, 2), limits);
    QVERIFY(picture);
    QCOMPARE(picture->frameCount(), 6);

    // A frame whose LZW codes no decoder could resolve (7 right after a clear) is found when its
    // turn comes, and the animation loops before it.
    QByteArray broken = DotAnimation(4, 4, 3, 2);
    // The last match is the third frame's image data.
    broken.replace(broken.lastIndexOf("\x4c\x01"), 2, "\x7c\x01");
    picture = DecodePicture(broken);
    QVERIFY(picture);
    QCOMPARE(picture->frameCount(), 3); // the blocks are whole
    // PlayAllFrames stops at the broken frame and returns two frames, and frameCount then drops to
    // 2 once that frame has been met.
    QCOMPARE(PlayAllFrames(*picture).size(), size_t(2));
    QCOMPARE(picture->frameCount(), 2);
}

} // namespace mimora
