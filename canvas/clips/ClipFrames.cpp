/*
 * Arithmetic that relates a source's frames to a clip resampled at a chosen rate and size: times,
 * lengths, frame counts, per-frame delays, scaled sizes, frame counts that fit a memory budget,
 * and clamped ranges. None of it keeps state, and a rate that is not positive gives 0 or 1 instead
 * of dividing by it.
 */
#include "canvas/clips/ClipFrames.h"

#include <algorithm>
#include <cmath>

namespace mimora {

qint64 SourceFrameTimeNs(int index, double frameRate)
{
    // Frame 3 at 30 fps starts at 3 × 1e9 / 30 = 100,000,000 ns.
    return frameRate > 0 ? std::llround(double(index) * 1e9 / frameRate) : 0;
}

double RangeSeconds(ClipRange range, double frameRate)
{
    return frameRate > 0 ? double(range.last - range.first + 1) / frameRate : 0;
}

int ClipFrameCount(ClipRange range, double frameRate, int rate)
{
    const double seconds = RangeSeconds(range, frameRate);
    if (rate <= 0 || seconds <= 0)
        return 1;
    // A tiny tolerance so that 3 s at 10 fps is 30 frames, not 31 from rounding.
    return std::max(1, int(std::ceil(seconds * rate - 1e-6)));
}

int ClipFrameDelayMs(int index, int rate)
{
    if (rate <= 0)
        return 0;
    const auto at = [rate](int frame) { return std::llround(double(frame) * 1000.0 / rate); };
    // Each delay is the difference of two rounded start times. At 15 fps the frames start at 0,
    // 67, 133 and 200 ms, so the delays are 67, 66 and 67, and they always add up to the rounded
    // end time.
    return int(at(index + 1) - at(index));
}

QSize ClipFrameSize(QSize source, int longSide)
{
    if (source.isEmpty() || longSide <= 0)
        return {};
    const int longer = std::max(source.width(), source.height());
    if (longer <= longSide)
        return source;
    const double scale = double(longSide) / longer;
    // 1920×1080 with a long side of 480 scales by 0.25 to 480×270.
    return {std::max(1, int(std::lround(source.width() * scale))),
            std::max(1, int(std::lround(source.height() * scale)))};
}

int FramesWithinBudget(QSize size, qint64 budget)
{
    const qint64 frameBytes = qint64(std::max(1, size.width())) * std::max(1, size.height()) * 4;
    // A 480×270 frame takes 518,400 bytes, so 256 MiB holds 517 of them; the count is capped at 1
    // << 20.
    return int(std::clamp<qint64>(budget / frameBytes, 1, 1 << 20));
}

ClipRange BoundedRange(ClipRange range, int frameCount)
{
    const int last = std::max(0, frameCount - 1);
    // With no frames, every range becomes {0, 0}.
    const int first = std::clamp(range.first, 0, last);
    return {first, std::clamp(range.last, first, last)};
}

} // namespace mimora
