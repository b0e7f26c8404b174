#pragma once

#include <QByteArray>
#include <QSize>

namespace mimora {

/**
 * Walks a GIF's blocks one frame at a time without composing any pixels: what is checked about
 * a frame before Qt's reader is given it. Only the structure (every block and sub-block whole) is
 * cheap to walk; the pixel check runs the frame's LZW codes, so it is made as the frame plays.
 */
class GifFrameWalk
{
public:
    /** Shares `data`; a file that is not a GIF has no frames. */
    explicit GifFrameWalk(QByteArray data);

    /** The logical screen, which every composed frame fills; empty when not a GIF. */
    QSize screenSize() const { return m_screenSize; }

    /**
     * Steps over the next frame and the blocks before it. False at the trailer and where the
     * data is cut short or malformed; with `checkPixels`, also when the frame's LZW stream has a
     * code no decoder could resolve or gives fewer pixels than the frame has.
     */
    bool next(bool checkPixels);

    /** The delay of the frame last stepped over, in hundredths of a second; 0 when unsaid. */
    int delayCs() const { return m_delayCs; }

    /** Back to before the first frame. */
    void rewind();

private:
    QByteArray m_data;
    QSize m_screenSize;
    qsizetype m_start = 0;
    qsizetype m_pos = 0;
    int m_delayCs = 0;
    QByteArray m_stream; // the current frame's LZW codes, kept to reuse its memory
};

} // namespace mimora
