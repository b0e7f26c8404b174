/*
 * Runs arbitrary bytes through picture decoding under the fuzz limits, then plays whatever decodes
 * once.
 */
#include "FuzzSupport.h"
#include "canvas/decode/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::optional<mimora::DecodedPicture> picture =
        mimora::DecodePicture(mimora::FuzzInput(data, size), mimora::FuzzLimits());
    mimora::PlayOnce(picture);
    return 0;
}
