/*
 * Wraps VideoPipeline for two jobs: probing a file once for its size, rate, frame count and first
 * frame, and decoding a frame range in order into a callback. Each call opens its own pipeline and
 * drops it on return.
 */
#include "canvas/clips/VideoClip.h"

#include "canvas/clips/VideoPipeline.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// A file that does not tell its frame rate is stepped through as if it had this one.
constexpr double kAssumedFrameRate = 25;

} // namespace

std::optional<ProbedVideo> ProbeVideo(const QByteArray &nativePath, QString *problem)
{
    std::unique_ptr<VideoPipeline> pipeline = VideoPipeline::open(nativePath, {}, 0, problem);
    if (!pipeline)
        return std::nullopt;
    std::optional<QImage> first = pipeline->prerolledFrame();
    const qint64 duration = pipeline->durationNs();
    // A file that prerolls but reports no positive duration is refused like an unreadable one.
    if (!first || duration <= 0) {
        if (problem)
            *problem = pipeline->problem().isEmpty() ? QStringLiteral("无法得知视频的长度")
                                                     : pipeline->problem();
        return std::nullopt;
    }
    ProbedVideo video;
    video.file = nativePath;
    video.info.size = pipeline->frameSize();
    video.info.frameRate = pipeline->sourceRate() > 0 ? pipeline->sourceRate() : kAssumedFrameRate;
    // The frame count is duration times rate, rounded and clamped to 1..2^24; for example, 4.0 s
    // at 29.97 fps gives llround(119.88) = 120.
    video.info.frameCount =
        std::max(1, int(std::min<double>(
                        std::llround(double(duration) * video.info.frameRate / 1e9), 1 << 24)));
    video.firstFrame = std::move(*first);
    return video;
}

QString DecodeVideoRange(const QByteArray &nativePath, const ClipInfo &info, ClipRange range,
                         int rate, QSize size, int maxFrames,
                         const std::function<bool(const QImage &frame)> &take,
                         const std::atomic_bool &cancelled)
{
    QString problem;
    std::unique_ptr<VideoPipeline> pipeline = VideoPipeline::open(nativePath, size, rate, &problem);
    if (!pipeline)
        return problem;
    // maxFrames caps the count that ClipFrameCount gives for the range at the output rate.
    const int count = std::min(ClipFrameCount(range, info.frameRate, rate), maxFrames);
    // The stop is the start time of the frame after range.last, so the last frame is included and
    // no later one is played.
    if (!pipeline->seek(SourceFrameTimeNs(range.first, info.frameRate),
                        SourceFrameTimeNs(range.last + 1, info.frameRate)))
        return pipeline->problem();
    for (int index = 0; index < count; ++index) {
        std::optional<QImage> frame = pipeline->nextFrame(cancelled);
        if (!frame || !take(*frame))
            break;
    }
    // A cancel gives an empty problem, the same as a clean finish.
    return cancelled ? QString() : pipeline->problem();
}

} // namespace mimora
