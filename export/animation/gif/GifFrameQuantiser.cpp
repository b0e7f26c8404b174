#include "export/animation/gif/GifFrameQuantiser.h"

#include "export/animation/gif/FrameDifference.h"
#include "export/animation/gif/NearestColour.h"
#include "export/animation/gif/OrderedDither.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mimora {

namespace {

// Below this squared distance from its palette entry a pixel is as good as exact.
constexpr int kExactEnough = 3;
// The tolerance that only spares noise; above it the caller trades exactness for bytes.
constexpr int kNoiseTolerance = 1;

// NearestColour behind a cache of recent answers: a frame repeats its colours a great deal.
class CachedNearest
{
public:
    explicit CachedNearest(const std::vector<QRgb> &palette)
        : m_nearest(palette), m_keys(kSlots, kEmpty), m_values(kSlots, 0)
    {}

    int find(QRgb c)
    {
        c &= 0xFFFFFF;
        const std::size_t slot = (c * 2654435761u) >> (32 - kBits);
        if (m_keys[slot] == c)
            return m_values[slot];
        const int i = m_nearest.find(qRed(c), qGreen(c), qBlue(c));
        m_keys[slot] = c;
        m_values[slot] = std::uint8_t(i);
        return i;
    }

private:
    static constexpr int kBits = 16;
    static constexpr std::size_t kSlots = std::size_t(1) << kBits;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    NearestColour m_nearest;
    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint8_t> m_values;
};

int MaxChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// A GIF pixel is see-through or opaque, and once shown opaque it cannot be cleared again (the
// frames keep what those before showed). So a pixel at least half see-through stays see-through
// while the screen there still is; every other one is shown over white, as the canvas shows it.
// Returns whether any pixel stays see-through.
bool SeeThroughOrOpaque(QImage &frame, const QImage &shown, bool first)
{
    bool any = false;
    for (int y = 0; y < frame.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(frame.scanLine(y));
        const auto *screen =
            first ? nullptr : reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const int a = qAlpha(row[x]);
            if (a == 255)
                continue;
            if (a < 128 && (first || qAlpha(screen[x]) == 0)) {
                row[x] = 0;
                any = true;
                continue;
            }
            const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            row[x] = qRgb(over(qRed(row[x])), over(qGreen(row[x])), over(qBlue(row[x])));
        }
    }
    return any;
}

// The rectangle around the pixels that frame shows and after leaves at least half
// see-through: a GIF can only show them see-through again by clearing what is there.
QRect TurningSeeThrough(const QImage &frame, const QImage &after)
{
    if (after.isNull() || !after.hasAlphaChannel() || after.size() != frame.size())
        return QRect();
    const bool opaque = !frame.hasAlphaChannel();
    RowBounds bounds;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *now = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const auto *next = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        int left = frame.width(), right = -1;
        for (int x = 0; x < frame.width(); ++x)
            if (qAlpha(next[x]) < 128 && (opaque || qAlpha(now[x]) != 0)) {
                left = std::min(left, x);
                right = x;
            }
        bounds.addRow(y, left, right);
    }
    return bounds.rect();
}

QRgb Shifted(QRgb c, int by)
{
    return qRgb(std::clamp(qRed(c) + by, 0, 255), std::clamp(qGreen(c) + by, 0, 255),
                std::clamp(qBlue(c) + by, 0, 255));
}

// Whether the marked pixels of area hold at most `most` colours (alpha aside): then a palette
// takes each as it is.
bool FewColours(const QImage &frame, const QRect &area, const std::vector<std::uint8_t> &mask,
                int most)
{
    constexpr std::size_t kSlots = 1024; // four times the most colours a palette holds
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::vector<std::uint32_t> seen(kSlots, kNone);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const std::uint8_t *marked = mask.data() + size_t(y) * frame.width();
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!marked[x] || qAlpha(row[x]) == 0)
                continue;
            const std::uint32_t c = row[x] & 0xFFFFFF;
            std::size_t i = (c * 2654435761u) >> 22;
            while (seen[i] != kNone && seen[i] != c)
                i = (i + 1) % kSlots;
            if (seen[i] == kNone) {
                if (++count > most)
                    return false;
                seen[i] = c;
            }
        }
    }
    return true;
}

} // namespace

