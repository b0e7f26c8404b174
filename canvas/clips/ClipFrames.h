#pragma once

#include <QSize>
#include <QtGlobal>

namespace mimora {

/** What a clip's source offers: its frames' size (square pixels), their number and rate. */
struct ClipInfo
{
    QSize size;
    int frameCount = 0;
    double frameRate = 0; ///< source frames per second
};

/** A part of a clip: its first and last source frame, both included. */
struct ClipRange
{
    int first = 0;
    int last = 0;
};

/** The frame rates a clip can be loaded at, and the one offered first. */
inline constexpr int kClipRates[] = {5, 8, 10, 12, 15, 20, 25};
inline constexpr int kDefaultClipRate = 10;
inline constexpr int kDefaultClipLongSide = 480;

/** Decoded frames of one clip are held within this many bytes, whatever was chosen. */
inline constexpr qint64 kClipMemoryBudget = qint64(256) << 20;

/** When source frame `index` is shown, from the start, in nanoseconds. */
qint64 SourceFrameTimeNs(int index, double frameRate);

/** How long a range lasts, in seconds: from its first frame's start to its last frame's end. */
double RangeSeconds(ClipRange range, double frameRate);

/**
 * How many frames a range gives at `rate` frames per second: one at its start and one every
 * 1/rate seconds after it that still starts inside the range; at least one.
 */
int ClipFrameCount(ClipRange range, double frameRate, int rate);

/**
 * The delay of frame `index` of a clip at `rate`, in milliseconds: the delays are whole
 * milliseconds that add up to the clip's time, so a long clip does not drift.
 */
int ClipFrameDelayMs(int index, int rate);

/** The frames' size: the source's, its longer side brought down to longSide (never up). */
QSize ClipFrameSize(QSize source, int longSide);

/** How many frames of `size` fit within kClipMemoryBudget (or `budget`); at least one. */
int FramesWithinBudget(QSize size, qint64 budget = kClipMemoryBudget);

/** A range kept inside 0 .. frameCount - 1, its last frame never before its first. */
ClipRange BoundedRange(ClipRange range, int frameCount);

} // namespace mimora
