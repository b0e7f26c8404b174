/*
 * Stores a strip source as a complete 24-bit uncompressed BMP held in memory, and reads such bytes
 * back. EncodeCapture sizes the whole buffer, writes both headers, then asks the source for strips
 * of StripRows rows, turns each into Format_RGB32 and stores its rows bottom-up as blue, green,
 * red with zero padding. CaptureView accepts only bytes whose every header field and length match
 * what EncodeCapture writes, then wraps the pixels without copying. DecodeCapture builds on
 * CaptureView and copies them into an upright RGB32 image.
 */
#include "export/still/CaptureFormat.h"

#include "export/still/StripRows.h"

#include <cstring>
#include <new>

namespace mimora {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelOffset = kFileHeaderSize + kInfoHeaderSize;

long long Stride(long long width)
{
    // Bits per row rounded up to a multiple of 32, in bytes: width 5 gives (120 + 31) / 32 = 4
    // words, 16 bytes, that is 15 pixel bytes and 1 of padding.
    return ((24 * width + 31) / 32) * 4;
}

void Put16(char *at, quint16 value)
{
    at[0] = char(value & 0xff);
    at[1] = char(value >> 8);
}

void Put32(char *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xff);
}

quint16 Get16(const char *at)
{
    const auto *b = reinterpret_cast<const uchar *>(at);
    return quint16(b[0] | (b[1] << 8));
}

quint32 Get32(const char *at)
{
    const auto *b = reinterpret_cast<const uchar *>(at);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

// Fields in table order; resolutions and colour counts are all 0.
void WriteHeaders(char *out, int width, int height, quint32 imageSize)
{
    // Zeroing leaves the reserved fields, the compression field and the resolutions and colour
    // counts at 0, which CaptureView then requires.
    std::memset(out, 0, kPixelOffset);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out + 2, kPixelOffset + imageSize);
    Put32(out + 10, kPixelOffset);
    Put32(out + 14, kInfoHeaderSize);
    Put32(out + 18, quint32(width));
    Put32(out + 22, quint32(height));
    Put16(out + 26, 1);
    Put16(out + 28, 24);
    Put32(out + 34, imageSize);
}

} // namespace

QByteArray EncodeCapture(StripSource &source)
{
    const QSize size = source.size();
    const long long width = size.width();
    const long long height = size.height();
    // The product is taken in long long so it cannot overflow. The pixel limit keeps imageSize
    // well below 2^32, so the quint32 header fields hold it.
    if (width <= 0 || height <= 0 || width * height > kMaxCapturePixels)
        return {};
    const long long stride = Stride(width);
    const long long imageSize = stride * height;

    QByteArray capture;
    // A failed allocation throws std::bad_alloc here; it becomes an empty result rather than
    // ending the program.
    try {
        capture = QByteArray(kPixelOffset + imageSize, Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        return {};
    }
    char *out = capture.data();
    WriteHeaders(out, int(width), int(height), quint32(imageSize));

    // Between 0 and 3 bytes, since stride is 3 * width rounded up to a multiple of 4.
    const int padding = int(stride - 3 * width);
    const int stripRows = StripRows(int(width));
    for (int top = 0; top < height; top += stripRows) {
        // The last strip may be shorter: height 10 with 4-row strips gives 4, 4 and 2 rows.
        const int rows = int(std::min<long long>(stripRows, height - top));
        QImage strip = source.renderStrip(top, rows);
        if (strip.format() != QImage::Format_RGB32)
            strip = strip.convertToFormat(QImage::Format_RGB32);
        // A strip of another size would make the row loop read past it, so the whole capture is
        // refused.
        if (strip.width() != width || strip.height() != rows)
            return {};
        for (int y = 0; y < rows; ++y) {
            // Bottom-up: the picture's last row is stored first.
            char *row = out + kPixelOffset + (height - 1 - (top + y)) * stride;
            const auto *pixels = reinterpret_cast<const QRgb *>(strip.constScanLine(y));
            for (long long x = 0; x < width; ++x) {
                row[3 * x] = char(qBlue(pixels[x]));
                row[3 * x + 1] = char(qGreen(pixels[x]));
                row[3 * x + 2] = char(qRed(pixels[x]));
            }
            // The buffer was left uninitialized, so each row's padding must be zeroed.
            std::memset(row + 3 * width, 0, padding);
        }
    }
    return capture;
}

QImage CaptureView(const QByteArray &capture)
{
    if (capture.size() < kPixelOffset)
        return {};
    const char *in = capture.constData();
    // Read as signed, so a field with its top bit set turns negative and is refused below.
    const qint32 width = qint32(Get32(in + 18));
    const qint32 height = qint32(Get32(in + 22));
    if (in[0] != 'B' || in[1] != 'M' || width <= 0 || height <= 0 ||
        (long long)width * height > kMaxCapturePixels)
        return {};
    const long long stride = Stride(width);
    const long long imageSize = stride * height;
    const bool headerAsWritten = Get32(in + 2) == kPixelOffset + imageSize && Get16(in + 6) == 0 &&
                                 Get16(in + 8) == 0 && Get32(in + 10) == kPixelOffset &&
                                 Get32(in + 14) == kInfoHeaderSize && Get16(in + 26) == 1 &&
                                 Get16(in + 28) == 24 && Get32(in + 30) == 0 &&
                                 Get32(in + 34) == imageSize && Get32(in + 38) == 0 &&
                                 Get32(in + 42) == 0 && Get32(in + 46) == 0 && Get32(in + 50) == 0;
    if (!headerAsWritten || capture.size() != kPixelOffset + imageSize)
        return {};
    // The image points into capture's bytes. The stride skips each row's padding, and the rows
    // stay bottom-up.
    return QImage(reinterpret_cast<const uchar *>(in + kPixelOffset), width, height,
                  qsizetype(stride), QImage::Format_BGR888);
}

QImage DecodeCapture(const QByteArray &capture)
{
    const QImage view = CaptureView(capture);
    if (view.isNull())
        return {};
    const int width = view.width();
    const int height = view.height();
    const long long stride = view.bytesPerLine();
    const char *in = capture.constData();

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        // Flips the rows back: for height 4, picture row 0 is read from stored row 3.
        const auto *row =
            reinterpret_cast<const uchar *>(in + kPixelOffset + (height - 1 - y) * stride);
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            pixels[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return image;
}

} // namespace mimora
