#pragma once

namespace mimora {

/**
 * The frames of an animation a caption shows on, first to last, counted from 0 in the order
 * the animation plays. On a still picture every caption shows, whatever its frames say.
 */
struct ShownFrames
{
    static constexpr int kToTheEnd = -1;

    int first = 0;
    int last = kToTheEnd; ///< kToTheEnd: up to the animation's last frame, however many

    bool operator==(const ShownFrames &) const = default;

    /** Whether the caption shows on frame index of an animation of frameCount frames. */
    bool showsOn(int index, int frameCount) const
    {
        return frameCount <= 1 || (index >= first && (last == kToTheEnd || index <= last));
    }
};

} // namespace mimora
