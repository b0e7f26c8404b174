#include "export/EncodePng.h"

#include <QBuffer>

#include <png.h>

#include <csetjmp>

namespace mimora {

namespace {

void AppendToArray(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void NoFlush(png_structp) {}

// Rows of Format_RGB32 (0xffRRGGBB words) written as RGB. libpng reports errors by longjmp, so
// nothing in this frame may need a destructor; false when libpng gave up.
bool WriteRgbRows(png_structp png, png_infop info, const QImage &image, QByteArray *out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendToArray, NoFlush);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    // Level 1 with the Sub filter: most of level 6's gain on photos and flat areas alike, at
    // a fraction of its time; choosing a filter per row would cost more than it saves.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // A 32-bit word 0xffRRGGBB lies in memory as B, G, R, 0xff on little-endian machines and
    // as 0xff, R, G, B on big-endian ones; libpng drops the filler and orders the rest.
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

QByteArray EncodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

QByteArray EncodePngQuickly(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    QByteArray out;
    // Room for the uncompressed rows: level 1 rarely needs more than half of it.
    out.reserve(qsizetype(rgb.width()) * rgb.height() * 3 / 2);
    const bool written = info && WriteRgbRows(png, info, rgb, &out);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return {};
    out.squeeze();
    return out;
}

} // namespace mimora
