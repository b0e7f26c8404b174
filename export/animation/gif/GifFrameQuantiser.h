#pragma once

#include "export/animation/gif/IndexedFrame.h"
#include "export/animation/gif/Quantiser.h"

#include <QImage>

#include <vector>

namespace mimora {

/** How frames become palette indices. */
struct GifQuantiseOptions
{
    /** Colours in every palette, as they are (the caption's fill and outline). */
    std::vector<QRgb> reserved;
    /**
     * A pixel within this many levels (per channel) of what is shown is left as it is. At one
     * level a frame whose changes have few colours is still written exactly.
     */
    int tolerance = 1;
    /**
     * The strength of the ordered dithering, as a share of the palette's spacing: 0 is none.
     * It is applied only to smooth areas whose colours fall between palette entries.
     */
    double dither = 0.5;
    /** Palette entries in every frame, the transparent one included (2 … 256). */
    int colours = 256;
    /**
     * For the writer: how far (RGB distance in levels) its compressor may take one palette
     * colour for another to pack better; 0 writes every index as chosen (see LossyLzw).
     */
    int lossiness = 0;
};

/**
 * Turns an animation's frames, in order, into GIF frames that each carry only what changed:
 * each frame's palette is made from its changed pixels alone (the reserved colours always in
 * it), and a pixel that the frames before already show as well as the new palette could is
 * left transparent. Keeps the screen as a viewer would show it, to compare the next frame with.
 * Frames with an alpha channel may leave pixels see-through: those at least half see-through
 * where the screen is see-through; the rest is shown over white. Given the frame after, a
 * frame whose pixels turn see-through in it clears its rectangle once shown (clearAfter).
 */
class GifFrameQuantiser
{
public:
    explicit GifFrameQuantiser(GifQuantiseOptions options);

    /**
     * The next frame, as big as the first one; after, the frame that follows it (null for the
     * last), to see whether pixels shown now turn see-through there.
     */
    IndexedFrame quantise(const QImage &frame, const QImage &after = QImage());

    /** The screen as a viewer shows it after the frames quantised so far (and their clearing). */
    const QImage &shown() const { return m_shown; }

private:
    void map(const QImage &frame, const QRect &area, IndexedFrame &out, bool first);
    void clearAfterShown(IndexedFrame &out, const QRect &rect);

    GifQuantiseOptions m_options;
    Quantiser m_quantiser;
    QImage m_shown;
    std::vector<std::uint8_t> m_mask;
};

} // namespace mimora
