#include "export/animation/gif/GifWriter.h"

#include "export/animation/gif/FrameDifference.h"
#include "export/animation/gif/LzwEncoder.h"

#include <algorithm>
#include <unordered_map>

namespace mimora {

namespace {

// Viewers show a frame of 0 or 1 hundredths for a tenth of a second: never write those.
constexpr int kShortestDelayCs = 2;

// Fewer pixels than this never fill LZW's 4096 codes.
constexpr std::size_t kFillsDictionary = 4096;
constexpr int kRetryWhenFull = 6;

void PutWord(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void PutTable(QByteArray &out, const std::vector<QRgb> &colours, int bits)
{
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = size_t(i) < colours.size() ? colours[size_t(i)] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
}

// The image data: its code size, then the codes in blocks of at most 255 bytes, then an
// empty block.
void PutImageData(QByteArray &out, int minCodeSize, const std::vector<std::uint8_t> &codes)
{
    out.append(char(minCodeSize));
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        out.append(char(length));
        out.append(reinterpret_cast<const char *>(codes.data() + at), qsizetype(length));
    }
    out.append(char(0));
}

// The smallest rectangle around the pixels that are not see-through, within `hint`.
QRect Opaque(const IndexedFrame &f, QRect hint)
{
    hint &= QRect(QPoint(0, 0), f.size);
    RowBounds bounds;
    for (int y = hint.top(); y <= hint.bottom(); ++y) {
        const std::uint8_t *row = f.indices.data() + size_t(y) * size_t(f.size.width());
        int left = -1, right = -1;
        for (int x = hint.left(); x <= hint.right(); ++x)
            if (row[x] != f.transparentIndex) {
                if (left < 0)
                    left = x;
                right = x;
            }
        bounds.addRow(y, left, right);
    }
    return bounds.rect();
}

struct Encoded
{
    std::vector<QRgb> localTable; // empty: written against the global table
    int bits = 1;
    int transparentIndex = -1;
    std::vector<std::uint8_t> pixels; // as written, the rectangle's indices row by row
    std::vector<std::uint8_t> codes;
    FullDictionary whenFull = FullDictionary::KeepWhileItPacks;

    qsizetype bytes() const
    {
        return qsizetype(codes.size() + codes.size() / 255) + (localTable.empty() ? 0 : 3 << bits);
    }
};

// Each pixel of the rectangle in the table, and what else would show the same: the colour
// already on screen for a see-through pixel, see-through for a pixel that repeats it.
Encoded EncodeWith(const IndexedFrame &f, QRect rect, const TableChoice &choice,
                   const std::vector<QRgb> &table, int bits, const std::vector<QRgb> &screen,
                   int lossiness, FullDictionary whenFull, bool tryBoth)
{
    std::unordered_map<QRgb, int> inTable;
    for (std::size_t i = table.size(); i-- > 0;)
        if (int(i) != choice.transparentIndex)
            inTable[table[i] | 0xFF000000] = int(i);
    const int clear = choice.transparentIndex;
    Encoded out;
    out.pixels.resize(size_t(rect.width()) * size_t(rect.height()));
    std::vector<std::int16_t> alternatives(out.pixels.size(), -1);
    std::size_t at = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const std::size_t line = size_t(y) * size_t(f.size.width());
        for (int x = rect.left(); x <= rect.right(); ++x, ++at) {
            const int index = choice.remap[f.indices[line + size_t(x)]];
            out.pixels[at] = std::uint8_t(index);
            const QRgb shown = screen[line + size_t(x)];
            if (index == clear) {
                const auto found = inTable.find(shown);
                if (found != inTable.end())
                    alternatives[at] = std::int16_t(found->second);
            } else if (clear >= 0 && (table[size_t(index)] | 0xFF000000) == shown) {
                alternatives[at] = std::int16_t(clear);
            }
        }
    }
    out.bits = bits;
    out.transparentIndex = clear;
    const LossyLzw lossy{&table, clear, lossiness};
    const std::int16_t *others = clear >= 0 ? alternatives.data() : nullptr;
    // Which way of going on with a full dictionary packs better depends on the picture: both
    // are tried where asked and where it can fill up.
    std::vector<std::uint8_t> pixels;
    tryBoth = tryBoth && out.pixels.size() > kFillsDictionary;
    if (tryBoth)
        pixels = out.pixels;
    out.whenFull = whenFull;
    out.codes = LzwEncode(out.pixels.data(), rect.width(), rect.height(), rect.width(),
                          std::max(2, bits), lossy, others, whenFull);
    if (tryBoth) {
        const FullDictionary other = whenFull == FullDictionary::StartOver
                                         ? FullDictionary::KeepWhileItPacks
                                         : FullDictionary::StartOver;
        std::vector<std::uint8_t> codes =
            LzwEncode(pixels.data(), rect.width(), rect.height(), rect.width(), std::max(2, bits),
                      lossy, others, other);
        if (codes.size() < out.codes.size()) {
            out.codes = std::move(codes);
            out.pixels = std::move(pixels);
            out.whenFull = other;
        }
    }
    return out;
}

} // namespace

