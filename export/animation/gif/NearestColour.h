#pragma once

#include <QRgb>

#include <vector>

namespace mimora {

/**
 * The palette entry nearest to a colour by plain RGB distance. The entries are sorted by the
 * sum of their channels and searched outwards from the colour's own sum: |Δsum| is at most
 * √3 times the distance, so the search stops as soon as the sums lie too far apart.
 */
class NearestColour
{
public:
    explicit NearestColour(const std::vector<QRgb> &palette);

    /** The index (into the palette given) of the nearest entry; ties go to the lower index. */
    int find(int r, int g, int b) const { return find(r, g, b, nullptr); }
    /** The same, with the squared distance to it. */
    int find(int r, int g, int b, int *squaredDistance) const;

private:
    struct Entry
    {
        int sum;
        int r, g, b;
        int index;
    };
    std::vector<Entry> m_sorted;
};

inline int SquaredDistance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace mimora
