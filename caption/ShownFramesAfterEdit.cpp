/*
 * Maps a caption's range of shown frames through a timing edit. Reverse mirrors the indices around
 * the last frame. Boomerang widens a range that reaches the end so it also covers the way back.
 * Speed turns the range's start and end into times on the old timeline, scales them, and finds the
 * frames of the new timeline at those times. A range whose first frame lies outside before, or an
 * empty after, is returned unchanged.
 */
#include "caption/ShownFramesAfterEdit.h"

#include <algorithm>

namespace mimora {

namespace {

// The position in timeline of the frame that shows at ms (the last one from its end on).
int FrameAt(const FrameTimeline &timeline, qint64 ms, bool beforeMs)
{
    qint64 start = 0;
    for (int i = 0; i < timeline.size(); ++i) {
        const qint64 end = start + timeline.at(i).delayMs;
        // A range's end is matched inclusively and its start exclusively, e.g. with delays 100 and
        // 100, 100 ms gives frame 0 as an end but frame 1 as a start.
        if (beforeMs ? ms <= end : ms < end)
            return i;
        start = end;
    }
    // Times past the end land on the last frame; an empty timeline would give -1, which the caller
    // rules out.
    return int(timeline.size()) - 1;
}

qint64 StartOf(const FrameTimeline &timeline, int position)
{
    qint64 start = 0;
    for (int i = 0; i < position; ++i)
        start += timeline.at(i).delayMs;
    return start;
}

ShownFrames Reversed(const ShownFrames &shown, int frames)
{
    if (shown.first == 0 && shown.last == ShownFrames::kToTheEnd)
        return shown;
    // An open or overlong end is first clipped to the last frame, e.g. with 10 frames {2, to the
    // end} is mirrored as {2, 9}, giving {0, 7}.
    const int last =
        shown.last == ShownFrames::kToTheEnd ? frames - 1 : std::min(shown.last, frames - 1);
    // Mirrored and swapped, e.g. with 10 frames {2, 5} becomes {4, 7}.
    return {frames - 1 - last, frames - 1 - shown.first};
}

ShownFrames Boomeranged(const ShownFrames &shown, int frames)
{
    const bool toTurn = shown.last == ShownFrames::kToTheEnd || shown.last >= frames - 1;
    if (!toTurn)
        return shown;
    // A range from frame 0 to the end covers the whole boomerang.
    if (shown.first == 0)
        return {0, ShownFrames::kToTheEnd};
    // Out to the turn and back until the first frame shows again.
    return {shown.first, 2 * (frames - 1) - shown.first};
}

ShownFrames Rescaled(const ShownFrames &shown, const FrameTimeline &before,
                     const FrameTimeline &after, const TimeEdit &edit)
{
    const int first = FrameAt(
        after, ScaledMs(StartOf(before, shown.first), edit.numerator, edit.denominator), false);
    if (shown.last == ShownFrames::kToTheEnd)
        return {first, ShownFrames::kToTheEnd};
    // An end beyond before is clipped to its last frame before its end time is taken.
    const int lastIn = std::min(shown.last, int(before.size()) - 1);
    const qint64 end = ScaledMs(StartOf(before, lastIn + 1), edit.numerator, edit.denominator);
    // A span that scales into a single frame still gives a one-frame range rather than one ending
    // before it starts.
    return {first, std::max(first, FrameAt(after, end, true))};
}

} // namespace

ShownFrames ShownFramesAfterEdit(const ShownFrames &shown, const FrameTimeline &before,
                                 const FrameTimeline &after, const TimeEdit &edit)
{
    const int frames = int(before.size());
    // Only the first frame is checked; the helpers clip the last frame themselves.
    if (shown.first < 0 || shown.first >= frames || after.isEmpty())
        return shown;
    switch (edit.kind) {
    case TimeEdit::Kind::Reverse:
        return Reversed(shown, frames);
    case TimeEdit::Kind::Boomerang:
        return Boomeranged(shown, frames);
    case TimeEdit::Kind::Speed:
        // Speed leaves the switch and is rescaled below.
        break;
    }
    return Rescaled(shown, before, after, edit);
}

} // namespace mimora
