#pragma once

#include "export/still/CaptureFormat.h"
#include "export/still/ImageStripSource.h"

#include <QImage>

namespace mimora {

/** A picture different in every row and column, changed by seed. */
inline QImage SeededPicture(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * seed) & 0xff, (y + seed) & 0xff, (x ^ y) & 0xff));
    return image;
}

/** The capture (see CaptureFormat.h) of image, as copy and drag take it from the canvas. */
inline QByteArray CaptureOf(const QImage &image)
{
    ImageStripSource source(image);
    return EncodeCapture(source);
}

} // namespace mimora
