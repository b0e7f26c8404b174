#include "export/animation/gif/Quantiser.h"

#include "export/animation/gif/NearestColour.h"
#include "export/animation/gif/WuBoxes.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

constexpr std::uint32_t kBins = 1u << 18;     // 6 bits per channel
constexpr std::size_t kDistinctSlots = 65536; // four times the colours it must hold
constexpr int kRefinePasses = 4;

int Clamp8(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

// A colour and how many pixels have it.
struct Weighted
{
    int c[3];
    double count;
};

// Running sums over colours: enough for their mean and the squared error it leaves.
struct Moments
{
    double sum[3] = {0, 0, 0};
    double squares = 0;
    double count = 0;

    void add(const Weighted &w)
    {
        for (int k = 0; k < 3; ++k) {
            sum[k] += w.count * w.c[k];
            squares += w.count * w.c[k] * w.c[k];
        }
        count += w.count;
    }
    Moments minus(const Moments &o) const
    {
        Moments m;
        for (int k = 0; k < 3; ++k)
            m.sum[k] = sum[k] - o.sum[k];
        m.squares = squares - o.squares;
        m.count = count - o.count;
        return m;
    }
    double error() const
    {
        if (count <= 0)
            return 0;
        return squares - (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / count;
    }
};

struct Box
{
    std::size_t begin, end; // in the colours
    Moments moments;
    int axis = -1, cut = 0; // its best split, where it has one
};

// A box whose colours lie this close to their mean (mean squared RGB distance) is not split:
// telling apart shades a level or so apart cannot be seen, and costs bytes in every frame.
constexpr double kUnseenError = 2.0;

Moments MomentsOf(const std::vector<Weighted> &colours, std::size_t begin, std::size_t end)
{
    Moments m;
    for (std::size_t i = begin; i < end; ++i)
        m.add(colours[i]);
    return m;
}

// Finds where splitting box along one of the axes leaves the least error, sorting its colours
// along that axis; none where its error cannot be seen.
void BestSplit(std::vector<Weighted> &colours, Box &box)
{
    box.axis = -1;
    double best = box.moments.error();
    if (best <= kUnseenError * box.moments.count)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        const auto first = colours.begin() + std::ptrdiff_t(box.begin);
        const auto last = colours.begin() + std::ptrdiff_t(box.end);
        std::sort(first, last,
                  [axis](const Weighted &a, const Weighted &b) { return a.c[axis] < b.c[axis]; });
        Moments left;
        for (auto it = first; it + 1 != last; ++it) {
            left.add(*it);
            if (it->c[axis] == (it + 1)->c[axis])
                continue;
            const double error = left.error() + box.moments.minus(left).error();
            if (error < best - 1e-9) {
                best = error;
                box.axis = axis;
                box.cut = it->c[axis];
            }
        }
    }
}

// A palette of at most `wanted` entries for a few thousand exact colours: the box of colours
// whose mean leaves the most error is split where that helps most, until there are enough.
// On exact colours this resolves the near shades that bins merge (a cartoon's gradients).
std::vector<QRgb> SplitPalette(std::vector<Weighted> colours, int wanted)
{
    std::vector<Box> boxes{{0, colours.size(), MomentsOf(colours, 0, colours.size())}};
    BestSplit(colours, boxes.front());
    while (int(boxes.size()) < wanted) {
        Box *worst = nullptr;
        for (Box &b : boxes)
            if (b.axis >= 0 && (!worst || b.moments.error() > worst->moments.error()))
                worst = &b;
        if (!worst)
            break;
        const int axis = worst->axis, cut = worst->cut;
        const auto middle =
            std::partition(colours.begin() + std::ptrdiff_t(worst->begin),
                           colours.begin() + std::ptrdiff_t(worst->end),
                           [axis, cut](const Weighted &w) { return w.c[axis] <= cut; });
        const std::size_t split = std::size_t(middle - colours.begin());
        Box high{split, worst->end, MomentsOf(colours, split, worst->end)};
        worst->end = split;
        worst->moments = worst->moments.minus(high.moments);
        BestSplit(colours, *worst);
        BestSplit(colours, high);
        boxes.push_back(high);
    }
    std::vector<QRgb> palette;
    for (const Box &b : boxes) {
        const Moments &m = b.moments;
        palette.push_back(qRgb(Clamp8(m.sum[0] / m.count), Clamp8(m.sum[1] / m.count),
                               Clamp8(m.sum[2] / m.count)));
    }
    return palette;
}

} // namespace

Quantiser::Quantiser() : m_slot(kBins, 0), m_distinctSet(kDistinctSlots, 0) {}

void Quantiser::clear()
{
    for (const Bin &b : m_bins)
        m_slot[b.index] = 0;
    m_bins.clear();
    for (const Distinct &d : m_distinct)
        m_distinctSet[d.slot] = 0;
    m_distinct.clear();
    m_manyColours = false;
    m_meanSquaredError = 0;
}

void Quantiser::noteDistinct(QRgb colour)
{
    for (std::uint32_t i = (colour * 2654435761u) >> 16;; i = (i + 1) % kDistinctSlots) {
        const std::uint32_t at = m_distinctSet[i];
        if (at == 0) {
            if (m_distinct.size() == kMaxDistinct) {
                m_manyColours = true;
                return;
            }
            m_distinct.push_back({colour, 1, i});
            m_distinctSet[i] = std::uint32_t(m_distinct.size());
            return;
        }
        Distinct &d = m_distinct[at - 1];
        if (d.colour == colour) {
            ++d.count;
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
    if (!m_manyColours && m_distinct.size() <= kMaxExact) {
        int missing = 0;
        for (const Distinct &d : m_distinct)
            missing +=
                std::find(result.begin(), result.end(),
                          qRgb(qRed(d.colour), qGreen(d.colour), qBlue(d.colour))) == result.end();
        if (fixed + missing <= maxColours) {
            for (const Distinct &d : m_distinct) {
                const QRgb c = qRgb(qRed(d.colour), qGreen(d.colour), qBlue(d.colour));
                if (std::find(result.begin(), result.end(), c) == result.end())
                    result.push_back(c);
            }
            return result;
        }
    }
    if (m_bins.empty() || fixed == maxColours)
        return result;

    if (m_manyColours) {
        const std::vector<QRgb> boxes = wuPalette(maxColours - fixed);
        result.insert(result.end(), boxes.begin(), boxes.end());
        refine(result, fixed, kRefinePasses, m_bins);
        return result;
    }
    std::vector<Weighted> colours;
    colours.reserve(m_distinct.size());
    for (const Distinct &d : m_distinct)
        colours.push_back({{qRed(d.colour), qGreen(d.colour), qBlue(d.colour)}, double(d.count)});
    const std::vector<QRgb> boxes = SplitPalette(std::move(colours), maxColours - fixed);
    result.insert(result.end(), boxes.begin(), boxes.end());
    refine(result, fixed, kRefinePasses, exactPoints());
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

std::vector<Quantiser::Bin> Quantiser::exactPoints() const
{
    std::vector<Bin> points;
    points.reserve(m_distinct.size());
    for (const Distinct &d : m_distinct) {
        const std::uint64_t n = d.count, r = qRed(d.colour), g = qGreen(d.colour),
                            b = qBlue(d.colour);
        points.push_back({0, d.count, n * r, n * g, n * b, n * (r * r + g * g + b * b)});
    }
    return points;
}

void Quantiser::refine(std::vector<QRgb> &palette, int fixed, int passes,
                       const std::vector<Bin> &points)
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
        for (const Bin &b : points) {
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
