#pragma once

#include "canvas/decode/AnimationFrames.h"
#include "canvas/timing/FrameTimeline.h"

#include <map>
#include <memory>
#include <optional>

namespace mimora {

/**
 * An animation's frames in the order and with the delays of a timeline, any one asked for by
 * its place in it. Frames are decoded from the file in its own order; a timeline that goes back
 * (reversed, boomerang) keeps decoded frames within a memory budget, those nearest the frame
 * asked for, so playing backwards decodes each frame about once a turn when the budget holds
 * them all and costs more time, never more memory, when it does not. A timeline that only
 * goes forward keeps nothing. Used on one thread.
 */
class TimedFrames
{
public:
    static constexpr qint64 kBudgetBytes = qint64(64) << 20;

    /** frames has given first, the file's first frame, already. */
    TimedFrames(std::unique_ptr<AnimationFrames> frames, PictureFrame first,
                FrameTimeline timeline = {}, qint64 budgetBytes = kBudgetBytes);

    /** Plays timeline from now on; empty: the file's own frames and delays. */
    void setTimeline(FrameTimeline timeline);
    const FrameTimeline &timeline() const { return m_timeline; }

    int frameCount() const;
    /** As the file says; -1: forever. */
    int loopCount() const { return m_frames->loopCount(); }

    /**
     * The frame at index of the timeline, with its delay there. nullopt when the file's frame
     * does not decode (the file's frame count then shrinks to the frames before it).
     */
    std::optional<PictureFrame> frame(int index);

private:
    std::optional<QImage> sourceFrame(int source);
    void keep(int source, const QImage &image, int wanted);

    std::unique_ptr<AnimationFrames> m_frames;
    FrameTimeline m_timeline;
    qint64 m_budget;
    bool m_keeping = false; // the timeline goes back somewhere: decoded frames are kept
    std::map<int, QImage> m_kept;
    qint64 m_keptBytes = 0;
    QList<int> m_delays; // the file's delays, as far as decoded
};

} // namespace mimora
