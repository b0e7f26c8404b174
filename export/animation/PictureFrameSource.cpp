#include "export/animation/PictureFrameSource.h"

#include "canvas/decode/PictureDecoder.h"

#include <QPainter>

namespace mimora {

PictureFrameSource::PictureFrameSource(QByteArray picture, CanvasLook look, FrameOverlay overlay,
                                       DecodeLimits limits)
    : m_bytes(std::move(picture)), m_look(std::move(look)), m_overlay(std::move(overlay)),
      m_limits(limits)
{}

bool PictureFrameSource::decode()
{
    if (!m_decoded) {
        m_decoded = true;
        m_picture = DecodePicture(m_bytes, m_limits);
        m_frameCount = m_picture ? m_picture->frameCount() : 0;
        m_failed = !m_picture;
    }
    return m_picture.has_value();
}

int PictureFrameSource::frameCount()
{
    return decode() ? m_frameCount : 0;
}

int PictureFrameSource::loopCount()
{
    if (!decode() || !m_picture->animation)
        return 0;
    return m_picture->animation->loopCount();
}

std::optional<PictureFrame> PictureFrameSource::next()
{
    if (!decode() || m_next >= m_frameCount || m_look.size.isEmpty())
        return std::nullopt;
    PictureFrame frame;
    if (m_next == 0) {
        // The first frame came with the picture; let go of it once it is finished.
        frame = std::move(m_picture->first);
        m_picture->first = PictureFrame{};
    } else {
        std::optional<PictureFrame> decoded = m_picture->animation->next();
        // A frame that does not decode makes the decoder shrink the animation to the frames
        // before it and start over: that is the end here.
        if (!decoded || m_picture->animation->frameCount() <= m_next) {
            m_failed = true;
            m_frameCount = m_next;
            return std::nullopt;
        }
        frame = std::move(*decoded);
    }
    ++m_next;
    frame.image = finish(frame.image);
    return frame;
}

QImage PictureFrameSource::finish(const QImage &picture) const
{
    QImage out(m_look.size, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(m_look.background);
    QPainter painter(&out);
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
    if (m_overlay)
        m_overlay(out);
    return out;
}

} // namespace mimora
