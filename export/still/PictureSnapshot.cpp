/*
 * Builds PictureSnapshot values from live widgets and paints their captions back afterwards.
 * TakeSnapshot copies the canvas picture and each caption that is visible in the canvas's window,
 * placing it by its offset from the canvas in window coordinates. TakeScreenResolution turns the
 * captured dpi into the image's dots per metre, and PaintCaptions clips each caption to the band
 * being painted and to the frames it shows on.
 */
#include "export/still/PictureSnapshot.h"

#include "canvas/view/CanvasView.h"
#include "caption/CaptionLabel.h"

#include <QPainter>

#include <cmath>

namespace mimora {

PictureSnapshot TakeSnapshot(const CanvasView &canvas, const QList<QWidget *> &captions,
                             CaptionTimes times)
{
    PictureSnapshot snapshot;
    snapshot.canvas = canvas.snapshot();
    const QWidget *window = canvas.window();
    // Places are canvas-relative: a caption at (120, 80) in the window over a canvas at (20, 30)
    // gets at = (100, 50).
    const QPoint canvasAt = canvas.mapTo(window, QPoint(0, 0));
    for (const QWidget *widget : captions) {
        const auto *caption = qobject_cast<const CaptionLabel *>(widget);
        if (!caption || caption->window() != window || !caption->isVisibleTo(window) ||
            (times == CaptionTimes::ShownNow && !caption->showsNow()))
            continue;
        snapshot.captions.append({caption->snapshot(),
                                  caption->mapTo(window, QPoint(0, 0)) - canvasAt,
                                  caption->value().shownFrames});
        // The last caption kept sets the resolution; with no caption kept it stays at 96.
        snapshot.dpiX = caption->logicalDpiX();
        snapshot.dpiY = caption->logicalDpiY();
    }
    return snapshot;
}

PictureSnapshot TakeSnapshot(const CanvasView &canvas, CaptionLabel *caption)
{
    return TakeSnapshot(canvas, QList<QWidget *>{caption});
}

void TakeScreenResolution(QImage &image, const PictureSnapshot &snapshot)
{
    // 96 dpi / 0.0254 m per inch = 3779.5, rounded to 3780 dots per metre.
    const auto dotsPerMeter = [](int dpi) { return int(std::lround(dpi / 0.0254)); };
    image.setDotsPerMeterX(dotsPerMeter(snapshot.dpiX));
    image.setDotsPerMeterY(dotsPerMeter(snapshot.dpiY));
}

void PaintCaptions(QPainter &painter, QList<PlacedCaption> &captions, const QRect &band, int index,
                   int frameCount)
{
    for (PlacedCaption &caption : captions) {
        // Only the part of the caption's box inside the band is painted; the translation lets the
        // caption paint from its own origin.
        const QRect shown = band & QRect(caption.at, caption.picture.box);
        if (shown.isEmpty() || !caption.frames.showsOn(index, frameCount))
            continue;
        painter.save();
        painter.setClipRect(shown);
        painter.translate(caption.at);
        caption.picture.paint(painter);
        painter.restore();
    }
}

} // namespace mimora
