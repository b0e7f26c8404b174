#include "DamagedTest.h"

#include "TestData.h"
#include "canvas/decode/PictureDecoder.h"

#include <QTest>
#include <QtEndian>

namespace mimora {

namespace {

QByteArray U16(int v)
{
    QByteArray out(2, '\0');
    qToLittleEndian<quint16>(quint16(v), out.data());
    return out;
}

QByteArray U32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(v, out.data());
    return out;
}

// A JPEG marker segment: FF, the marker, the big-endian length and the body.
QByteArray Segment(int marker, const QByteArray &body)
{
    const int length = int(body.size()) + 2;
    return QByteArray(1, char(0xFF)) + char(marker) + char(length >> 8) + char(length & 0xFF) +
           body;
}

// An 8 x 8 JPEG of one colour with `extra` inserted right after its start marker.
QByteArray JpegWith(const QByteArray &extra)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray jpeg = EncodeJpeg(image);
    return jpeg.insert(2, extra);
}

// A bitmap info header of `size` bytes, the fields after the first 40 given in `tail`.
QByteArray InfoHeader(int size, int width, int height, int bits, int compression,
                      const QByteArray &tail = {}, int colours = 0)
{
    QByteArray h = U32(size) + U32(width) + U32(height) + U16(1) + U16(bits) + U32(compression) +
                   U32(0) + U32(2835) + U32(2835) + U32(colours) + U32(0) + tail;
    h.resize(size, '\0');
    return h;
}

QByteArray BmpFile(const QByteArray &info, const QByteArray &palette, const QByteArray &pixels)
{
    const int offset = 14 + int(info.size() + palette.size());
    return "BM" + U32(quint32(offset + pixels.size())) + U32(0) + U32(offset) + info + palette +
           pixels;
}

// Red, green and blue as a bitmap palette.
QByteArray RgbPalette()
{
    return QByteArray("\x00\x00\xff\x00\x00\xff\x00\x00\xff\x00\x00\x00", 12);
}

QByteArray Rle8Bmp(const QByteArray &codes)
{
    return BmpFile(InfoHeader(40, 4, 2, 8, 1, {}, 3), RgbPalette(), codes);
}

// 2 x 1, 32 bits with colour masks in the header: a half-transparent red, an opaque blue.
QByteArray MaskedBmp(int headerSize)
{
    const QByteArray masks = U32(0x00FF0000) + U32(0x0000FF00) + U32(0x000000FF) +
                             (headerSize >= 56 ? U32(0xFF000000) : QByteArray());
    return BmpFile(InfoHeader(headerSize, 2, 1, 32, 3, masks), {},
                   U32(0x80FF0000) + U32(0xFF0000FF));
}

// An icon of one 2 x 2 32-bit entry whose bitmap has a header of `headerSize` bytes and, after
// its pixels and mask, the trailing colour profile that BITMAPV5HEADER entries may carry.
QByteArray IconWithHeader(int headerSize)
{
    const QByteArray pixels = U32(0xFFFF0000) + U32(0xFF00FF00) + U32(0xFF0000FF) + U32(0xFFFFFFFF);
    const QByteArray mask(8, '\0');
    const QByteArray profile = headerSize == 124 ? QByteArray(64, 'P') : QByteArray();
    const QByteArray dib = InfoHeader(headerSize, 2, 4, 32, 0) + pixels + mask + profile;
    const QByteArray entry =
        QByteArray("\x02\x02\x00\x00", 4) + U16(1) + U16(32) + U32(quint32(dib.size())) + U32(22);
    return U16(0) + U16(1) + U16(1) + entry + dib;
}

} // namespace

