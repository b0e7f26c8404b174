#include "export/dragout/SnapshotPreview.h"

#include "caption/look/CaptionRenderer.h"
#include "export/still/SnapshotStripSource.h"

#include <QPainter>

namespace mimora {

namespace {

// The canvas and its captions as a strip paints them, but a caption with effects is drawn from
// its finished picture, scaled down: effects are made for one device pixel or more per canvas
// pixel, and the caption on the screen has made that picture already.
void PaintCanvasAndCaptions(PictureSnapshot &snapshot, QPainter &painter)
{
    const QRect canvas(QPoint(0, 0), snapshot.size());
    snapshot.canvas.paint(painter, canvas);
    for (PlacedCaption &caption : snapshot.captions) {
        CaptionPicture &picture = caption.picture;
        const QRect box(caption.at, picture.box);
        if (picture.look.text.isEmpty() || !box.intersects(canvas))
            continue;
        painter.save();
        painter.setClipRect(box & canvas, Qt::IntersectClip);
        if (!picture.look.effects.any()) {
            painter.translate(caption.at);
            picture.paint(painter);
        } else {
            if (picture.rendered.isNull())
                picture.rendered = RenderCaption(picture.look, picture.box, 1, painter.device());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(box), picture.rendered);
        }
        painter.restore();
    }
}

} // namespace

QImage SnapshotPreview(const PictureSnapshot &snapshot, int side)
{
    const QSize size = snapshot.size();
    if (size.isEmpty() || side < 1)
        return {};
    // Painted a few samples per preview pixel through a scaling painter, which samples only
    // the pixels it fills, then smoothed down to side, which blends those samples.
    constexpr int kSamplesPerPixel = 4;
    const int sampledSide = side * kSamplesPerPixel;
    const QSize sampled = size.boundedTo(size.scaled(sampledSide, sampledSide, Qt::KeepAspectRatio))
                              .expandedTo(QSize(1, 1));
    PictureSnapshot shown = snapshot; // painting fills in kept renderings: this copy's alone
    QImage image = SnapshotImage(shown, sampled);
    if (image.isNull())
        return image;
    // A stretched canvas keeps its picture scaled for the screen's pixel ratio; painting at
    // that ratio uses it, where any other would scale the whole picture anew.
    const qreal ratio = shown.canvas.scaled.isNull() ? 1 : shown.canvas.scaled.devicePixelRatio();
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        painter.scale(sampled.width() / (ratio * size.width()),
                      sampled.height() / (ratio * size.height()));
        PaintCanvasAndCaptions(shown, painter);
    }
    image.setDevicePixelRatio(1);
    if (sampled.width() <= side && sampled.height() <= side)
        return image;
    return image.scaled(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace mimora
