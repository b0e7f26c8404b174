/*
 * Turns a TimeEdit into its menu label and applies it to a timeline through the matching
 * FrameTimeline function.
 */
#include "canvas/timing/TimeEdit.h"

namespace mimora {

QString SpeedText(const TimeEdit &edit)
{
    // 3/4 prints as 0.75×, and 2/1 prints as 2×.
    return QString::number(double(edit.numerator) / edit.denominator) + QStringLiteral("×");
}

QString TimeEditName(const TimeEdit &edit)
{
    switch (edit.kind) {
    case TimeEdit::Kind::Speed:
        return QStringLiteral("速度 ") + SpeedText(edit);
    case TimeEdit::Kind::Reverse:
        return QStringLiteral("倒放");
    case TimeEdit::Kind::Boomerang:
        // Boomerang leaves the switch, so the return after it also covers any other value and
        // every path gives a result.
        break;
    }
    return QStringLiteral("来回播放");
}

FrameTimeline ApplyTimeEdit(const FrameTimeline &timeline, const TimeEdit &edit)
{
    switch (edit.kind) {
    case TimeEdit::Kind::Speed:
        return ChangeSpeed(timeline, edit.numerator, edit.denominator);
    case TimeEdit::Kind::Reverse:
        return Reversed(timeline);
    case TimeEdit::Kind::Boomerang:
        break;
    }
    return Boomerang(timeline);
}

} // namespace mimora
