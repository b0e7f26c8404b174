#pragma once

#include "canvas/clips/ClipFrames.h"
#include "canvas/loading/LoadedPicture.h"

#include <QByteArray>

#include <atomic>
#include <functional>

namespace mimora {

/** A part of a video to load as an animation, as chosen in the clip dialog. */
struct ClipRequest
{
    QByteArray file; ///< as the file system names it
    ClipInfo info;
    ClipRange range;
    int rate = kDefaultClipRate;
    int longSide = kDefaultClipLongSide;
    qint64 budget = kClipMemoryBudget;
};

/** How far a load has got: frames done of all it will make. */
using ClipProgress = std::function<void(int done, int total)>;

/** How many frames a request makes: its range at its rate, within its budget. */
int RequestedFrameCount(const ClipRequest &request);

/**
 * Decodes the request's frames and turns them into an animation the canvas shows like any
 * dropped one (an animated WebP, lossless unless the frames are photographic). A clip cut
 * short by the budget comes with the picture and a problem that says so; a file that fails
 * gives no picture and the problem; a cancelled load gives neither. Blocks: call it on a worker.
 */
LoadResult LoadVideoClip(const ClipRequest &request, const ClipProgress &progress,
                         const std::atomic_bool &cancelled);

} // namespace mimora
