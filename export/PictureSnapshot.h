#pragma once

#include "canvas/CanvasPicture.h"
#include "caption/CaptionPicture.h"

#include <QPoint>

#include <optional>

namespace mimora {

class CanvasView;
class CaptionLabel;

/**
 * The picture as the window shows it at one moment, held as values: the canvas and the
 * caption over it. Pixels and fonts are shared with the widgets, not copied; later edits of
 * the widgets do not reach it, and it may be painted on any thread.
 */
struct PictureSnapshot
{
    CanvasPicture canvas;
    /** None when the caption is hidden or belongs to another window. */
    std::optional<CaptionPicture> caption;
    /** The caption box's top-left corner relative to the canvas's. */
    QPoint captionAt;
    /** The logical resolution of the caption's screen, which its font is laid out at. */
    int dpiX = 96;
    int dpiY = 96;

    QSize size() const { return canvas.size; }
};

/**
 * Takes the snapshot of canvas and caption (which may be null). The caption's place comes
 * from the two widgets' places in their window, whatever parents lie between them. Call it on
 * the GUI thread.
 */
PictureSnapshot TakeSnapshot(const CanvasView &canvas, const CaptionLabel *caption);

} // namespace mimora
