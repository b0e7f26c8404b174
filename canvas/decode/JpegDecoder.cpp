#include "canvas/decode/JpegDecoder.h"

#include "canvas/decode/ByteReading.h"
#include "canvas/decode/QtImageReading.h"

#include <cstring>

namespace mimora {

namespace {

bool IsStartOfFrame(uchar marker)
{
    // C4 (DHT), C8 (reserved) and CC (DAC) share the range but are not frames.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsRestart(uchar marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// The offset of the first FF at or after `pos`, or `size` when there is none.
qsizetype FindFF(const uchar *bytes, qsizetype size, qsizetype pos)
{
    if (pos >= size)
        return size;
    const void *ff = std::memchr(bytes + pos, 0xFF, size_t(size - pos));
    return ff ? static_cast<const uchar *>(ff) - bytes : size;
}

// Returns the offset of the first marker after entropy-coded data starting at `pos`: an FF that
// is neither a stuffed zero nor a restart marker. Returns `size` when there is none.
qsizetype SkipEntropyData(const uchar *bytes, qsizetype size, qsizetype pos)
{
    for (pos = FindFF(bytes, size, pos); pos + 1 < size; pos = FindFF(bytes, size, pos)) {
        const uchar next = bytes[pos + 1];
        if (next != 0x00 && next != 0xFF && !IsRestart(next))
            return pos;
        pos += next == 0xFF ? 1 : 2;
    }
    return size;
}

// Returns the offset of the next marker's code at or after `pos` the way libjpeg looks for it:
// bytes before an FF, fill FFs and stuffed FF 00 pairs are skipped. Junk between segments
// (a segment whose length stops short, a broken block, stray bytes) is passed over that way.
// Returns `size` when the data ends first.
qsizetype NextMarker(const uchar *bytes, qsizetype size, qsizetype pos)
{
    for (pos = FindFF(bytes, size, pos); pos < size; pos = FindFF(bytes, size, pos + 1)) {
        while (pos < size && bytes[pos] == 0xFF)
            ++pos;
        if (pos < size && bytes[pos] != 0x00)
            return pos;
    }
    return size;
}

} // namespace

std::optional<JpegLayout> JpegDecoder::readLayout(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;

    JpegLayout layout;
    // Where the data ends before the end marker, libjpeg decodes what came and fills the
    // rest with grey: that holds a picture once a frame and one scan have begun.
    const auto cutShort = [&layout]() -> std::optional<JpegLayout> {
        if (layout.frameSize.isEmpty() || layout.scans == 0)
            return std::nullopt;
        return layout;
    };
    qsizetype pos = 2;
    while (true) {
        pos = NextMarker(bytes, size, pos);
        if (pos >= size)
            return cutShort();
        const uchar marker = bytes[pos++];
        if (marker == 0xD9) {
            if (layout.frameSize.isEmpty() || layout.scans == 0)
                return std::nullopt;
            return layout;
        }
        if (IsRestart(marker) || marker == 0x01)
            continue; // stand-alone markers carry no length
        if (marker == 0xD8)
            return std::nullopt;
        if (pos + 2 > size)
            return cutShort();
        const qsizetype length = ReadU16Be(data, pos);
        if (length < 2)
            return std::nullopt; // a broken length word, which no skipping can mend
        if (pos + length > size)
            return cutShort();

        if (IsStartOfFrame(marker)) {
            if (length < 8 || layout.frameSize.isValid())
                return std::nullopt; // short segment, or a second frame
            const int height = ReadU16Be(data, pos + 3);
            const int width = ReadU16Be(data, pos + 5);
            // Height 0 would defer the size to a DNL marker; no common decoder accepts it.
            if (width == 0 || height == 0)
                return std::nullopt;
            layout.frameSize = QSize(width, height);
        }
        pos += length;
        if (marker == 0xDA) {
            if (layout.frameSize.isEmpty())
                return std::nullopt;
            ++layout.scans;
            pos = SkipEntropyData(bytes, size, pos);
        }
    }
}

std::optional<DecodedPicture> JpegDecoder::decode(const QByteArray &data,
                                                  const DecodeLimits &limits) const
{
    if (data.size() > limits.maxInputBytes)
        return std::nullopt;
    const std::optional<JpegLayout> layout = readLayout(data);
    if (!layout || layout->scans > limits.maxJpegScans)
        return std::nullopt;
    if (!PixelCountAllowed(layout->frameSize.width(), layout->frameSize.height(), limits.maxPixels))
        return std::nullopt;
    return ReadWithQt(data, "jpeg", limits);
}

} // namespace mimora