GifFrameQuantiser::GifFrameQuantiser(GifQuantiseOptions options) : m_options(std::move(options)) {}

IndexedFrame GifFrameQuantiser::quantise(const QImage &input, const QImage &after)
{
    const bool first = m_shown.isNull() || m_shown.size() != input.size();
    // Once pixels were left see-through, every frame is compared with alpha.
    const bool alpha = input.hasAlphaChannel() || (!first && m_shown.hasAlphaChannel());
    QImage frame = input.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const bool seeThrough = input.hasAlphaChannel() && SeeThroughOrOpaque(frame, m_shown, first);
    const QRect turning = TurningSeeThrough(frame, after);
    IndexedFrame out;
    out.size = frame.size();
    out.indices.assign(size_t(frame.width()) * size_t(frame.height()), 0);

    // A pixel within the tolerance of what is shown stays as shown, which spares the bytes of
    // noise; but where the changed pixels have few enough colours for the palette to take
    // each as it is, the frame is written exactly (screen recordings, text), at next to no cost.
    // A wider tolerance is a choice of bytes over exactness, and holds whatever the colours.
    const int colours = std::clamp(m_options.colours, 2, 256);
    QRect area = frame.rect();
    if (!first && m_options.tolerance > kNoiseTolerance) {
        area = ChangedPixels(m_shown, frame, m_options.tolerance, m_mask);
    } else if (!first) {
        area = ChangedPixels(m_shown, frame, 0, m_mask);
        const int exactRoom = colours - 1 - int(m_options.reserved.size());
        if (m_options.tolerance > 0 && !FewColours(frame, area, m_mask, exactRoom))
            area = ChangedPixels(m_shown, frame, m_options.tolerance, m_mask);
    }
    if (area.isEmpty()) {
        out.palette = {qRgb(0, 0, 0)};
        out.transparentIndex = 0;
        if (!turning.isEmpty())
            clearAfterShown(out, turning);
        return out;
    }

    m_quantiser.clear();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const std::uint8_t *mask = first ? nullptr : m_mask.data() + size_t(y) * frame.width();
        for (int x = area.left(); x <= area.right(); ++x)
            if ((!mask || mask[x]) && qAlpha(row[x]) != 0)
                m_quantiser.add(row[x]);
    }
    // A frame after the first needs one entry for "unchanged", a first one that may be
    // see-through one for what is (decoders keep the screen opaque if it names none), and one
    // that clears after it for what decoders clear it to.
    const bool needsClear = !first || input.hasAlphaChannel() || !turning.isEmpty();
    out.palette = m_quantiser.palette(needsClear ? colours - 1 : colours, m_options.reserved);
    if (out.palette.empty())
        out.palette.push_back(qRgb(0, 0, 0)); // nothing opaque: the entry goes unused
    if (needsClear) {
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(qRgb(0, 0, 0));
        std::fill(out.indices.begin(), out.indices.end(), std::uint8_t(out.transparentIndex));
    }
    if (first) {
        m_shown = QImage(frame.size(), seeThrough ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    map(frame, area, out, first);
    if (!turning.isEmpty())
        clearAfterShown(out, first ? frame.rect() : out.changed | turning);
    return out;
}

void GifFrameQuantiser::clearAfterShown(IndexedFrame &out, const QRect &rect)
{
    out.clearAfter = rect;
    if (!m_shown.hasAlphaChannel())
        m_shown = m_shown.convertToFormat(QImage::Format_ARGB32);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *shown = reinterpret_cast<QRgb *>(m_shown.scanLine(y));
        std::fill(shown + rect.left(), shown + rect.right() + 1, QRgb(0));
    }
}

