#pragma once

#include "export/animation/ByteSink.h"
#include "export/animation/gif/ColourTables.h"
#include "export/animation/gif/IndexedFrame.h"
#include "export/animation/gif/LzwEncoder.h"

#include <QByteArray>
#include <QSize>

namespace mimora {

/**
 * Writes indexed frames as an animated GIF89a stream: only the rectangle that holds changed
 * pixels is encoded, the rest left to the frames before. The first frame's colours become the
 * global colour table; a later frame whose colours are all in it is written against it, else
 * with a local table of just the colours it uses. Where a pixel could be written either
 * see-through or as the colour already shown, the compressor picks whichever packs better.
 * A frame with nothing changed adds its delay
 * to the frame before instead of being written. Delays are rounded to the GIF's hundredths of
 * a second on the running time, so they do not drift.
 */
class GifWriter
{
public:
    /**
     * loopCount as Qt counts: -1 forever, 0 played once, n repeated n more times.
     * lossiness: 0 writes the indices exactly; above, how far (RGB distance in levels) the
     * compressor may take a colour for another to make longer strings (see LossyLzw).
     */
    GifWriter(QSize size, int loopCount, ByteSink sink, int lossiness = 0);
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
    void writeHeader(const std::vector<QRgb> &globalColours);
    bool send(const QByteArray &bytes);

    ByteSink m_sink;
    QSize m_size;
    int m_loopCount;
    int m_lossiness;
    bool m_failed = false;
    bool m_headerWritten = false;
    bool m_finished = false;
    GlobalTable m_global;
    std::vector<QRgb> m_screen; // what a viewer shows after the frames written, opaque
    FullDictionary m_whenFull = FullDictionary::KeepWhileItPacks; // what packed the last frame
    bool m_hasPending = false;
    IndexedFrame m_pending;
    qint64 m_elapsedMs = 0;
    int m_written = 0;
};

} // namespace mimora
