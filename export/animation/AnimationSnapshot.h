#pragma once

#include "canvas/ImageData.h"
#include "canvas/timing/FrameTimeline.h"
#include "export/animation/AnimationSource.h"
#include "export/still/PictureSnapshot.h"

#include <QList>
#include <QRgb>

#include <memory>
#include <vector>

class QWidget;

namespace mimora {

class CanvasView;

/**
 * The picture as the window shows it at one moment, for every way out: the frame on screen with
 * the captions over it, and for an animation the picture file's bytes, whose frames are decoded
 * again one at a time when they are written. Values only (the bytes shared, not copied), so it
 * may be used on any thread.
 */
struct AnimationSnapshot
{
    PictureSnapshot shown;
    /** The picture file the canvas shows, when it is animated; empty otherwise. */
    ImageData animation;
    /** The order and delays it plays in; empty: the file's own. */
    FrameTimeline timeline;
    int frameCount = 1;
    /** Every caption over it with the frames it shows on, back to front. */
    QList<PlacedCaption> timedCaptions;

    bool isAnimated() const { return !animation.isEmpty(); }
};

/** Takes the snapshot of canvas and the captions over it, given back to front, on the GUI thread.
 */
AnimationSnapshot TakeAnimationSnapshot(const CanvasView &canvas, const QList<QWidget *> &captions);

/**
 * Every frame of the snapshot's animation finished as the canvas shows it: at the canvas's
 * size, each caption over it as on screen. A still snapshot gives its one frame, the shown
 * picture. Read it on one thread. seeThrough: the frames are see-through where the picture is,
 * instead of showing the canvas's background.
 */
std::unique_ptr<AnimationSource> SnapshotFrames(const AnimationSnapshot &snapshot,
                                                bool seeThrough = false);

/**
 * The colours the captions are drawn in, their fill and their outline, for a palette to keep
 * exactly; at most a few, the front caption's first.
 */
std::vector<QRgb> CaptionColours(const PictureSnapshot &snapshot);

} // namespace mimora
