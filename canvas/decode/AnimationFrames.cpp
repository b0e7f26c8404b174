#include "canvas/decode/AnimationFrames.h"

#include "canvas/decode/QtImageReading.h"

#include <QBuffer>
#include <QImageReader>

namespace mimora {

AnimationFrames::AnimationFrames(QByteArray data, QByteArray format, int frameCount,
                                 const DecodeLimits &limits, FrameCheck check)
    : m_data(std::move(data)), m_format(std::move(format)), m_frameCount(frameCount),
      m_limits(limits), m_check(std::move(check))
{
    rewind();
}

AnimationFrames::~AnimationFrames() = default;

void AnimationFrames::rewind()
{
    // Qt's readers cannot jump back, so a new reader starts over on the same bytes.
    m_reader.reset();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(m_data); // shares, does not copy
    m_buffer->open(QIODevice::ReadOnly);
    m_reader = std::make_unique<QImageReader>(m_buffer.get(), m_format);
    ConfigureQtReader(*m_reader);
    m_next = 0;
}

int AnimationFrames::loopCount() const
{
    return m_reader->loopCount();
}

std::optional<PictureFrame> AnimationFrames::read()
{
    if (m_check && !m_check(m_next))
        return std::nullopt;
    QImage image = ReadQtFrame(*m_reader, m_limits);
    if (image.isNull() || (m_size.isValid() && image.size() != m_size))
        return std::nullopt;
    m_size = image.size();
    ++m_next;
    const int delay = m_frameCount > 1 ? FrameDelay(m_reader->nextImageDelay()) : 0;
    return PictureFrame{std::move(image), delay};
}

std::optional<PictureFrame> AnimationFrames::next()
{
    if (m_next >= m_frameCount)
        rewind();
    if (std::optional<PictureFrame> frame = read())
        return frame;
    if (m_next == 0)
        return std::nullopt;
    // Frames from here on do not decode: play the ones before it.
    m_frameCount = m_next;
    rewind();
    return read();
}

} // namespace mimora
