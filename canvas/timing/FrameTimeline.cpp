#include "canvas/timing/FrameTimeline.h"

#include <algorithm>
#include <climits>

namespace mimora {

FrameTimeline TimelineOf(const QList<int> &delays)
{
    FrameTimeline timeline;
    timeline.reserve(delays.size());
    for (int i = 0; i < delays.size(); ++i)
        timeline.append({i, delays.at(i)});
    return timeline;
}

qint64 TotalMs(const FrameTimeline &timeline)
{
    qint64 total = 0;
    for (const TimedFrame &frame : timeline)
        total += frame.delayMs;
    return total;
}

qint64 ScaledMs(qint64 ms, int numerator, int denominator)
{
    // Rounded to the nearest millisecond.
    return (2 * ms * denominator + numerator) / (2 * qint64(numerator));
}

FrameTimeline ChangeSpeed(const FrameTimeline &timeline, int numerator, int denominator)
{
    if (timeline.size() < 2 || numerator <= 0 || denominator <= 0)
        return timeline;
    // Each frame's start on the new clock; delays are the differences, so rounding never adds
    // up along the way.
    const auto scaled = [&](qint64 ms) { return ScaledMs(ms, numerator, denominator); };
    FrameTimeline out;
    qint64 elapsed = 0;
    qint64 groupStart = 0;
    int group = 0; // the first frame of the frames being merged
    for (int i = 0; i < timeline.size(); ++i) {
        elapsed += timeline.at(i).delayMs;
        const qint64 end = scaled(elapsed);
        if (end - groupStart < kShortestDelayMs)
            continue;
        out.append({timeline.at(group).source, int(std::min<qint64>(end - groupStart, INT_MAX))});
        groupStart = end;
        group = i + 1;
    }
    const qint64 rest = scaled(elapsed) - groupStart;
    if (group < timeline.size()) {
        if (!out.isEmpty())
            out.last().delayMs += int(rest); // too short to stand alone: the last frame keeps it
        else
            out.append({timeline.at(group).source, int(rest)});
    }
    if (out.size() < 2) {
        // Everything within one frame's time: two frames still play, as quickly as allowed.
        const qint64 total = scaled(elapsed);
        const int first = int(std::max<qint64>(kShortestDelayMs, total / 2));
        const int second = int(std::max<qint64>(kShortestDelayMs, total - total / 2));
        out = {{timeline.first().source, first}, {timeline.at(timeline.size() / 2).source, second}};
    }
    return out;
}

FrameTimeline Reversed(const FrameTimeline &timeline)
{
    FrameTimeline out(timeline.crbegin(), timeline.crend());
    return out;
}

FrameTimeline Boomerang(const FrameTimeline &timeline)
{
    FrameTimeline out = timeline;
    for (qsizetype i = timeline.size() - 2; i >= 1; --i)
        out.append(timeline.at(i));
    return out;
}

} // namespace mimora
