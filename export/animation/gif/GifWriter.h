#pragma once

#include "export/animation/ByteSink.h"
#include "export/animation/gif/IndexedFrame.h"

#include <QSize>

struct st_gif;

namespace mimora {

/**
 * Writes indexed frames as an animated GIF through libcgif: each frame with its own palette,
 * only the rectangle that holds changed pixels encoded, the rest left to the frames before.
 * A frame with nothing changed adds its delay to the frame before instead of being written.
 * Delays are rounded to the GIF's hundredths of a second on the running time, so they do not
 * drift.
 */
class GifWriter
{
public:
    /** loopCount as Qt counts: -1 forever, 0 played once, n repeated n more times. */
    GifWriter(QSize size, int loopCount, ByteSink sink);
    ~GifWriter();
    GifWriter(const GifWriter &) = delete;
    GifWriter &operator=(const GifWriter &) = delete;

    /** False once anything failed (a write, or a size beyond the GIF's 65535). */
    bool add(IndexedFrame frame);
    /** Writes what is pending and the trailer; false when anything failed. */
    bool finish();

    /** How many frames went out so far, merged ones counted once. */
    int framesWritten() const { return m_written; }

private:
    bool flush();

    ByteSink m_sink;
    QSize m_size;
    st_gif *m_gif = nullptr;
    bool m_failed = false;
    bool m_hasPending = false;
    IndexedFrame m_pending;
    qint64 m_elapsedMs = 0;
    int m_written = 0;
};

} // namespace mimora
