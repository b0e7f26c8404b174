/*
 * Finds the palette entry nearest a colour. The constructor keeps each entry's channels and
 * channel sum, sorted by that sum. find() walks outwards from the query's sum in both directions,
 * keeping the smallest squared distance seen, and stops each side once the sum gap alone exceeds
 * it.
 */
#include "export/animation/gif/NearestColour.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace mimora {

NearestColour::NearestColour(const std::vector<QRgb> &palette)
{
    m_sorted.reserve(palette.size());
    for (int i = 0; i < int(palette.size()); ++i) {
        const QRgb c = palette[size_t(i)];
        m_sorted.push_back({qRed(c) + qGreen(c) + qBlue(c), qRed(c), qGreen(c), qBlue(c), i});
    }
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const Entry &a, const Entry &b) { return a.sum < b.sum; });
}

int NearestColour::find(int r, int g, int b, int *squaredDistance) const
{
    const int sum = r + g + b;
    // This is the first entry whose sum is not below the query's: up starts there, and down starts
    // just below it.
    const auto start = std::lower_bound(m_sorted.begin(), m_sorted.end(), sum,
                                        [](const Entry &e, int s) { return e.sum < s; });
    int best = INT_MAX;
    int bestIndex = -1;
    const auto consider = [&](const Entry &e) {
        const int dr = e.r - r, dg = e.g - g, db = e.b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best || (d == best && e.index < bestIndex)) {
            best = d;
            bestIndex = e.index;
        }
    };
    // Outwards in both directions; a side stops once its sums are too far to hold a nearer one.
    auto up = start;
    auto down = start;
    bool upOpen = up != m_sorted.end();
    bool downOpen = down != m_sorted.begin();
    while (upOpen || downOpen) {
        if (upOpen) {
            const int ds = up->sum - sum;
            // Δsum² ≤ 3·distance², so once Δsum² exceeds 3·best no entry farther along can win.
            // For example, a query of sum 30 against an entry of sum 60 gives 900, which stops
            // that side once best is under 300. The int64 keeps 3·INT_MAX from overflowing.
            if (ds * ds > 3 * std::int64_t(best)) {
                upOpen = false;
            } else {
                consider(*up);
                upOpen = ++up != m_sorted.end();
            }
        }
        if (downOpen) {
            const auto &e = *(down - 1);
            const int ds = sum - e.sum;
            if (ds * ds > 3 * std::int64_t(best)) {
                downOpen = false;
            } else {
                consider(e);
                downOpen = --down != m_sorted.begin();
            }
        }
    }
    // With an empty palette nothing is considered, so the result is -1 and the distance INT_MAX.
    if (squaredDistance)
        *squaredDistance = best;
    return bestIndex;
}

} // namespace mimora
