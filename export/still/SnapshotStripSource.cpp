#include "export/still/SnapshotStripSource.h"

#include <QPainter>

namespace mimora {

SnapshotStripSource::SnapshotStripSource(PictureSnapshot snapshot) : m_snapshot(std::move(snapshot))
{}

QImage SnapshotImage(const PictureSnapshot &snapshot, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    TakeScreenResolution(image, snapshot);
    return image;
}

QImage SnapshotStripSource::renderStrip(int top, int rows)
{
    const QSize size = m_snapshot.size();
    QImage strip = SnapshotImage(m_snapshot, QSize(size.width(), rows));
    if (strip.isNull())
        return strip;

    const QRect band(0, top, size.width(), rows);
    QPainter painter(&strip);
    painter.translate(0, -top);
    m_snapshot.canvas.paint(painter, band);
    PaintCaptions(painter, m_snapshot.captions, band);
    return strip;
}

} // namespace mimora
