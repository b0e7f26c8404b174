#include "export/animation/gif/Quantiser.h"

#include "export/animation/gif/NearestColour.h"
#include "export/animation/gif/WuBoxes.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

constexpr std::uint32_t kBins = 1u << 18;       // 6 bits per channel
constexpr std::size_t kDistinctSlots = 1024;    // four times the colours it must hold
constexpr std::uint32_t kNoColour = 0xFFFFFFFF; // never a colour: alpha is cut off
constexpr int kRefinePasses = 4;

int Clamp8(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

} // namespace

Quantiser::Quantiser() : m_slot(kBins, 0), m_distinctSet(kDistinctSlots, kNoColour) {}

void Quantiser::clear()
{
    for (const Bin &b : m_bins)
        m_slot[b.index] = 0;
    m_bins.clear();
    std::fill(m_distinctSet.begin(), m_distinctSet.end(), kNoColour);
    m_distinct.clear();
    m_manyColours = false;
    m_meanSquaredError = 0;
}

void Quantiser::noteDistinct(QRgb colour)
{
    for (std::size_t i = (colour * 2654435761u) >> 22;; i = (i + 1) % kDistinctSlots) {
        if (m_distinctSet[i] == colour)
            return;
        if (m_distinctSet[i] == kNoColour) {
            if (m_distinct.size() == kMaxExact) {
                m_manyColours = true;
                return;
            }
            m_distinctSet[i] = colour;
            m_distinct.push_back(colour);
            return;
        }
    }
}

std::vector<QRgb> Quantiser::palette(int maxColours, const std::vector<QRgb> &reserved)
{
    maxColours = std::clamp(maxColours, 1, 256);
    std::vector<QRgb> result;
    for (QRgb c : reserved) {
        c = qRgb(qRed(c), qGreen(c), qBlue(c));
        if (int(result.size()) < maxColours &&
            std::find(result.begin(), result.end(), c) == result.end())
            result.push_back(c);
    }
    const int fixed = int(result.size());
    m_meanSquaredError = 0;

    // Few colours: each as it is.
    if (!m_manyColours) {
        int missing = 0;
        for (QRgb c : m_distinct)
            missing += std::find(result.begin(), result.end(),
                                 qRgb(qRed(c), qGreen(c), qBlue(c))) == result.end();
        if (fixed + missing <= maxColours) {
            for (QRgb c : m_distinct) {
                c = qRgb(qRed(c), qGreen(c), qBlue(c));
                if (std::find(result.begin(), result.end(), c) == result.end())
                    result.push_back(c);
            }
            return result;
        }
    }
    if (m_bins.empty() || fixed == maxColours)
        return result;

    const std::vector<QRgb> boxes = wuPalette(maxColours - fixed);
    result.insert(result.end(), boxes.begin(), boxes.end());
    refine(result, fixed, kRefinePasses);
    return result;
}

std::vector<QRgb> Quantiser::wuPalette(int colours)
{
    WuBoxes wu;
    for (const Bin &b : m_bins) {
        // Six bits per channel in the bins, five in Wu's table.
        const int r = int(b.index >> 13), g = int((b.index >> 7) & 31),
                  bl = int((b.index >> 1) & 31);
        wu.add(r, g, bl, b.count, b.r, b.g, b.b, double(b.squares));
    }
    return wu.palette(colours);
}

void Quantiser::refine(std::vector<QRgb> &palette, int fixed, int passes)
{
    struct Sum
    {
        double r = 0, g = 0, b = 0, count = 0;
    };
    std::vector<Sum> sums(palette.size());
    double error = 0;
    double pixels = 0;
    for (int pass = 0; pass <= passes; ++pass) {
        std::fill(sums.begin(), sums.end(), Sum{});
        error = 0;
        pixels = 0;
        const NearestColour nearest(palette);
        for (const Bin &b : m_bins) {
            const double n = b.count;
            const int i = nearest.find(Clamp8(b.r / n), Clamp8(b.g / n), Clamp8(b.b / n));
            Sum &s = sums[size_t(i)];
            s.r += double(b.r);
            s.g += double(b.g);
            s.b += double(b.b);
            s.count += n;
            // Σ|x − p|² = Σ|x|² − 2 p·Σx + n|p|², for the bin's pixels around entry p.
            const QRgb p = palette[size_t(i)];
            const double pr = qRed(p), pg = qGreen(p), pb = qBlue(p);
            error += double(b.squares) -
                     2 * (pr * double(b.r) + pg * double(b.g) + pb * double(b.b)) +
                     n * (pr * pr + pg * pg + pb * pb);
            pixels += n;
        }
        if (pass == passes)
            break;
        bool moved = false;
        for (std::size_t i = size_t(fixed); i < palette.size(); ++i) {
            const Sum &s = sums[i];
            if (s.count == 0)
                continue;
            const QRgb mean =
                qRgb(Clamp8(s.r / s.count), Clamp8(s.g / s.count), Clamp8(s.b / s.count));
            moved |= mean != palette[i];
            palette[i] = mean;
        }
        if (!moved)
            break;
    }
    // Entries no pixel chose are of no use; the reserved ones stay regardless.
    std::vector<QRgb> used(palette.begin(), palette.begin() + fixed);
    for (std::size_t i = size_t(fixed); i < palette.size(); ++i)
        if (sums[i].count > 0 && std::find(used.begin(), used.end(), palette[i]) == used.end())
            used.push_back(palette[i]);
    palette = std::move(used);
    m_meanSquaredError = pixels > 0 ? std::max(0.0, error) / (3 * pixels) : 0;
}

} // namespace mimora
