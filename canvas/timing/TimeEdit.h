#pragma once

#include "canvas/timing/FrameTimeline.h"

#include <QString>

namespace mimora {

/** One change to how an animation plays, as the 动画 menu offers them. */
struct TimeEdit
{
    enum class Kind
    {
        Speed,     ///< faster by numerator / denominator
        Reverse,   ///< backwards
        Boomerang, ///< forwards, then backwards
    };

    Kind kind = Kind::Reverse;
    int numerator = 1;
    int denominator = 1;
};

/** The speeds offered: 0.5×, 0.75×, 1.5×, 2×. */
inline constexpr TimeEdit kSpeeds[] = {{TimeEdit::Kind::Speed, 1, 2},
                                       {TimeEdit::Kind::Speed, 3, 4},
                                       {TimeEdit::Kind::Speed, 3, 2},
                                       {TimeEdit::Kind::Speed, 2, 1}};

/** The speed as the menu shows it: "0.5×", "2×". */
QString SpeedText(const TimeEdit &edit);

/** What a person calls the edit, in the menu and in its undo step: "倒放", "速度 2×". */
QString TimeEditName(const TimeEdit &edit);

/** The timeline after the edit. */
FrameTimeline ApplyTimeEdit(const FrameTimeline &timeline, const TimeEdit &edit);

} // namespace mimora
