#include "export/SnapshotStripSource.h"

#include <QPainter>

#include <cmath>

namespace mimora {

namespace {

int DotsPerMeter(int dpi)
{
    return int(std::lround(dpi / 0.0254));
}

} // namespace

SnapshotStripSource::SnapshotStripSource(PictureSnapshot snapshot) : m_snapshot(std::move(snapshot))
{}

QImage SnapshotImage(const PictureSnapshot &snapshot, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // The image stands in for the caption's screen: text is laid out at that resolution.
    image.setDotsPerMeterX(DotsPerMeter(snapshot.dpiX));
    image.setDotsPerMeterY(DotsPerMeter(snapshot.dpiY));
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

    for (PlacedCaption &caption : m_snapshot.captions) {
        // Only the part over the canvas, as the screen's capture holds it.
        const QRect shown = band & QRect(caption.at, caption.picture.box);
        if (shown.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(shown);
        painter.translate(caption.at);
        caption.picture.paint(painter);
        painter.restore();
    }
    return strip;
}

} // namespace mimora
