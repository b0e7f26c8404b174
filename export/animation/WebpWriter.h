#pragma once

#include "export/animation/ByteSink.h"

#include <QImage>

#include <memory>

namespace mimora {

/**
 * Writes opaque frames as an animated WebP through libwebp's WebPAnimEncoder, which stores
 * each frame as what changed from the one before. Lossless or lossy, and the lossy quality, as
 * the first frame shows is better for its bytes (PlanWebp): lossy for photographs, film and soft
 * gradients, with the sharp RGB to YUV conversion that keeps coloured edges such as a caption's
 * crisp.
 */
class WebpWriter
{
public:
    /** loopCount as Qt counts: -1 forever, 0 played once, n repeated n more times. */
    WebpWriter(QSize size, int loopCount, ByteSink sink);
    ~WebpWriter();
    WebpWriter(const WebpWriter &) = delete;
    WebpWriter &operator=(const WebpWriter &) = delete;

    /** False once anything failed. */
    bool add(const QImage &frame, int delayMs);
    /** Assembles the file and writes it to the sink; false when anything failed. */
    bool finish();

    bool isLossless() const { return m_lossless; }
    /** Frames keep their transparency rather than being taken as opaque; before the first add. */
    void keepTransparency() { m_keepAlpha = true; }
    /** Spends less time searching for a smaller file; before the first add. */
    void preferSpeed() { m_quick = true; }

private:
    struct Encoder;
    std::unique_ptr<Encoder> m_encoder;
    ByteSink m_sink;
    QSize m_size;
    bool m_failed = false;
    bool m_decided = false;
    bool m_lossless = true;
    bool m_keepAlpha = false;
    bool m_quick = false;
    qint64 m_timestampMs = 0;
};

} // namespace mimora
