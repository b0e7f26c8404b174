#include "canvas/decode/WebpDecoder.h"

#include "canvas/decode/AnimationFrames.h"
#include "canvas/decode/ByteReading.h"

#include <algorithm>
#include <memory>

namespace mimora {

namespace {

constexpr qsizetype kRiffHeaderBytes = 12; // "RIFF", size, "WEBP"
constexpr qsizetype kChunkHeaderBytes = 8; // fourcc, size

quint32 ReadU24Le(const QByteArray &data, qsizetype at)
{
    return quint32(ReadU16Le(data, at)) | (quint32(uchar(data[at + 2])) << 16);
}

// The size stored in a lossy ("VP8 ") key frame header.
std::optional<QSize> LossySize(const QByteArray &data, qsizetype payload, qsizetype bytes)
{
    if (bytes < 10 || uchar(data[payload + 3]) != 0x9D || uchar(data[payload + 4]) != 0x01 ||
        uchar(data[payload + 5]) != 0x2A)
        return std::nullopt;
    return QSize(ReadU16Le(data, payload + 6) & 0x3FFF, ReadU16Le(data, payload + 8) & 0x3FFF);
}

// The size stored in a lossless ("VP8L") header: 14 bits each, minus one.
std::optional<QSize> LosslessSize(const QByteArray &data, qsizetype payload, qsizetype bytes)
{
    if (bytes < 5 || uchar(data[payload]) != 0x2F)
        return std::nullopt;
    const quint32 bits = ReadU32Le(data, payload + 1);
    return QSize(int(bits & 0x3FFF) + 1, int((bits >> 14) & 0x3FFF) + 1);
}

} // namespace

std::optional<WebpLayout> WebpDecoder::readLayout(const QByteArray &data, int maxFrames)
{
    if (data.size() < kRiffHeaderBytes + kChunkHeaderBytes || !data.startsWith("RIFF") ||
        data.mid(8, 4) != "WEBP")
        return std::nullopt;
    // Chunks past the RIFF size, or past the data, are not part of the picture.
    const qsizetype end = std::min<qint64>(data.size(), qint64(ReadU32Le(data, 4)) + 8);
    const QByteArray first = data.mid(kRiffHeaderBytes, 4);
    const qsizetype payload = kRiffHeaderBytes + kChunkHeaderBytes;
    const qsizetype bytes = std::min<qint64>(ReadU32Le(data, kRiffHeaderBytes + 4), end - payload);

    WebpLayout layout;
    std::optional<QSize> size;
    if (first == "VP8 ")
        size = LossySize(data, payload, bytes);
    else if (first == "VP8L")
        size = LosslessSize(data, payload, bytes);
    if (size) {
        layout.canvasSize = *size;
        layout.frames = 1;
        return layout;
    }
    if (first != "VP8X" || bytes < 10)
        return std::nullopt;

    layout.canvasSize =
        QSize(int(ReadU24Le(data, payload + 4)) + 1, int(ReadU24Le(data, payload + 7)) + 1);
    const bool animated = (uchar(data[payload]) & 0x02) != 0;
    if (!animated) {
        layout.frames = 1;
        return layout;
    }
    // Each frame is one "ANMF" chunk; chunk payloads are padded to an even length.
    qint64 pos = payload + ((bytes + 1) & ~qint64(1));
    while (pos + kChunkHeaderBytes <= end && layout.frames < maxFrames) {
        const qint64 chunkBytes = ReadU32Le(data, pos + 4);
        if (pos + kChunkHeaderBytes + chunkBytes > end)
            break;
        if (data.mid(pos, 4) == "ANMF") {
            ++layout.frames;
            layout.durationsMs.append(
                chunkBytes >= 15 ? int(ReadU24Le(data, pos + kChunkHeaderBytes + 12)) : 0);
        }
        pos += kChunkHeaderBytes + ((chunkBytes + 1) & ~qint64(1));
    }
    if (layout.frames == 0)
        return std::nullopt;
    return layout;
}

std::optional<DecodedPicture> WebpDecoder::decode(const QByteArray &data,
                                                  const DecodeLimits &limits) const
{
    if (data.size() > limits.maxInputBytes)
        return std::nullopt;
    const std::optional<WebpLayout> layout = readLayout(data, limits.maxFrames);
    if (!layout)
        return std::nullopt;
    const qint64 width = layout->canvasSize.width();
    const qint64 height = layout->canvasSize.height();
    if (!PixelCountAllowed(width, height, limits.maxPixels))
        return std::nullopt;

    // Only the first frame is decoded now; an animation's others as it plays.
    std::optional<DecodedPicture> picture =
        AnimatedPicture(std::make_unique<AnimationFrames>(data, "webp", layout->frames, limits));
    // The plugin must agree with the header, or the checks above measured something else.
    if (picture && picture->size != layout->canvasSize)
        return std::nullopt;
    return picture;
}

} // namespace mimora
