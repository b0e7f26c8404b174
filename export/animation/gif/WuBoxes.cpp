/*
 * Builds a palette by splitting the colour cube into boxes over a 33³ table of per-cell moments.
 * add() accumulates counts, channel sums and squares into cells. palette() turns each table into a
 * 3D prefix sum in place, then repeatedly cuts the box of largest variance, reading every box sum
 * from eight corners in Corners(). All add() calls must come before palette(); a second palette()
 * would sum the already cumulated tables again.
 */
#include "export/animation/gif/WuBoxes.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// Index 0 on each axis stays zero, so a box with lower bound 0 reads zeros at its exclusive
// corners.
constexpr int kCells = 33 * 33 * 33; // one empty cell below each axis, for the sums

// Sums a table over a box by inclusion and exclusion of its eight corners.
double Corners(const std::vector<double> &m, int r0, int r1, int g0, int g1, int b0, int b1)
{
    const auto at = [&](int r, int g, int b) { return m[size_t((r * 33 + g) * 33 + b)]; };
    // Lower bounds are exclusive: the terms at r0, g0 or b0 remove everything at or below them,
    // and those at two lower bounds add back what was removed twice.
    return at(r1, g1, b1) - at(r1, g1, b0) - at(r1, g0, b1) + at(r1, g0, b0) - at(r0, g1, b1) +
           at(r0, g1, b0) + at(r0, g0, b1) - at(r0, g0, b0);
}

} // namespace

WuBoxes::WuBoxes()
    : m_w(kCells, 0), m_r(kCells, 0), m_g(kCells, 0), m_b(kCells, 0), m_squares(kCells, 0)
{}

void WuBoxes::add(int r, int g, int b, std::uint64_t count, std::uint64_t sumR, std::uint64_t sumG,
                  std::uint64_t sumB, double squares)
{
    // The one-cell shift keeps the zero plane at index 0 empty.
    const auto i = size_t(At(r + 1, g + 1, b + 1));
    m_w[i] += double(count);
    m_r[i] += double(sumR);
    m_g[i] += double(sumG);
    m_b[i] += double(sumB);
    m_squares[i] += squares;
}

void WuBoxes::cumulate()
{
    // Afterwards each cell holds the sum over all cells at or below it on every axis.
    for (std::vector<double> *m : {&m_w, &m_r, &m_g, &m_b, &m_squares}) {
        std::vector<double> &t = *m;
        for (int r = 1; r <= 32; ++r) {
            // For this red plane, area[b] sums all cells with green up to g and blue up to b.
            // Adding the finished plane below makes it the full prefix sum. Each cell is read
            // before it is overwritten.
            double area[33] = {};
            for (int g = 1; g <= 32; ++g) {
                double line = 0;
                for (int b = 1; b <= 32; ++b) {
                    line += t[size_t(At(r, g, b))];
                    area[b] += line;
                    t[size_t(At(r, g, b))] = t[size_t(At(r - 1, g, b))] + area[b];
                }
            }
        }
    }
}

WuBoxes::Moments WuBoxes::volume(const Box &x) const
{
    return {Corners(m_w, x.r0, x.r1, x.g0, x.g1, x.b0, x.b1),
            Corners(m_r, x.r0, x.r1, x.g0, x.g1, x.b0, x.b1),
            Corners(m_g, x.r0, x.r1, x.g0, x.g1, x.b0, x.b1),
            Corners(m_b, x.r0, x.r1, x.g0, x.g1, x.b0, x.b1)};
}

double WuBoxes::squares(const Box &x) const
{
    return Corners(m_squares, x.r0, x.r1, x.g0, x.g1, x.b0, x.b1);
}

double WuBoxes::variance(const Box &x) const
{
    const Moments v = volume(x);
    if (v.w <= 0)
        return 0;
    // This is the squared distance of the box's pixels to their mean, Σ|x|² − |Σx|²/w, and zero
    // for an empty box.
    return squares(x) - (v.r * v.r + v.g * v.g + v.b * v.b) / v.w;
}

// The box cut at `position` along `axis`, lower part, equals top(position) + bottom: bottom is
// the part of the corner sum that does not move with the cut.
WuBoxes::Moments WuBoxes::bottom(const Box &x, Axis axis) const
{
    const auto part = [&](const std::vector<double> &m) {
        switch (axis) {
        case Red:
            return -Corners(m, 0, x.r0, x.g0, x.g1, x.b0, x.b1);
        case Green:
            return -Corners(m, x.r0, x.r1, 0, x.g0, x.b0, x.b1);
        case Blue:
            return -Corners(m, x.r0, x.r1, x.g0, x.g1, 0, x.b0);
        }
        return 0.0;
    };
    return {part(m_w), part(m_r), part(m_g), part(m_b)};
}

