#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace mimora {

/** How long a pipeline may stay silent, prerolling or between frames, before it is given up. */
inline constexpr int kPipelineTimeoutMs = 10'000;

/**
 * One GStreamer pipeline from a video file to an appsink handing out opaque frames, to be
 * driven from one thread, never the UI thread: every call may block, up to kPipelineTimeoutMs.
 * Frames come at `size` (empty: the source's size in square pixels) and, when `rate` is not 0,
 * at that many frames per second. A file that holds no readable video gives nullptr and a
 * problem; a pipeline that stops answering is torn down, never waited on again.
 */
class VideoPipeline
{
public:
    static std::unique_ptr<VideoPipeline> open(const QByteArray &nativePath, QSize size, int rate,
                                               QString *problem);
    ~VideoPipeline();
    VideoPipeline(const VideoPipeline &) = delete;
    VideoPipeline &operator=(const VideoPipeline &) = delete;

    /** The frames' size and the source's frame rate (0 when the file does not say). */
    QSize frameSize() const { return m_size; }
    double sourceRate() const { return m_sourceRate; }
    /** The clip's length in nanoseconds; -1 when unknown. */
    qint64 durationNs() const;

    /**
     * Seeks exactly to startNs, frames ending before stopNs (-1: the end); the frame under
     * startNs is then ready. False when the pipeline failed or stopped answering.
     */
    bool seek(qint64 startNs, qint64 stopNs = -1);
    /** The frame a seek stopped at, while paused. */
    std::optional<QImage> prerolledFrame();
    /**
     * Plays on and gives the next frame; nullopt at the end, on failure (problem() says which)
     * or once cancelled turns true.
     */
    std::optional<QImage> nextFrame(const std::atomic_bool &cancelled);

    /** Why the last call failed; empty when it did not, or the clip simply ended. */
    QString problem() const { return m_problem; }

private:
    struct Parts;
    explicit VideoPipeline(std::unique_ptr<Parts> parts);
    bool waitForPreroll();
    bool failed(const QString &problem);
    QString busError() const;

    std::unique_ptr<Parts> m_parts;
    QSize m_size;
    double m_sourceRate = 0;
    bool m_playing = false;
    QString m_problem;
};

} // namespace mimora
