#include "export/SnapshotStripSource.h"

#include <QPainter>

namespace mimora {

SnapshotStripSource::SnapshotStripSource(PictureSnapshot snapshot) : m_snapshot(std::move(snapshot))
{}

QImage SnapshotStripSource::renderStrip(int top, int rows)
{
    const QSize size = m_snapshot.size();
    QImage strip(size.width(), rows, QImage::Format_RGB32);
    if (strip.isNull())
        return strip;
    // The strip stands in for the caption's screen: text is laid out at that resolution.
    TakeScreenResolution(strip, m_snapshot);

    const QRect band(0, top, size.width(), rows);
    QPainter painter(&strip);
    painter.translate(0, -top);
    m_snapshot.canvas.paint(painter, band);
    PaintCaptions(painter, m_snapshot.captions, band);
    return strip;
}

} // namespace mimora
