#pragma once

#include "export/still/PictureSnapshot.h"
#include "export/still/StripSource.h"

namespace mimora {

/**
 * A snapshot of the canvas rectangle, painted strip by strip without any widget: the canvas,
 * then the caption over it where it lies inside the canvas, exactly as the widgets paint them
 * (the same painting code). Nothing of the caption outside the canvas is included. Usable on
 * any thread; one source belongs to one thread at a time. seeThrough: where the picture is
 * see-through the strips are too (Format_ARGB32_Premultiplied), instead of showing the canvas's
 * background.
 */
class SnapshotStripSource : public StripSource
{
public:
    explicit SnapshotStripSource(PictureSnapshot snapshot, bool seeThrough = false);

    QSize size() const override { return m_snapshot.size(); }
    QImage renderStrip(int top, int rows) override;

private:
    PictureSnapshot m_snapshot;
    bool m_seeThrough = false;
};

/** An image of size pixels at the resolution of the snapshot's captions' screen. */
QImage SnapshotImage(const PictureSnapshot &snapshot, QSize size,
                     QImage::Format format = QImage::Format_RGB32);

} // namespace mimora
