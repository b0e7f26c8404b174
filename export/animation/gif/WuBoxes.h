#pragma once

#include <QRgb>

#include <cstdint>
#include <vector>

namespace mimora {

/**
 * Xiaolin Wu's colour quantiser ("Efficient statistical computations for optimal colour
 * quantization", Graphics Gems II): the colour cube, 32 cells per channel, is cut into boxes,
 * each cut placed where it most lowers the summed variance, always in the box of largest
 * variance; each box's mean is a palette entry. Moments are summed over the cells first, so a
 * cut costs the same whatever the number of pixels.
 */
class WuBoxes
{
public:
    WuBoxes();

    /** Adds pixels to cell (r, g, b), each 0 … 31: their count, channel sums and squares. */
    void add(int r, int g, int b, std::uint64_t count, std::uint64_t sumR, std::uint64_t sumG,
             std::uint64_t sumB, double squares);

    /** Up to `colours` box means; fewer when fewer boxes hold any variance. */
    std::vector<QRgb> palette(int colours);

private:
    struct Box
    {
        int r0, r1, g0, g1, b0, b1; // exclusive lower, inclusive upper cell bounds
    };
    struct Moments
    {
        double w, r, g, b;
    };
    enum Axis
    {
        Red,
        Green,
        Blue
    };

    static int At(int r, int g, int b) { return (r * 33 + g) * 33 + b; }
    void cumulate();
    Moments volume(const Box &box) const;
    double squares(const Box &box) const;
    double variance(const Box &box) const;
    Moments bottom(const Box &box, Axis axis) const;
    Moments top(const Box &box, Axis axis, int position) const;
    double maximise(const Box &box, Axis axis, int first, int last, int *cut,
                    const Moments &whole) const;
    bool cut(Box &a, Box &b) const;

    std::vector<double> m_w, m_r, m_g, m_b, m_squares;
};

} // namespace mimora