WuBoxes::Moments WuBoxes::top(const Box &x, Axis axis, int position) const
{
    const auto part = [&](const std::vector<double> &m) {
        switch (axis) {
        case Red:
            return Corners(m, 0, position, x.g0, x.g1, x.b0, x.b1);
        case Green:
            return Corners(m, x.r0, x.r1, 0, position, x.b0, x.b1);
        case Blue:
            return Corners(m, x.r0, x.r1, x.g0, x.g1, 0, position);
        }
        return 0.0;
    };
    return {part(m_w), part(m_r), part(m_g), part(m_b)};
}

double WuBoxes::maximise(const Box &x, Axis axis, int first, int last, int *cut,
                         const Moments &whole) const
{
    const Moments base = bottom(x, axis);
    double best = 0;
    *cut = -1;
    // A cut at i gives a lower part (lower bound, i] and an upper part (i, upper bound]. Starting
    // one above the lower bound and stopping below the upper keeps both parts at least one cell
    // wide.
    for (int i = first; i < last; ++i) {
        const Moments t = top(x, axis, i);
        const Moments lower{base.w + t.w, base.r + t.r, base.g + t.g, base.b + t.b};
        if (lower.w <= 0)
            continue;
        const Moments upper{whole.w - lower.w, whole.r - lower.r, whole.g - lower.g,
                            whole.b - lower.b};
        if (upper.w <= 0)
            continue;
        // The total of squares is fixed, so maximising Σ|sum|²/w over both halves minimises their
        // summed variance. For example, one pixel of red 10 below and one of red 200 above score
        // 100 + 40000 = 40100, against 22050 for the whole box. If no split has pixels on both
        // sides, cut stays -1.
        const double score = (lower.r * lower.r + lower.g * lower.g + lower.b * lower.b) / lower.w +
                             (upper.r * upper.r + upper.g * upper.g + upper.b * upper.b) / upper.w;
        if (score > best) {
            best = score;
            *cut = i;
        }
    }
    return best;
}

bool WuBoxes::cut(Box &a, Box &b) const
{
    const Moments whole = volume(a);
    int cutR, cutG, cutB;
    const double maxR = maximise(a, Red, a.r0 + 1, a.r1, &cutR, whole);
    const double maxG = maximise(a, Green, a.g0 + 1, a.g1, &cutG, whole);
    const double maxB = maximise(a, Blue, a.b0 + 1, a.b1, &cutB, whole);

    b = a;
    // When no axis has a usable split, all scores are 0 and this branch is taken, so checking cutR
    // refuses the cut.
    if (maxR >= maxG && maxR >= maxB) {
        if (cutR < 0)
            return false;
        // a keeps the lower part, and b, its copy, becomes the upper part.
        b.r0 = a.r1 = cutR;
    } else if (maxG >= maxR && maxG >= maxB) {
        b.g0 = a.g1 = cutG;
    } else {
        b.b0 = a.b1 = cutB;
    }
    return true;
}

std::vector<QRgb> WuBoxes::palette(int colours)
{
    cumulate();
    std::vector<Box> boxes{{0, 32, 0, 32, 0, 32}};
    std::vector<double> spread{variance(boxes[0])};
    const auto cells = [](const Box &x) { return (x.r1 - x.r0) * (x.g1 - x.g0) * (x.b1 - x.b0); };
    std::size_t next = 0;
    while (int(boxes.size()) < colours) {
        Box added{};
        if (cut(boxes[next], added)) {
            // A single cell cannot be cut, so its spread is 0 and it is never picked again.
            spread[next] = cells(boxes[next]) > 1 ? variance(boxes[next]) : 0;
            boxes.push_back(added);
            spread.push_back(cells(added) > 1 ? variance(added) : 0);
        } else {
            spread[next] = 0;
        }
        // The loop stops once no box has positive spread, so fewer boxes than asked may remain.
        next = size_t(std::max_element(spread.begin(), spread.end()) - spread.begin());
        if (spread[next] <= 0)
            break;
    }

    std::vector<QRgb> result;
    for (const Box &x : boxes) {
        const Moments v = volume(x);
        // Boxes without pixels give no entry, which can also leave the palette short.
        if (v.w <= 0)
            continue;
        result.push_back(qRgb(std::clamp(int(std::lround(v.r / v.w)), 0, 255),
                              std::clamp(int(std::lround(v.g / v.w)), 0, 255),
                              std::clamp(int(std::lround(v.b / v.w)), 0, 255)));
    }
    return result;
}

} // namespace mimora
