/*
 * Turns the stored picture bytes into finished export frames, one at a time. decode runs once, on
 * the first call to frameCount, loopCount or next. It keeps either a TimedFrames reader for an
 * animation or a single still. next hands frames out in play order and passes each through finish,
 * which paints the background, the caption band, the picture and the overlay. A frame that fails
 * to decode lowers the frame count to the frames already given and makes failed() true.
 */
#include "export/animation/PictureFrameSource.h"

#include "canvas/decode/PictureDecoder.h"

#include <QPainter>

namespace mimora {

PictureFrameSource::PictureFrameSource(QByteArray picture, CanvasLook look, FrameOverlay overlay,
                                       DecodeLimits limits, FrameTimeline timeline)
    : m_bytes(std::move(picture)), m_look(std::move(look)), m_overlay(std::move(overlay)),
      m_limits(limits), m_timeline(std::move(timeline))
{}

bool PictureFrameSource::decode()
{
    // The flag is set before decoding, so a picture that does not decode is tried only once; later
    // calls return the cached m_readable.
    if (!m_decoded) {
        m_decoded = true;
        std::optional<DecodedPicture> picture = DecodePicture(m_bytes, m_limits);
        m_failed = !picture;
        m_readable = picture.has_value();
        if (picture && picture->animation) {
            m_frames = std::make_unique<TimedFrames>(std::move(picture->animation),
                                                     std::move(picture->first), m_timeline);
            m_frameCount = m_frames->frameCount();
        } else if (picture) {
            m_still = std::move(picture->first);
            m_frameCount = 1;
        }
    }
    return m_readable;
}

int PictureFrameSource::frameCount()
{
    return decode() ? m_frameCount : 0;
}

int PictureFrameSource::loopCount()
{
    if (!decode() || !m_frames)
        return 0;
    return m_frames->loopCount();
}

std::optional<PictureFrame> PictureFrameSource::next()
{
    if (!decode() || m_next >= m_frameCount || m_look.size.isEmpty())
        return std::nullopt;
    PictureFrame frame;
    if (!m_frames) {
        // The still is moved out and reset, so it is handed out once; m_next then reaches
        // m_frameCount of 1 and later calls return nullopt.
        frame = std::move(m_still);
        m_still = PictureFrame{};
    } else {
        std::optional<PictureFrame> decoded = m_frames->frame(m_next);
        // A frame that does not decode ends the file there: so it ends here.
        if (!decoded) {
            m_failed = true;
            // If frame 3 fails, frameCount() then reports 3, and every later next() stops at the
            // first check.
            m_frameCount = m_next;
            return std::nullopt;
        }
        frame = std::move(*decoded);
    }
    frame.image = finish(frame.image, m_next);
    ++m_next;
    return frame;
}

QImage PictureFrameSource::finish(const QImage &picture, int index) const
{
    QImage out(m_look.size,
               m_look.seeThrough ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A canvas size that cannot be allocated gives a null image, returned as it is without
    // painting.
    if (out.isNull())
        return out;
    out.fill(m_look.seeThrough ? QColor(Qt::transparent) : m_look.background);
    QPainter painter(&out);
    // The band is painted first and the picture is clipped to PictureArea, so the picture never
    // covers the band.
    painter.fillRect(BandArea(m_look.size, m_look.band), Qt::white);
    const QRect area = PictureArea(m_look.size, m_look.band);
    painter.setClipRect(area);
    if (m_look.stretched && picture.size() != area.size())
        // As the canvas scales it: the whole frame, each axis on its own, smoothly.
        painter.drawImage(area.topLeft(), picture.scaled(area.size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation));
    else
        painter.drawImage(area.topLeft(), picture);
    painter.end();
    // The overlay comes last so the captions lie over band and picture; index is m_next, the
    // frame's place in play order.
    if (m_overlay)
        m_overlay(out, index);
    return out;
}

} // namespace mimora
