/*
 * Decodes a picture by looking only at its first bytes: RecognisePicture picks the format,
 * DecoderFor maps that format to one shared decoder object, and that decoder does the work under
 * the given limits. The input size is checked here before anything else runs; each decoder then
 * checks its own header against the same limits.
 */
#include "canvas/decode/PictureDecoder.h"

#include "canvas/decode/BmpDecoder.h"
#include "canvas/decode/GifDecoder.h"
#include "canvas/decode/IconDecoder.h"
#include "canvas/decode/JpegDecoder.h"
#include "canvas/decode/PcxDecoder.h"
#include "canvas/decode/PictureFormat.h"
#include "canvas/decode/PngDecoder.h"
#include "canvas/decode/WebpDecoder.h"

namespace mimora {

namespace {

// The registry: which decoder serves each recognised format. The decoders hold no state.
const FormatDecoder *DecoderFor(PictureFormat format)
{
    // Function-local statics are built on the first call and then reused, so every call for one
    // format gets the same object. Icon and Cursor share one decoder, and so do both PCX kinds.
    static const JpegDecoder jpeg;
    static const BmpDecoder bmp;
    static const PngDecoder png;
    static const GifDecoder gif;
    static const IconDecoder icon;
    static const PcxDecoder pcx;
    static const WebpDecoder webp;
    switch (format) {
    case PictureFormat::Jpeg:
        return &jpeg;
    case PictureFormat::Bmp:
        return &bmp;
    case PictureFormat::Png:
        return &png;
    case PictureFormat::Gif:
        return &gif;
    case PictureFormat::Icon:
    case PictureFormat::Cursor:
        return &icon;
    case PictureFormat::Pcx256:
    case PictureFormat::PcxMono:
        return &pcx;
    case PictureFormat::Webp:
        return &webp;
    // Unrecognised data gets no decoder, and DecodePicture turns that into nullopt.
    case PictureFormat::None:
        break;
    }
    return nullptr;
}

} // namespace

std::optional<DecodedPicture> DecodePicture(const QByteArray &data)
{
    // The overload without limits uses a default-constructed DecodeLimits.
    return DecodePicture(data, DecodeLimits{});
}

std::optional<DecodedPicture> DecodePicture(const QByteArray &data, const DecodeLimits &limits)
{
    // Oversized input is refused before its bytes are even recognised.
    if (data.size() > limits.maxInputBytes)
        return std::nullopt;
    const FormatDecoder *decoder = DecoderFor(RecognisePicture(data));
    if (!decoder)
        return std::nullopt;
    return decoder->decode(data, limits);
}

} // namespace mimora
