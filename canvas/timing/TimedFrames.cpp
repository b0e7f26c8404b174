/*
 * Serves timeline frames by decoding file frames forward through AnimationFrames, rewinding when
 * an earlier frame is asked for. frame() maps a timeline index to a file frame through
 * sourceFrame(), which records the file's delays as it decodes. When setTimeline() finds a
 * backward step, decoded frames go to keep(), which evicts frames by their distance from the
 * wanted one to stay within the budget.
 */
#include "canvas/timing/TimedFrames.h"

#include <cstdlib>

namespace mimora {

namespace {

qint64 ImageBytes(const QImage &image)
{
    return image.sizeInBytes();
}

// Sources 0 1 2 1 step back at the last frame, so frames are kept; 0 0 1 never steps back.
bool GoesBack(const FrameTimeline &timeline)
{
    for (qsizetype i = 1; i < timeline.size(); ++i) {
        if (timeline.at(i).source < timeline.at(i - 1).source)
            return true;
    }
    return false;
}

} // namespace

TimedFrames::TimedFrames(std::unique_ptr<AnimationFrames> frames, PictureFrame first,
                         FrameTimeline timeline, qint64 budgetBytes)
    : m_frames(std::move(frames)), m_budget(budgetBytes)
{
    m_delays.append(first.delayMs);
    setTimeline(std::move(timeline));
    keep(0, first.image, 0);
}

void TimedFrames::setTimeline(FrameTimeline timeline)
{
    m_timeline = std::move(timeline);
    // A forward-only timeline drops every kept frame and its byte count.
    m_keeping = GoesBack(m_timeline);
    if (!m_keeping) {
        m_kept.clear();
        m_keptBytes = 0;
    }
}

int TimedFrames::frameCount() const
{
    return m_timeline.isEmpty() ? m_frames->frameCount() : int(m_timeline.size());
}

std::optional<PictureFrame> TimedFrames::frame(int index)
{
    if (index < 0 || index >= frameCount())
        return std::nullopt;
    const int source = m_timeline.isEmpty() ? index : m_timeline.at(index).source;
    std::optional<QImage> image = sourceFrame(source);
    if (!image)
        return std::nullopt;
    const int delay = m_timeline.isEmpty() ? m_delays.value(source) : m_timeline.at(index).delayMs;
    return PictureFrame{std::move(*image), delay};
}

std::optional<QImage> TimedFrames::sourceFrame(int source)
{
    if (const auto kept = m_kept.find(source); kept != m_kept.end())
        return kept->second;
    if (source >= m_frames->frameCount())
        return std::nullopt;
    // A frame that has already been passed needs a rewind, since decoding only goes forward.
    if (source < m_frames->nextIndex())
        m_frames->rewind();
    while (true) {
        const int index = m_frames->nextIndex();
        std::optional<PictureFrame> decoded = m_frames->next();
        // A frame that does not decode ends the file there: the decoder starts over.
        if (!decoded || m_frames->nextIndex() != index + 1)
            return std::nullopt;
        if (m_delays.size() <= index)
            m_delays.resize(index + 1);
        m_delays[index] = decoded->delayMs;
        if (index == source) {
            keep(index, decoded->image, source);
            return std::move(decoded->image);
        }
        if (m_keeping)
            keep(index, decoded->image, source);
    }
}

void TimedFrames::keep(int source, const QImage &image, int wanted)
{
    if (!m_keeping || image.isNull())
        return;
    // emplace leaves an existing entry in place, so a frame's bytes are counted only once.
    if (auto [at, added] = m_kept.emplace(source, image); added)
        m_keptBytes += ImageBytes(image);
    // Over the budget, the frames farthest from the one wanted go first; two always stay.
    while (m_keptBytes > m_budget && m_kept.size() > 2) {
        auto farthest = m_kept.begin();
        // With 5 wanted and 2, 4, 5, 9 kept, 9 (distance 4) goes before 2 (distance 3). On a tie
        // the lowest source goes, since only a strictly greater distance replaces it.
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (std::abs(it->first - wanted) > std::abs(farthest->first - wanted))
                farthest = it;
        }
        m_keptBytes -= ImageBytes(farthest->second);
        m_kept.erase(farthest);
    }
}

} // namespace mimora