void GifFrameQuantiser::map(const QImage &frame, const QRect &area, IndexedFrame &out, bool first)
{
    const std::vector<QRgb> &palette = out.palette;
    const bool hasClear = out.transparentIndex >= 0;
    CachedNearest nearest(hasClear ? std::vector<QRgb>(palette.begin(), palette.end() - 1)
                                   : palette);
    // The palette's spacing per channel: a uniform grid of step s leaves s²/12 per channel.
    const double spacing = m_options.dither * std::sqrt(12.0 * m_quantiser.meanSquaredError());
    const int smoothLimit = int(spacing);
    const int width = frame.width();
    RowBounds bounds;

    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const auto *below = reinterpret_cast<const QRgb *>(
            frame.constScanLine(std::min(y + 1, frame.height() - 1)));
        auto *shown = reinterpret_cast<QRgb *>(m_shown.scanLine(y));
        const std::uint8_t *mask = first ? nullptr : m_mask.data() + size_t(y) * width;
        std::uint8_t *indices = out.indices.data() + size_t(y) * width;
        int rowLeft = width, rowRight = -1;
        // The entry just written in this row, or -1 after a see-through pixel. A pixel that
        // stays as shown is see-through, unless it is exactly that entry's colour: then the
        // entry again continues the run, which LZW packs far better on flat content, and the
        // screen is the same either way.
        int run = -1;
        const auto leaveAsShown = [&](int x) {
            if (run >= 0 && qAlpha(shown[x]) == 255 &&
                (palette[size_t(run)] & 0xFFFFFF) == (shown[x] & 0xFFFFFF))
                indices[x] = std::uint8_t(run);
            else
                run = -1;
        };
        for (int x = area.left(); x <= area.right(); ++x) {
            if (mask && !mask[x]) {
                leaveAsShown(x);
                continue;
            }
            const QRgb c = row[x];
            if (qAlpha(c) == 0) { // see-through on the first frame: nothing before it
                indices[x] = std::uint8_t(out.transparentIndex);
                shown[x] = 0;
                run = -1;
                continue;
            }
            int index = nearest.find(c);
            if (smoothLimit >= 1) {
                // Dither only between entries, in smooth areas: on edges and texture the
                // pattern adds noise and hides nothing.
                const int error = SquaredDistance(c, palette[size_t(index)]);
                if (error > kExactEnough &&
                    MaxChannelDifference(c, row[std::min(x + 1, width - 1)]) <= smoothLimit &&
                    MaxChannelDifference(c, below[x]) <= smoothLimit)
                    index =
                        nearest.find(Shifted(c, int(std::lround(DitherThreshold(x, y) * spacing))));
            }
            const QRgb chosen = palette[size_t(index)];
            if (!first && qAlpha(shown[x]) == 255 &&
                SquaredDistance(shown[x], c) <= SquaredDistance(chosen, c)) {
                leaveAsShown(x);
                continue;
            }
            indices[x] = std::uint8_t(index);
            run = index;
            shown[x] = chosen | 0xFF000000;
            rowLeft = std::min(rowLeft, x);
            rowRight = x;
        }
        bounds.addRow(y, rowLeft, rowRight);
    }
    out.changed = bounds.rect();
    if (first || out.changed.isEmpty())
        return;
    // A run past the changed rectangle would only widen what is encoded: see-through there.
    const auto clear = std::uint8_t(out.transparentIndex);
    for (int y = out.changed.top(); y <= out.changed.bottom(); ++y) {
        std::uint8_t *indices = out.indices.data() + size_t(y) * width;
        std::fill(indices + area.left(), indices + out.changed.left(), clear);
        std::fill(indices + out.changed.right() + 1, indices + area.right() + 1, clear);
    }
}

} // namespace mimora
