#include "export/presets/FrameGrain.h"

#include <algorithm>
#include <cstdlib>

namespace mimora {

namespace {

// A handful of frame pairs tell grain apart; the rest of a long clip would only cost time.
constexpr int kFramePairs = 6;
// A change of up to this many levels in each channel is small: grain, not a moving edge.
constexpr int kSmallChange = 24;
// Grain: at least this share of pixels changes a little...
constexpr double kSmallShare = 0.3;
// ...and neighbours' changes differ by at least this share of the change itself (independent
// noise differs by about 1.1; a drifting gradient by almost nothing).
constexpr double kRoughness = 0.6;

} // namespace

void FrameGrain::add(const QImage &frame)
{
    if (m_compared >= kFramePairs || frame.isNull())
        return;
    const QImage next =
        frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
            ? frame
            : frame.convertToFormat(QImage::Format_RGB32);
    if (!m_last.isNull() && m_last.size() == next.size()) {
        for (int y = 0; y < next.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(m_last.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(next.constScanLine(y));
            int before = 0; // the change of the pixel to the left, 0 where it was not small
            for (int x = 0; x < next.width(); ++x) {
                const int dr = qRed(b[x]) - qRed(a[x]);
                const int dg = qGreen(b[x]) - qGreen(a[x]);
                const int db = qBlue(b[x]) - qBlue(a[x]);
                const int d = dr + 2 * dg + db; // about four times the change of brightness
                const bool small = (dr | dg | db) != 0 && std::max({std::abs(dr), std::abs(dg),
                                                                    std::abs(db)}) <= kSmallChange;
                if (small) {
                    ++m_small;
                    if (before != 0 && d != 0) {
                        m_change += std::abs(d);
                        m_roughness += std::abs(d - before);
                    }
                }
                before = small ? d : 0;
            }
        }
        m_pixels += qint64(next.width()) * next.height();
        ++m_compared;
    }
    m_last = next;
    if (m_compared >= kFramePairs)
        m_last = QImage(); // no longer needed
}

bool FrameGrain::grainy() const
{
    return m_pixels > 0 && m_change > 0 && double(m_small) >= kSmallShare * double(m_pixels) &&
           double(m_roughness) >= kRoughness * double(m_change);
}

} // namespace mimora
