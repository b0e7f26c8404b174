#pragma once

#include "canvas/decode/FormatDecoder.h"

#include <QList>
#include <QSize>

namespace mimora {

/** What a walk over a WebP file's chunks found, without decoding any pixels. */
struct WebpLayout
{
    QSize canvasSize; // the picture's size; every frame of an animation is composed onto it
    int frames = 0;   // 1 for a still picture; for an animation its frame chunks, up to a bound
    QList<int> durationsMs; // an animation's frames' durations, as stored
};

/**
 * WebP, lossy, lossless and animated, through Qt's image-formats plugin, which composes every
 * frame of an animation onto the canvas and reports the stored delays. The chunks are walked
 * first: the size is checked before anything is allocated and the frame count is bounded by
 * the limits, as for GIF. Only the first frame is decoded here; an animation's other frames
 * are decoded as it plays.
 */
class WebpDecoder final : public FormatDecoder
{
public:
    std::optional<DecodedPicture> decode(const QByteArray &data,
                                         const DecodeLimits &limits) const override;

    /** Reads the size from the first chunk and counts the frames; nullopt when malformed. */
    static std::optional<WebpLayout> readLayout(const QByteArray &data, int maxFrames);
};

} // namespace mimora