GifWriter::GifWriter(QSize size, int loopCount, ByteSink sink, int lossiness)
    : m_sink(std::move(sink)), m_size(size), m_loopCount(loopCount),
      m_lossiness(std::max(0, lossiness))
{
    m_failed = size.isEmpty() || size.width() > 65535 || size.height() > 65535;
    // Before the first frame nothing shows: see-through, which no colour of a table matches,
    // so a see-through pixel of the first frame is never written as a colour.
    if (!m_failed)
        m_screen.assign(size_t(size.width()) * size_t(size.height()), 0);
}

bool GifWriter::add(IndexedFrame frame)
{
    if (m_failed || m_finished)
        return false;
    // A frame that changes nothing lengthens the one before, unless either clears after it:
    // then what shows changes between them, and each clears just its own rectangle.
    if (m_hasPending && frame.changed.isEmpty() && frame.clearAfter.isEmpty() &&
        m_pending.clearAfter.isEmpty()) {
        m_pending.delayMs += frame.delayMs;
        return true;
    }
    if (m_hasPending && !flush())
        return false;
    m_pending = std::move(frame);
    m_hasPending = true;
    return true;
}

bool GifWriter::send(const QByteArray &bytes)
{
    if (!m_failed && !m_sink(bytes.constData(), bytes.size()))
        m_failed = true;
    return !m_failed;
}

void GifWriter::writeHeader(const std::vector<QRgb> &globalColours)
{
    m_global.assign(globalColours);
    const int bits = m_global.bits();
    QByteArray out("GIF89a");
    PutWord(out, m_size.width());
    PutWord(out, m_size.height());
    out.append(char(0x80 | 0x70 | (bits - 1))); // a global table, 8 bits per primary
    out.append(char(0));                        // background: entry 0
    out.append(char(0));                        // square pixels
    PutTable(out, globalColours, bits);
    if (m_loopCount != 0) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        PutWord(out, m_loopCount < 0 ? 0 : std::min(m_loopCount, 65535));
        out.append(char(0));
    }
    m_headerWritten = true;
    send(out);
}

