#pragma once

#include "export/animation/AnimationSource.h"
#include "export/presets/FrameGrain.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace mimora {

/**
 * image shrunk (or grown) smoothly to fitted and centred on a picture of size file, whose
 * rest is fill; Format_RGB32 when fill is opaque, else Format_ARGB32.
 */
QImage FitInto(const QImage &image, QSize fitted, QSize file, QColor fill);

/**
 * Another source's frames fitted to a file's size (see FitInto, on fill), keeping one frame of
 * every frameStep, shown as long as all of them together, and at most maxFrames frames. Keeps
 * the sum and count of the delays it saw, for the frame rate, and whether its first frames
 * look grainy.
 */
class FittedFrames final : public AnimationSource
{
public:
    FittedFrames(std::unique_ptr<AnimationSource> source, QSize fitted, QSize file, int frameStep,
                 int maxFrames, QColor fill = Qt::white);

    QSize size() const override { return m_file; }
    int frameCount() override;
    int loopCount() override { return m_source->loopCount(); }
    std::optional<PictureFrame> next() override;
    bool failed() const override { return m_source->failed(); }

    /** The mean delay of the source's frames read so far, in ms; 0 before the first. */
    int meanSourceDelayMs() const;
    /** Whether the frames given so far look grainy (FrameGrain). */
    bool grainy() const { return m_grain.grainy(); }

private:
    std::unique_ptr<AnimationSource> m_source;
    QSize m_fitted;
    QSize m_file;
    int m_step;
    int m_maxFrames;
    QColor m_fill;
    int m_given = 0;
    qint64 m_delaySum = 0;
    int m_delays = 0;
    FrameGrain m_grain;
};

} // namespace mimora
