/*
 * Cuts parts out of decoded animations. The private FrameWalk steps through the frames with the
 * decoder's next() only, holding the current frame and its index. ProbeAnimation walks every frame
 * once to collect the delays and the first frame. AnimationFrameReader hands out preview readers
 * that share one walk across their calls, and LoadAnimationPart re-encodes a bounded range as an
 * animated WebP that is loaded like a dropped picture.
 */
#include "canvas/clips/AnimationClip.h"

#include "canvas/decode/PictureDecoder.h"
#include "export/animation/WebpWriter.h"

#include <numeric>

namespace mimora {

namespace {

// Walks an animation's frames in order from its first, decoding each once.
class FrameWalk
{
public:
    explicit FrameWalk(const ImageData &bytes) : m_bytes(bytes) { restart(); }

    bool valid() const { return m_picture.has_value(); }
    int frameCount() const { return m_picture ? m_picture->frameCount() : 0; }

    /** Frame index, going back to the first when it lies behind; nullopt past the end. */
    std::optional<PictureFrame> frame(int index)
    {
        if (!m_picture || index < 0 || index >= m_picture->frameCount())
            return std::nullopt;
        // There is no stepping back, so asking for an earlier frame decodes again from the first
        // one and walks forward to it.
        if (index < m_at)
            restart();
        while (m_picture && m_at < index) {
            std::optional<PictureFrame> next = m_picture->animation->next();
            // A failed frame leaves m_at unchanged, so m_current and m_at still agree on the last
            // frame that decoded.
            if (!next)
                return std::nullopt;
            m_current = std::move(*next);
            ++m_at;
        }
        return m_current;
    }

private:
    void restart()
    {
        m_picture = DecodePicture(m_bytes);
        m_at = 0;
        if (m_picture)
            m_current = m_picture->first;
    }

    ImageData m_bytes;
    std::optional<DecodedPicture> m_picture;
    PictureFrame m_current;
    int m_at = 0;
};

} // namespace

ClipInfo ProbedAnimation::info() const
{
    const double total = std::accumulate(delaysMs.begin(), delaysMs.end(), 0.0);
    const int count = int(delaysMs.size());
    // Mean rate is frames over total seconds: 20 frames whose delays add up to 2000 ms give 20 ×
    // 1000 / 2000 = 10 fps. When every delay is zero the rate falls back to 10 fps.
    return {size, count, total > 0 ? count * 1000.0 / total : 10.0};
}

std::optional<ProbedAnimation> ProbeAnimation(const ImageData &bytes)
{
    FrameWalk walk(bytes);
    // A still picture, with fewer than two frames, has nothing to cut.
    if (!walk.valid() || walk.frameCount() < 2)
        return std::nullopt;
    ProbedAnimation animation;
    animation.bytes = bytes;
    for (int i = 0; i < walk.frameCount(); ++i) {
        std::optional<PictureFrame> frame = walk.frame(i);
        if (!frame)
            break; // a frame that does not decode ends the animation, as on the canvas
        if (i == 0) {
            animation.firstFrame = frame->image;
            animation.size = frame->image.size();
        }
        animation.delaysMs.push_back(frame->delayMs);
    }
    // If decoding stops after the first frame, only one delay is left, which again is no
    // animation.
    if (animation.delaysMs.size() < 2)
        return std::nullopt;
    return animation;
}

double AnimationRangeSeconds(const std::vector<int> &delaysMs, ClipRange range)
{
    double total = 0;
    // The index is clamped below at 0 and above by the number of delays. A range whose last frame
    // lies before its first adds nothing and gives 0 seconds.
    for (int i = std::max(0, range.first); i <= range.last && i < int(delaysMs.size()); ++i)
        total += delaysMs[size_t(i)];
    return total / 1000.0;
}

std::function<ClipPreviewer::FrameReader()> AnimationFrameReader(ImageData bytes, QSize size)
{
    return [bytes, size]() -> ClipPreviewer::FrameReader {
        // Each reader the outer function makes gets its own walk. Copies of one reader share that
        // walk through the shared_ptr, so they keep one decode position.
        auto walk = std::make_shared<FrameWalk>(bytes);
        return [walk, size](int index, QString *problem) -> std::optional<QImage> {
            std::optional<PictureFrame> frame = walk->frame(index);
            if (!frame) {
                *problem = QStringLiteral("这一帧无法读取");
                return std::nullopt;
            }
            // The frame is stretched to exactly size, whatever its own ratio.
            return frame->image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
    };
}

LoadResult LoadAnimationPart(const ImageData &bytes, ClipRange range,
                             const std::function<void(int done, int total)> &progress,
                             const std::atomic_bool &cancelled)
{
    FrameWalk walk(bytes);
    LoadResult result;
    // If the bytes do not decode, frameCount is 0 and the range becomes {0, 0}. frame(0) then
    // fails, no writer is made, and the result carries the problem text.
    range = BoundedRange(range, walk.frameCount());
    const int total = range.last - range.first + 1;
    QByteArray out;
    std::optional<WebpWriter> writer;
    for (int i = range.first; i <= range.last && !cancelled; ++i) {
        std::optional<PictureFrame> frame = walk.frame(i);
        if (!frame)
            break;
        if (!writer) {
            // The writer is built on the first decoded frame because its size comes from that
            // frame.
            writer.emplace(frame->image.size(), -1, [&out](const char *data, qsizetype length) {
                out.append(data, length);
                return true;
            });
            writer->keepTransparency();
            writer->preferSpeed();
        }
        // If the writer refuses a frame, the loop stops there, and the frames already added are
        // still finished into the part.
        if (!writer->add(frame->image, frame->delayMs))
            break;
        if (progress)
            progress(i - range.first + 1, total);
    }
    // A cancelled load returns neither a picture nor a problem.
    if (cancelled)
        return result;
    // The assignment inside the test stores the loaded picture in result while also checking that
    // it loaded.
    if (!writer || !writer->finish() || !(result.picture = LoadPicture(std::move(out))))
        result.problem = QStringLiteral("这一段动图无法截取");
    return result;
}

} // namespace mimora
