#pragma once

#include "canvas/band/PictureBand.h"
#include "canvas/decode/DecodeLimits.h"
#include "canvas/decode/DecodedPicture.h"
#include "canvas/timing/TimedFrames.h"
#include "export/animation/AnimationSource.h"
#include "export/animation/FrameOverlay.h"

#include <QByteArray>
#include <QColor>

#include <optional>

namespace mimora {

/** How the canvas shows its picture, taken at the moment of the export. */
struct CanvasLook
{
    QSize size;             // the canvas's current (zoomed) size
    bool stretched = false; // the picture stretched to the canvas, else at its size, top left
    QColor background;      // what the canvas shows where the picture does not reach
    PictureBand band;       // the white caption band above or below the picture, if any
    // What the picture leaves see-through stays so, on no background.
    bool seeThrough = false;
};

/**
 * The frames of a picture file (the bytes the canvas keeps) decoded one at a time, in the order
 * and with the delays of the canvas's timeline, and finished as the canvas shows them: scaled
 * to the canvas, the overlay (the captions) painted over each.
 * Only the frame at hand and the decoder's own screens are held. Decoding starts with the
 * first call that needs it, so the object can be built on one thread and read on another.
 */
class PictureFrameSource final : public AnimationSource
{
public:
    PictureFrameSource(QByteArray picture, CanvasLook look, FrameOverlay overlay,
                       DecodeLimits limits = {}, FrameTimeline timeline = {});

    QSize size() const override { return m_look.size; }
    int frameCount() override;
    int loopCount() override;
    std::optional<PictureFrame> next() override;
    bool failed() const override { return m_failed; }

private:
    bool decode();
    QImage finish(const QImage &picture, int index) const;

    QByteArray m_bytes;
    CanvasLook m_look;
    FrameOverlay m_overlay;
    DecodeLimits m_limits;
    FrameTimeline m_timeline;
    std::unique_ptr<TimedFrames> m_frames;
    PictureFrame m_still; // a picture of one frame
    bool m_decoded = false;
    bool m_readable = false;
    int m_frameCount = 0;
    int m_next = 0;
    bool m_failed = false;
};

} // namespace mimora