void DamagedTest::shownAsTheLibrariesShowThem_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size");         // invalid: refused
    QTest::addColumn<QList<QRgb>>("pixels"); // row by row from the top; empty: not compared

    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    const QRgb white = qRgb(255, 255, 255);
    const QSize jpeg(8, 8);
    QTest::newRow("jpeg, junk between markers")
        << JpegWith(QByteArray("\x00\x12\x34\x56", 4)) << jpeg << QList<QRgb>{};
    QTest::newRow("jpeg, junk of FF 00 pairs")
        << JpegWith(QByteArray("\x13\xff\x00\xff\x00", 5)) << jpeg << QList<QRgb>{};
    // The Adobe segment's length counts 5 of its 12 bytes; libjpeg skips the other 7.
    QTest::newRow("jpeg, APP14 segment cut short")
        << JpegWith(Segment(0xEE, "Adobe") + QByteArray("\x00\x64\x00\x00\x00\x00\x01", 7)) << jpeg
        << QList<QRgb>{};
    QTest::newRow("jpeg, Photoshop block longer than its segment")
        << JpegWith(Segment(0xED, QByteArray("Photoshop 3.0\0008BIM\x04\x04", 20)) +
                    QByteArray("\x00\x00\x00\x00\x01\x00\x1c\x02", 8))
        << jpeg << QList<QRgb>{};
    QTest::newRow("jpeg, length word below 2, refused as the corpus lists it")
        << JpegWith(QByteArray("\xff\xfe\x00\x00", 4)) << QSize() << QList<QRgb>{};
    QTest::newRow("jpeg, nothing but fill bytes after the start")
        << QByteArray("\xff\xd8\xff\xff", 4) << QSize() << QList<QRgb>{};
    QTest::newRow("jpeg, second start marker")
        << JpegWith(QByteArray("\xff\xd8", 2)) << QSize() << QList<QRgb>{};

    // Runs of 6 on lines of 4: clipped at the line's end, the rest of the line dropped.
    QTest::newRow("bmp rle8, run past the line")
        << Rle8Bmp(QByteArray("\x06\x00\x02\x01\x00\x00\x04\x02\x00\x00\x00\x01", 12))
        << QSize(4, 2) << QList<QRgb>{blue, blue, blue, blue, red, red, red, red};
    QTest::newRow("bmp rle8, literal past the line")
        << Rle8Bmp(
               QByteArray("\x00\x06\x00\x00\x01\x01\x02\x02\x00\x00\x04\x02\x00\x00\x00\x01", 16))
        << QSize(4, 2) << QList<QRgb>{blue, blue, blue, blue, red, red, green, green};
    QTest::newRow("bmp rle8, run past the last line")
        << Rle8Bmp(QByteArray("\x04\x00\x00\x00\x04\x00\x00\x00\x01\x01\x00\x01", 12)) << QSize()
        << QList<QRgb>{};

    QTest::newRow("bmp, 56-byte header with alpha mask")
        << MaskedBmp(56) << QSize(2, 1) << QList<QRgb>{qRgba(128, 0, 0, 128), blue};
    QTest::newRow("bmp, 52-byte header") << MaskedBmp(52) << QSize(2, 1) << QList<QRgb>{red, blue};
    QTest::newRow("bmp, 16-byte header")
        << BmpFile(InfoHeader(16, 2, 1, 8, 0), RgbPalette() + QByteArray(1012, '\0'),
                   QByteArray("\x01\x02\x00\x00", 4))
        << QSize(2, 1) << QList<QRgb>{green, blue};

    for (int header : {40, 108, 124}) {
        QTest::addRow("ico, %d-byte bitmap header", header)
            << IconWithHeader(header) << QSize(2, 2) << QList<QRgb>{blue, white, red, green};
    }
}

void DamagedTest::shownAsTheLibrariesShowThem()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, pixels);
    const std::optional<DecodedPicture> picture = DecodePicture(data);
    if (!size.isValid()) {
        QVERIFY(!picture);
        return;
    }
    QVERIFY(picture);
    QCOMPARE(picture->size, size);
    const QImage &image = picture->first.image;
    for (int i = 0; i < pixels.size(); ++i)
        QCOMPARE(QString::number(image.pixel(i % size.width(), i / size.width()), 16),
                 QString::number(pixels[i], 16));
}

void DamagedTest::jpegCutShortShowsWhatItHolds()
{
    // Red on top, blue noise below, which fills most of the file; cut in the middle of it.
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, y < 16 ? qRgb(255, 0, 0) : qRgb(0, (x * 7 + y * 13) % 97, 255));
    }
    const QByteArray whole = EncodeJpeg(image);
    const qsizetype scan = whole.indexOf("\xff\xda");
    QVERIFY(scan > 0);
    const std::optional<DecodedPicture> cut =
        DecodePicture(whole.first(scan + (whole.size() - scan) / 2));
    QVERIFY(cut);
    QCOMPARE(cut->size, QSize(64, 64));
    const QColor top = cut->first.image.pixelColor(32, 4);
    const QColor bottom = cut->first.image.pixelColor(60, 60);
    QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
    // libjpeg fills what is missing with grey.
    QVERIFY2(qAbs(bottom.red() - 128) < 8 && qAbs(bottom.blue() - 128) < 8,
             qPrintable(bottom.name()));

    // Cut before its first scan there is nothing to show.
    QVERIFY(!DecodePicture(whole.first(scan + 4)));
}

} // namespace mimora
