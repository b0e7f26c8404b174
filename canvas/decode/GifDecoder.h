#pragma once

#include "canvas/decode/FormatDecoder.h"

namespace mimora {

/**
 * Animated and still GIF through Qt's reader, which composes every frame onto the logical screen
 * (disposal and transparency included) and reports the stored delays. The screen size is checked
 * before anything is allocated and the frames are counted from the blocks' structure, bounded by
 * the limits (GifFrameWalk). Only the first frame is decoded here; an animation's other frames
 * are decoded as it plays, each checked for bad LZW codes and missing pixels first: a frame that
 * fails ends the animation before it.
 */
class GifDecoder final : public FormatDecoder
{
public:
    std::optional<DecodedPicture> decode(const QByteArray &data,
                                         const DecodeLimits &limits) const override;
};

} // namespace mimora
