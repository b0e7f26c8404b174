/*
 * Captures the canvas and the visible captions in the canvas's own window, each caption placed
 * relative to the canvas.
 */
#include "export/PictureSnapshot.h"

#include "canvas/CanvasView.h"
#include "caption/CaptionLabel.h"

namespace mimora {

PictureSnapshot TakeSnapshot(const CanvasView &canvas, const QList<QWidget *> &captions)
{
    PictureSnapshot snapshot;
    snapshot.canvas = canvas.snapshot();
    const QWidget *window = canvas.window();
    // Mapping both corners into the window makes the offset independent of parents: caption (120,
    // 40) minus canvas (20, 10) gives (100, 30).
    const QPoint canvasAt = canvas.mapTo(window, QPoint(0, 0));
    for (const QWidget *widget : captions) {
        const auto *caption = qobject_cast<const CaptionLabel *>(widget);
        if (!caption || caption->window() != window || !caption->isVisibleTo(window))
            continue;
        snapshot.captions.append(
            {caption->snapshot(), caption->mapTo(window, QPoint(0, 0)) - canvasAt});
        // The last visible caption sets the resolution; with none it keeps its default.
        snapshot.dpiX = caption->logicalDpiX();
        snapshot.dpiY = caption->logicalDpiY();
    }
    return snapshot;
}

PictureSnapshot TakeSnapshot(const CanvasView &canvas, CaptionLabel *caption)
{
    return TakeSnapshot(canvas, QList<QWidget *>{caption});
}

} // namespace mimora
