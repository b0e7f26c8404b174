#include "export/EncodePng.h"

#include "export/StripRows.h"

#include <QBuffer>

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace mimora {

namespace {

void AppendToArray(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void NoFlush(png_structp) {}

// Hands out the rows of a picture top to bottom, each as Format_RGB32 (0xffRRGGBB words); null
// when the picture cannot be had.
class RgbRows
{
public:
    virtual ~RgbRows() = default;
    virtual const uchar *row(int y) = 0;
};

class ImageRows : public RgbRows
{
public:
    explicit ImageRows(const QImage &image) : m_image(image) {}
    const uchar *row(int y) override { return m_image.constScanLine(y); }

private:
    const QImage &m_image;
};

// One strip at a time, so memory stays one strip whatever the picture's height.
class StripRowsOf : public RgbRows
{
public:
    explicit StripRowsOf(StripSource &source)
        : m_source(source), m_size(source.size()), m_stripRows(StripRows(m_size.width()))
    {}

    const uchar *row(int y) override
    {
        if (y >= m_top + m_strip.height()) {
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

// libpng reports errors by longjmp, so nothing in this frame may need a destructor (the rows'
// owner lives in the caller's); false when libpng gave up or a row could not be had.
bool WriteRgbRows(png_structp png, png_infop info, QSize size, RgbRows &rows, QByteArray *out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendToArray, NoFlush);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8,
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
    for (int y = 0; y < size.height(); ++y) {
        const uchar *row = rows.row(y);
        if (!row)
            return false;
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

QByteArray WritePng(QSize size, RgbRows &rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    QByteArray out;
    // Room for the uncompressed rows: level 1 rarely needs more than half of it.
    out.reserve(qsizetype(size.width()) * size.height() * 3 / 2);
    const bool written = info && WriteRgbRows(png, info, size, rows, &out);
    png_destroy_write_struct(&png, &info);
    if (!written)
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
    ImageRows rows(rgb);
    return WritePng(rgb.size(), rows);
}

QByteArray EncodePngQuickly(StripSource &source)
{
    if (source.size().isEmpty())
        return {};
    StripRowsOf rows(source);
    return WritePng(source.size(), rows);
}

} // namespace mimora
