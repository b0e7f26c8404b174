/*
 * Paints a PictureSnapshot into strips without any widget. Each strip is a new image at the
 * snapshot's screen resolution, shifted so that the requested band of canvas coordinates lands at
 * its top. The canvas and then the captions are painted only within that band.
 */
#include "export/still/SnapshotStripSource.h"

#include <QPainter>

namespace mimora {

SnapshotStripSource::SnapshotStripSource(PictureSnapshot snapshot, bool seeThrough)
    : m_snapshot(std::move(snapshot)), m_seeThrough(seeThrough)
{
    // With a transparent background, parts the canvas leaves unpainted stay see-through instead of
    // coloured.
    if (m_seeThrough)
        m_snapshot.canvas.background = Qt::transparent;
}

QImage SnapshotImage(const PictureSnapshot &snapshot, QSize size, QImage::Format format)
{
    QImage image(size, format);
    if (image.isNull())
        return image;
    TakeScreenResolution(image, snapshot);
    return image;
}

QImage SnapshotStripSource::renderStrip(int top, int rows)
{
    const QSize size = m_snapshot.size();
    QImage strip =
        SnapshotImage(m_snapshot, QSize(size.width(), rows),
                      m_seeThrough ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (strip.isNull())
        return strip;
    if (m_seeThrough)
        strip.fill(Qt::transparent);

    const QRect band(0, top, size.width(), rows);
    QPainter painter(&strip);
    // For top 1024, canvas row 1024 lands on strip row 0.
    painter.translate(0, -top);
    m_snapshot.canvas.paint(painter, band);
    PaintCaptions(painter, m_snapshot.captions, band);
    return strip;
}

} // namespace mimora