bool GifWriter::flush()
{
    IndexedFrame &f = m_pending;
    m_hasPending = false;
    if (f.size != m_size || f.indices.size() != size_t(f.size.width()) * size_t(f.size.height()) ||
        f.palette.empty() || f.palette.size() > 256) {
        m_failed = true;
        return false;
    }
    // Rounded on the running time, so that many short delays add up to the right length.
    const qint64 start = (m_elapsedMs + 5) / 10;
    m_elapsedMs += f.delayMs;
    const int delayCs =
        int(std::clamp<qint64>((m_elapsedMs + 5) / 10 - start, kShortestDelayCs, 65535));

    // See-through pixels keep the frames before: only the rectangle around the rest is encoded.
    // The first frame covers the screen: viewers disagree on what shows outside it (some paint
    // the background colour), so its see-through pixels are written as such.
    QRect rect = f.transparentIndex >= 0 && m_written > 0 ? Opaque(f, f.changed)
                                                          : QRect(QPoint(0, 0), f.size);
    // What is cleared once the frame has shown is the frame's own rectangle.
    const bool clears = !f.clearAfter.isEmpty() && f.transparentIndex >= 0;
    if (clears)
        rect |= f.clearAfter;
    if (rect.isEmpty())
        rect = QRect(0, 0, 1, 1);
    std::array<int, 256> used{};
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const std::uint8_t *row = f.indices.data() + size_t(y) * size_t(f.size.width());
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++used[row[x]];
    }
    // Decoders clear to see-through only where the frame names a transparent entry (other
    // ones paint the background colour), and keep an opaque screen for good where the first
    // frame names none.
    if (f.transparentIndex >= 0 && (clears || m_written == 0))
        used[size_t(f.transparentIndex)] = std::max(used[size_t(f.transparentIndex)], 1);

    std::vector<QRgb> local;
    const TableChoice ownChoice = LocalTable(f.palette, used, f.transparentIndex, local);
    if (!m_headerWritten)
        writeHeader(f.transparentIndex >= 0 ? std::vector<QRgb>() : local);
    Encoded chosen;
    // Frames of one animation mostly favour the same way with a full dictionary: the other
    // is tried again every few frames.
    const bool tryBoth = m_written % kRetryWhenFull == 0;
    const std::optional<TableChoice> shared = m_global.serve(f.palette, used, f.transparentIndex);
    if (shared)
        chosen = EncodeWith(f, rect, *shared, m_global.colours(), m_global.bits(), m_screen,
                            m_lossiness, m_whenFull, tryBoth);
    if (!shared || TableBits(int(local.size())) < m_global.bits()) {
        // Fewer bits a code can pay for a table of the frame's own.
        Encoded own = EncodeWith(f, rect, ownChoice, local, TableBits(int(local.size())), m_screen,
                                 m_lossiness, m_whenFull, tryBoth);
        own.localTable = std::move(local);
        if (!shared || own.bytes() < chosen.bytes())
            chosen = std::move(own);
    }

    m_whenFull = chosen.whenFull;
    QByteArray out;
    // Graphic control: keep the frame shown, or clear it to see-through once shown; its delay.
    out.append("\x21\xF9\x04", 3);
    out.append(char(((clears ? 2 : 1) << 2) | (chosen.transparentIndex >= 0 ? 1 : 0)));
    PutWord(out, delayCs);
    out.append(char(std::max(0, chosen.transparentIndex)));
    out.append(char(0));
    out.append(char(0x2C));
    PutWord(out, rect.left());
    PutWord(out, rect.top());
    PutWord(out, rect.width());
    PutWord(out, rect.height());
    if (chosen.localTable.empty()) {
        out.append(char(0));
    } else {
        out.append(char(0x80 | (chosen.bits - 1)));
        PutTable(out, chosen.localTable, chosen.bits);
    }
    PutImageData(out, std::max(2, chosen.bits), chosen.codes);
    if (!send(out))
        return false;
    const std::vector<QRgb> &table =
        chosen.localTable.empty() ? m_global.colours() : chosen.localTable;
    std::size_t at = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QRgb *line = m_screen.data() + size_t(y) * size_t(m_size.width());
        for (int x = rect.left(); x <= rect.right(); ++x, ++at)
            if (clears)
                line[x] = 0;
            else if (chosen.pixels[at] != chosen.transparentIndex)
                line[x] = table[chosen.pixels[at]] | 0xFF000000;
    }
    ++m_written;
    return true;
}

bool GifWriter::finish()
{
    if (m_finished)
        return false;
    m_finished = true;
    if (m_hasPending && !m_failed)
        flush();
    if (m_failed)
        return false;
    if (!m_headerWritten)
        writeHeader({qRgb(0, 0, 0)});
    return send(QByteArray(1, char(0x3B)));
}

} // namespace mimora
