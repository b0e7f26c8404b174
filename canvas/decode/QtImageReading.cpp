#include "canvas/decode/QtImageReading.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <climits>

namespace mimora {

void ConfigureQtReader(QImageReader &reader)
{
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
}

QImage ReadQtFrame(QImageReader &reader, const DecodeLimits &limits)
{
    // Qt's limit is in MiB; ours is in pixels of 4 bytes.
    const qint64 limitMiB = std::max<qint64>(1, (limits.maxPixels * 4 + (1 << 20) - 1) >> 20);
    QImageReader::setAllocationLimit(int(std::min<qint64>(limitMiB, INT_MAX)));

    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QImage();
    // Opaque formats convert in place; only paletted and alpha frames are copied.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

int FrameDelay(int storedMs)
{
    // Such delays mean "as fast as allowed"; taken literally they make old animations race.
    return storedMs <= 10 ? 100 : storedMs;
}

std::optional<DecodedPicture> ReadWithQt(const QByteArray &data, const char *format,
                                         const DecodeLimits &limits)
{
    QBuffer buffer;
    buffer.setData(data); // shares, does not copy
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, format);
    ConfigureQtReader(reader);
    return StillPicture(ReadQtFrame(reader, limits));
}

} // namespace mimora
