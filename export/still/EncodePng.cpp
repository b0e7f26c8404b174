#include "export/still/EncodePng.h"

#include "export/still/StripRows.h"
#include "export/still/WriteAll.h"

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

// One strip at a time, so memory stays one strip whatever the picture's height; a row is null
// when its strip cannot be had or comes in the wrong size.
class StripRowsOf
{
public:
    explicit StripRowsOf(StripSource &source)
        : m_source(source), m_size(source.size()), m_stripRows(StripRows(m_size.width()))
    {}

    const uchar *row(int y)
    {
        if (m_strip.isNull() || y >= m_top + m_strip.height()) {
            m_top = y;
            const int rows = std::min(m_stripRows, m_size.height() - y);
            // The last strip goes first, so that its memory can serve the next one.
            m_strip = QImage();
            m_strip = m_source.renderStrip(y, rows);
            if (!m_strip.isNull() && m_strip.format() != QImage::Format_RGB32)
                m_strip = m_strip.convertToFormat(QImage::Format_RGB32);
            if (m_strip.width() != m_size.width() || m_strip.height() != rows) {
                m_strip = QImage();
                return nullptr;
            }
        }
        return m_strip.constScanLine(y - m_top);
    }

private:
    StripSource &m_source;
    QSize m_size;
    int m_stripRows;
    QImage m_strip;
    int m_top = 0;
};

// Into memory, with room for the uncompressed rows: level 1 rarely needs more than half of it.
QByteArray WritePngToArray(QSize size, std::function<const uchar *(int y)> row)
{
    QByteArray out;
    out.reserve(qsizetype(size.width()) * size.height() * 3 / 2);
    if (!WritePngRows({size, true, AppendToArray, &out, std::move(row)}))
        return {};
    out.squeeze();
    return out;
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
    return WritePngToArray(rgb.size(), [&rgb](int y) { return rgb.constScanLine(y); });
}

QByteArray EncodePngQuickly(StripSource &source)
{
    if (source.size().isEmpty())
        return {};
    StripRowsOf rows(source);
    return WritePngToArray(source.size(), [&rows](int y) { return rows.row(y); });
}

std::optional<FileError> WritePng(StripSource &source, int fd)
{
    const QSize size = source.size();
    if (size.isEmpty())
        return QStringLiteral("empty picture");
    StripRowsOf rows(source);
    FileOut out{fd};
    if (WritePngRows({size, false, WriteToFile, &out, [&rows](int y) { return rows.row(y); }}))
        return std::nullopt;
    if (out.error)
        return FileError::fromErrno(out.error);
    return QStringLiteral("the picture could not be made");
}

} // namespace mimora
