#pragma once

#include <QList>

namespace mimora {

/** One frame of an animation as it plays: which of the file's frames, and for how long. */
struct TimedFrame
{
    int source = 0;  ///< the index of the file's frame
    int delayMs = 0; ///< how long it stays before the next one

    bool operator==(const TimedFrame &) const = default;
};

/**
 * The order and delays an animation plays in after time edits; empty: the file's own frames
 * and delays. Pure arithmetic, so it is the same on screen, in the history and in every export.
 */
using FrameTimeline = QList<TimedFrame>;

/** GIF viewers show no frame for less than 2 hundredths of a second. */
inline constexpr int kShortestDelayMs = 20;

/** Each of the file's frames once, in order, with delays. */
FrameTimeline TimelineOf(const QList<int> &delays);

/** How long one turn takes. */
qint64 TotalMs(const FrameTimeline &timeline);

/** A moment ms into an animation, on the clock of one played faster by numerator / denominator. */
qint64 ScaledMs(qint64 ms, int numerator, int denominator);

/**
 * Plays timeline faster by numerator / denominator (below 1: slower). Each frame's start is
 * scaled on the running time, so the whole lasts exactly the scaled time; a frame that would
 * stay less than kShortestDelayMs is merged with the frames after it (it shows for the sum of
 * their delays) and a short last one with the frame before, so the total still holds. At least
 * two frames are kept of an animation, at kShortestDelayMs each where even that is too long.
 */
FrameTimeline ChangeSpeed(const FrameTimeline &timeline, int numerator, int denominator);

/** The frames in the opposite order, each with its own delay. */
FrameTimeline Reversed(const FrameTimeline &timeline);

/** Forward, then back again without showing either end twice: 0 1 2 3 2 1. */
FrameTimeline Boomerang(const FrameTimeline &timeline);

} // namespace mimora
