#include "export/EncodePng.h"

#include "export/StripRows.h"
#include "export/WriteAll.h"

#include <QBuffer>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <functional>

namespace mimora {

namespace {

void AppendToArray(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// A file's descriptor and, once a write failed, its errno.
struct FileOut
{
    int fd = -1;
    int error = 0;
};

void WriteToFile(png_structp png, png_bytep data, size_t length)
{
    auto *out = static_cast<FileOut *>(png_get_io_ptr(png));
    if (!WriteAll(out->fd, reinterpret_cast<const char *>(data), qsizetype(length))) {
        out->error = errno;
        png_error(png, "the file could not be written");
    }
}

void NoFlush(png_structp) {}

// What a PNG is made of: its size, how hard it is compressed, where its bytes go and where its
// rows come from (Format_RGB32, 0xffRRGGBB words; null when there is none to give).
struct PngRows
{
    QSize size;
    bool quick = false;
    png_rw_ptr write = nullptr;
    void *io = nullptr;
    std::function<const uchar *(int y)> row;
};

// The rows written as RGB. libpng reports errors by longjmp, so nothing in this frame may need
// a destructor; false when libpng gave up.
bool WriteRgbRows(png_structp png, png_infop info, const PngRows &rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, rows.io, rows.write, NoFlush);
    png_set_IHDR(png, info, png_uint_32(rows.size.width()), png_uint_32(rows.size.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (rows.quick) {
        // Level 1 with the Sub filter: most of level 6's gain on photos and flat areas alike,
        // at a fraction of its time; choosing a filter per row would cost more than it saves.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_write_info(png, info);
    // A 32-bit word 0xffRRGGBB lies in memory as B, G, R, 0xff on little-endian machines and
    // as 0xff, R, G, B on big-endian ones; libpng drops the filler and orders the rest.
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < rows.size.height(); ++y) {
        const uchar *row = rows.row(y);
        if (!row)
            png_error(png, "a row could not be made");
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

bool WritePngRows(const PngRows &rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && WriteRgbRows(png, info, rows);
    png_destroy_write_struct(&png, &info);
    return written;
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
    QByteArray out;
    // Room for the uncompressed rows: level 1 rarely needs more than half of it.
    out.reserve(qsizetype(rgb.width()) * rgb.height() * 3 / 2);
    const bool written = WritePngRows(
        {rgb.size(), true, AppendToArray, &out, [&rgb](int y) { return rgb.constScanLine(y); }});
    if (!written)
        return {};
    out.squeeze();
    return out;
}

std::optional<QString> WritePng(StripSource &source, int fd)
{
    const QSize size = source.size();
    if (size.isEmpty())
        return QStringLiteral("empty picture");
    const int stripRows = StripRows(size.width());
    QImage strip;
    int stripTop = 0;
    FileOut out{fd};
    const bool written =
        WritePngRows({size, false, WriteToFile, &out, [&](int y) -> const uchar * {
                          if (strip.isNull() || y >= stripTop + strip.height()) {
                              stripTop = y;
                              strip = source.renderStrip(y, std::min(stripRows, size.height() - y));
                              if (strip.isNull())
                                  return nullptr;
                          }
                          return strip.constScanLine(y - stripTop);
                      }});
    if (written)
        return std::nullopt;
    if (out.error)
        return QString::fromLocal8Bit(std::strerror(out.error));
    return QStringLiteral("the picture could not be made");
}

} // namespace mimora
