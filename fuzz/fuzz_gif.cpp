#include "FuzzSupport.h"
#include "canvas/decode/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The decoder alone, without recognition in front: it must refuse anything by itself.
    std::optional<mimora::DecodedPicture> picture =
        mimora::GifDecoder().decode(mimora::FuzzInput(data, size), mimora::FuzzLimits());
    mimora::PlayOnce(picture);
    return 0;
}
