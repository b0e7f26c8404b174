#pragma once

#include "canvas/CanvasPicture.h"
#include "caption/ShownFrames.h"
#include "caption/look/CaptionPicture.h"

#include <QList>
#include <QPoint>

class QImage;
class QPainter;
class QRect;
class QWidget;

namespace mimora {

class CanvasView;
class CaptionLabel;

/** One caption as the snapshot holds it: its look and its box's place over the canvas. */
struct PlacedCaption
{
    CaptionPicture picture;
    /** The caption box's top-left corner relative to the canvas's. */
    QPoint at;
    /** On an animation, the frames it shows on. */
    ShownFrames frames;
};

/** Which captions a snapshot takes: those on the frame shown, or all, each with its frames. */
enum class CaptionTimes
{
    ShownNow,
    AllFrames,
};

/**
 * The picture as the window shows it at one moment, held as values: the canvas and the
 * captions over it, back to front. Pixels are shared with the widgets, not copied, and fonts are
 * described (see FontDescription); later edits of the widgets do not reach it, and it may be
 * painted on any thread.
 */
struct PictureSnapshot
{
    CanvasPicture canvas;
    /** Hidden captions and those of another window are left out. */
    QList<PlacedCaption> captions;
    /** The logical resolution of the captions' screen, which their fonts are laid out at. */
    int dpiX = 96;
    int dpiY = 96;

    QSize size() const { return canvas.size; }
};

/**
 * Takes the snapshot of canvas and the captions over it, given back to front (widgets that
 * are not captions are left out). Each caption's place comes from the widgets' places in their
 * window, whatever parents lie between them. Call it on the GUI thread.
 */
PictureSnapshot TakeSnapshot(const CanvasView &canvas, const QList<QWidget *> &captions,
                             CaptionTimes times = CaptionTimes::ShownNow);
/** The same with one caption, which may be null. */
PictureSnapshot TakeSnapshot(const CanvasView &canvas, CaptionLabel *caption);

/**
 * Gives image the resolution of the snapshot's screen, so that captions painted on it lay out
 * their text as they did there.
 */
void TakeScreenResolution(QImage &image, const PictureSnapshot &snapshot);

/**
 * Paints captions over the part band of the canvas (canvas coordinates, the canvas's top-left
 * corner at the painter's origin), back to front, each only where it lies over the canvas, as
 * the screen's capture holds it; on frame index of an animation of frameCount frames, only
 * those that show on it. May fill in each caption's kept pictures (see CaptionPicture).
 */
void PaintCaptions(QPainter &painter, QList<PlacedCaption> &captions, const QRect &band,
                   int index = 0, int frameCount = 1);

} // namespace mimora
