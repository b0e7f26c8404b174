#include "canvas/decode/GifDecoder.h"

#include "canvas/decode/AnimationFrames.h"
#include "canvas/decode/ByteReading.h"
#include "canvas/decode/GifFrameWalk.h"

#include <memory>

namespace mimora {

std::optional<DecodedPicture> GifDecoder::decode(const QByteArray &data,
                                                 const DecodeLimits &limits) const
{
    if (data.size() > limits.maxInputBytes || data.size() < 13)
        return std::nullopt;
    // The screen size is known from the first 10 bytes: refuse a bomb before walking further.
    const qint64 width = ReadU16Le(data, 6);
    const qint64 height = ReadU16Le(data, 8);
    if (!PixelCountAllowed(width, height, limits.maxPixels))
        return std::nullopt;

    // Counting the frames walks only the blocks' structure; each frame's pixels are checked
    // just before it is decoded, so the first frame costs no more than itself.
    GifFrameWalk count(data);
    int frames = 0;
    while (frames < limits.maxFrames && count.next(false))
        ++frames;
    if (frames == 0)
        return std::nullopt;
    auto walk = std::make_shared<GifFrameWalk>(data);
    const auto frameIsWhole = [walk](int index) {
        if (index == 0)
            walk->rewind();
        return walk->next(true);
    };

    return AnimatedPicture(
        std::make_unique<AnimationFrames>(data, "gif", frames, limits, frameIsWhole));
}

} // namespace mimora
