#include "canvas/decode/GifFrameWalk.h"

#include "canvas/decode/ByteReading.h"

#include <algorithm>
#include <array>

namespace mimora {

namespace {

// Runs the LZW code stream without producing pixels and counts how many it would give. Returns
// -1 on a code that no decoder could resolve.
qint64 CountLzwPixels(const QByteArray &stream, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::array<quint16, 4096> length{};
    std::fill_n(length.begin(), clear, quint16(1));

    int codeSize = minCodeSize + 1;
    int next = end + 1;
    int previous = -1;
    qint64 pixels = 0;
    quint32 bits = 0;
    int bitCount = 0;
    for (const char c : stream) {
        bits |= quint32(uchar(c)) << bitCount;
        bitCount += 8;
        while (bitCount >= codeSize) {
            const int code = int(bits & ((1u << codeSize) - 1));
            bits >>= codeSize;
            bitCount -= codeSize;
            if (code == clear) {
                codeSize = minCodeSize + 1;
                next = end + 1;
                previous = -1;
                continue;
            }
            if (code == end)
                return pixels;
            int codeLength = 0;
            if (previous < 0) {
                if (code >= clear)
                    return -1;
                codeLength = 1;
            } else if (code < next) {
                codeLength = length[size_t(code)];
            } else if (code == next && next < 4096) {
                codeLength = length[size_t(previous)] + 1;
            } else {
                return -1;
            }
            if (previous >= 0 && next < 4096) {
                length[size_t(next)] = quint16(std::min(length[size_t(previous)] + 1, 4096));
                ++next;
                if (next == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }
            pixels += codeLength;
            previous = code;
        }
    }
    return pixels; // no end code: tolerated, as long as enough pixels came
}

// Reads a chain of data sub-blocks starting at `pos`; returns the offset after the terminator,
// or -1 when the data ends first. The payload goes to `payload` when one is given.
qsizetype ReadSubBlocks(const QByteArray &data, qsizetype pos, QByteArray *payload)
{
    while (pos < data.size()) {
        const int count = uchar(data[pos++]);
        if (count == 0)
            return pos;
        if (pos + count > data.size())
            return -1;
        if (payload)
            payload->append(data.constData() + pos, count);
        pos += count;
    }
    return -1;
}

qsizetype ColourTableBytes(uchar packed)
{
    return (packed & 0x80) ? 3 * (qsizetype(2) << (packed & 0x07)) : 0;
}

} // namespace

GifFrameWalk::GifFrameWalk(QByteArray data) : m_data(std::move(data)), m_start(m_data.size())
{
    if (m_data.size() >= 13 && (m_data.startsWith("GIF87a") || m_data.startsWith("GIF89a"))) {
        m_screenSize = QSize(ReadU16Le(m_data, 6), ReadU16Le(m_data, 8));
        m_start = 13 + ColourTableBytes(uchar(m_data[10]));
    }
    rewind();
}

void GifFrameWalk::rewind()
{
    m_pos = m_start;
}

bool GifFrameWalk::next(bool checkPixels)
{
    const QByteArray &data = m_data;
    qsizetype pos = m_pos;
    m_pos = data.size(); // unless a whole frame is found below, nothing follows
    m_delayCs = 0;
    while (pos >= 0 && pos < data.size()) {
        const uchar block = uchar(data[pos++]);
        if (block == 0x21) { // extension
            // The graphic control extension says how long the frame after it stays.
            if (pos + 5 < data.size() && uchar(data[pos]) == 0xF9 && uchar(data[pos + 1]) >= 4)
                m_delayCs = ReadU16Le(data, pos + 3);
            pos = pos < data.size() ? ReadSubBlocks(data, pos + 1, nullptr) : -1;
            continue;
        }
        if (block != 0x2C || pos + 9 > data.size())
            return false; // trailer, or not a block at all
        const qint64 width = ReadU16Le(data, pos + 4);
        const qint64 height = ReadU16Le(data, pos + 6);
        pos += 9 + ColourTableBytes(uchar(data[pos + 8]));
        if (pos >= data.size())
            return false;
        const int minCodeSize = uchar(data[pos++]);
        if (minCodeSize < 1 || minCodeSize > 11)
            return false;
        m_stream.clear();
        pos = ReadSubBlocks(data, pos, checkPixels ? &m_stream : nullptr);
        if (pos < 0)
            return false;
        if (checkPixels && CountLzwPixels(m_stream, minCodeSize) < width * height)
            return false; // bad code, or fewer pixels than the frame has
        m_pos = pos;
        return true;
    }
    return false;
}

} // namespace mimora
