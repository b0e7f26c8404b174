#include "export/PictureSnapshot.h"

#include "canvas/CanvasView.h"
#include "caption/CaptionLabel.h"

namespace mimora {

PictureSnapshot TakeSnapshot(const CanvasView &canvas, const CaptionLabel *caption)
{
    PictureSnapshot snapshot;
    snapshot.canvas = canvas.snapshot();
    const QWidget *window = canvas.window();
    if (!caption || caption->window() != window || !caption->isVisibleTo(window))
        return snapshot;
    snapshot.caption = caption->snapshot();
    snapshot.captionAt = caption->mapTo(window, QPoint(0, 0)) - canvas.mapTo(window, QPoint(0, 0));
    snapshot.dpiX = caption->logicalDpiX();
    snapshot.dpiY = caption->logicalDpiY();
    return snapshot;
}

} // namespace mimora
