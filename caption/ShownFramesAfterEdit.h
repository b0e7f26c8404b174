#pragma once

#include "canvas/timing/FrameTimeline.h"
#include "canvas/timing/TimeEdit.h"
#include "caption/ShownFrames.h"

namespace mimora {

/**
 * The frames a caption shows on after edit turned before into after, so that it stays with the
 * pictures it was timed to: reversed, its frames are counted from the other end; faster or
 * slower, it keeps the same stretch of time; in a boomerang, frames up to the last one also
 * show on the way back down to the first of them, other frames only on the way out. Frames
 * beyond before's end are left as they are.
 */
ShownFrames ShownFramesAfterEdit(const ShownFrames &shown, const FrameTimeline &before,
                                 const FrameTimeline &after, const TimeEdit &edit);

} // namespace mimora
