#pragma once

#include "canvas/decode/DecodeLimits.h"
#include "canvas/decode/PictureFrame.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

class QBuffer;
class QImageReader;

namespace mimora {

/**
 * An animation's frames, decoded one at a time as it plays, from bytes shared with whoever keeps
 * the file. Qt's reader composes each frame onto the previous one (disposal and transparency
 * included), so memory stays the reader's composed screen, its copy for "restore to previous"
 * and the frame handed out, whatever the number of frames.
 */
class AnimationFrames
{
public:
    /** Asked before frame `index` is decoded whether it may be; false ends the animation there. */
    using FrameCheck = std::function<bool(int index)>;

    /** The first `frameCount` frames of `format` (a Qt reader's name) in `data`. */
    AnimationFrames(QByteArray data, QByteArray format, int frameCount, const DecodeLimits &limits,
                    FrameCheck check = {});
    ~AnimationFrames();
    AnimationFrames(const AnimationFrames &) = delete;
    AnimationFrames &operator=(const AnimationFrames &) = delete;

    int frameCount() const { return m_frameCount; }
    /** How often the animation repeats after it was shown once, as the file says; -1: forever. */
    int loopCount() const;
    /** One past the index of the frame next() gave last; frameCount() after the last frame. */
    int nextIndex() const { return m_next; }

    /**
     * The next frame with its delay; after the last, the first again. A frame that fails its
     * check or to decode, or whose size differs from the first one's, ends the animation there:
     * the count shrinks to the frames before it. nullopt only when not even the first frame
     * decodes.
     */
    std::optional<PictureFrame> next();

    /** Back to before the first frame: next() gives the first one again. */
    void rewind();

private:
    std::optional<PictureFrame> read();

    QByteArray m_data;
    QByteArray m_format;
    int m_frameCount;
    DecodeLimits m_limits;
    FrameCheck m_check;
    QSize m_size;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QImageReader> m_reader;
    int m_next = 0;
};

} // namespace mimora
