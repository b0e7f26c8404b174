#pragma once

#include "canvas/ImageData.h"
#include "canvas/clips/ClipFrames.h"
#include "canvas/clips/ClipPreviewer.h"
#include "canvas/loading/LoadedPicture.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace mimora {

/** An animation (GIF, WebP) a part can be cut from: its bytes, frames' delays and first frame. */
struct ProbedAnimation
{
    ImageData bytes;
    QSize size;
    std::vector<int> delaysMs;
    QImage firstFrame;

    /** As a clip: its frame rate is its mean one, for the dialog's seconds. */
    ClipInfo info() const;
};

/**
 * Decodes every frame of an animation once, for its delays; nullopt for a still picture or
 * one that does not decode. Blocks: call it on a worker.
 */
std::optional<ProbedAnimation> ProbeAnimation(const ImageData &bytes);

/** How long frames first to last of an animation last, in seconds. */
double AnimationRangeSeconds(const std::vector<int> &delaysMs, ClipRange range);

/** Frames of an animation for a preview, at size. */
std::function<ClipPreviewer::FrameReader()> AnimationFrameReader(ImageData bytes, QSize size);

/**
 * The animation's frames first to last, each with its own delay, as a new animation the canvas
 * shows like a dropped one (an animated WebP, lossless for drawn frames; transparency kept).
 * No picture and no problem when cancelled. Blocks: call it on a worker.
 */
LoadResult LoadAnimationPart(const ImageData &bytes, ClipRange range,
                             const std::function<void(int done, int total)> &progress,
                             const std::atomic_bool &cancelled);

} // namespace mimora
