#include "canvas/CanvasPicture.h"

#include <QPainter>

namespace mimora {

namespace {
// A stretched frame is scaled once into a cached copy of the canvas's size, so every
// paint afterwards (a caption drag, a capture strip) only copies pixels; shrinking that
// way also averages instead of skipping source pixels. Above this size the frame is
// sampled at paint time instead, which costs memory only for the exposed part.
constexpr qint64 kMaxCachedPixels = 16 * 1024 * 1024;
} // namespace

const QImage &CanvasPicture::scaledFrame(QSize area, qreal dpr)
{
    // Scaled to the device's pixels, so a high-density screen shows the picture crisp.
    const QSize target = (QSizeF(area) * dpr).toSize();
    if (!stretched || frame.size() == target ||
        qint64(target.width()) * target.height() > kMaxCachedPixels) {
        scaled = QImage();
        return frame;
    }
    if (scaled.size() != target) {
        scaled = frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
    }
    return scaled;
}

void CanvasPicture::paint(QPainter &painter, const QRect &exposed)
{
    painter.fillRect(exposed, background);
    const QRect bandArea = BandArea(size, band) & exposed;
    if (!bandArea.isEmpty())
        painter.fillRect(bandArea, Qt::white);
    const QRect area = PictureArea(size, band);
    const QRect shown = exposed & area;
    if (frame.isNull() || area.isEmpty() || shown.isEmpty())
        return;
    if (area.topLeft().isNull()) {
        paintPicture(painter, shown, area.size());
        return;
    }
    // Below a top band: the picture's own corner becomes the origin.
    painter.save();
    painter.translate(area.topLeft());
    paintPicture(painter, shown.translated(-area.topLeft()), area.size());
    painter.restore();
}

void CanvasPicture::paintPicture(QPainter &painter, const QRect &exposed, QSize area)
{
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QImage &image = scaledFrame(area, dpr);
    if (!stretched || (dpr == 1 && image.size() == area)) {
        // Pixel for pixel: copy just the exposed part.
        painter.drawImage(exposed.topLeft(), image, exposed);
        return;
    }
    // The whole picture onto its whole area, clipped to what is exposed: the raster
    // engine samples only the clipped pixels, and every strip maps exactly alike.
    painter.save();
    painter.setClipRect(exposed, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(area)), image);
    painter.restore();
}

} // namespace mimora
