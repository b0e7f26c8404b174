/*
 * Reads per-frame delays for GIF and WebP from the file's structure and passes each one through
 * FrameDelay. Other formats, and any count that differs from frameCount, give an empty list rather
 * than a partial one.
 */
#include "canvas/timing/FileFrameDelays.h"

#include "canvas/decode/GifFrameWalk.h"
#include "canvas/decode/PictureFormat.h"
#include "canvas/decode/QtImageReading.h"
#include "canvas/decode/WebpDecoder.h"

namespace mimora {

QList<int> FileFrameDelays(const ImageData &bytes, int frameCount)
{
    QList<int> delays;
    switch (RecognisePicture(bytes)) {
    case PictureFormat::Gif: {
        GifFrameWalk walk(bytes);
        while (delays.size() < frameCount && walk.next(false))
            delays.append(FrameDelay(walk.delayCs() * 10));
        break;
    }
    case PictureFormat::Webp:
        if (const auto layout = WebpDecoder::readLayout(bytes, frameCount)) {
            for (int duration : layout->durationsMs)
                delays.append(FrameDelay(duration));
        }
        break;
    default:
        break;
    }
    if (delays.size() != frameCount)
        delays.clear();
    return delays;
}

} // namespace mimora
