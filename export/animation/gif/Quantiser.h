#pragma once

#include <QRgb>

#include <cstdint>
#include <vector>

namespace mimora {

/**
 * Picks a palette for a set of pixels: every colour as it is when there are few enough, else
 * boxes split where the colours vary most, refined by a few k-means passes: over the exact
 * colours where there are at most some thousands (flat and screen content), else over colour
 * bins (Wu's boxes; photos). Colours are compared as plain RGB distances, the measure a
 * picture's PSNR takes. Reserved colours (the caption's fill and outline) are in every
 * palette, first, and stay exactly as given.
 *
 * One quantiser is kept per export: its tables are reused from frame to frame.
 */
class Quantiser
{
public:
    Quantiser();

    /** Forgets the pixels added so far. */
    void clear();
    /** Counts one pixel (its alpha is ignored). */
    void add(QRgb colour)
    {
        const std::uint32_t bin = BinOf(colour);
        if (m_slot[bin] == 0) {
            m_bins.push_back({bin, 0, 0, 0, 0, 0});
            m_slot[bin] = std::uint32_t(m_bins.size());
        }
        Bin &b = m_bins[m_slot[bin] - 1];
        const std::uint32_t r = qRed(colour), g = qGreen(colour), bl = qBlue(colour);
        ++b.count;
        b.r += r;
        b.g += g;
        b.b += bl;
        b.squares += r * r + g * g + bl * bl;
        if (!m_manyColours)
            noteDistinct(colour & 0xFFFFFF);
    }

    /**
     * At most `maxColours` colours (1 … 256), `reserved` among them, for the pixels added
     * since the last clear(); the pixels' own colours when they are few enough.
     */
    std::vector<QRgb> palette(int maxColours, const std::vector<QRgb> &reserved);

    /**
     * The mean squared error per channel that the last palette() leaves on the pixels it was
     * made for (measured on the exact colours where there are few, else on the colour bins, so
     * close to the true figure).
     */
    double meanSquaredError() const { return m_meanSquaredError; }

private:
    struct Bin
    {
        std::uint32_t index; // 6 bits per channel
        std::uint32_t count;
        std::uint64_t r, g, b;
        std::uint64_t squares;
    };
    struct Distinct
    {
        QRgb colour;
        std::uint32_t count;
        std::uint32_t slot; // in m_distinctSet
    };
    static constexpr std::size_t kMaxExact = 256;
    // Up to this many exact colours the k-means passes run on them rather than on bins: a
    // cartoon's or a screen's few thousand colours, of which the 6-bit bins merge near ones.
    static constexpr std::size_t kMaxDistinct = 16384;

    static std::uint32_t BinOf(QRgb c)
    {
        return ((qRed(c) >> 2) << 12) | ((qGreen(c) >> 2) << 6) | (qBlue(c) >> 2);
    }
    void noteDistinct(QRgb colour);
    std::vector<QRgb> wuPalette(int colours);
    void refine(std::vector<QRgb> &palette, int fixed, int passes, const std::vector<Bin> &points);
    std::vector<Bin> exactPoints() const;

    std::vector<std::uint32_t> m_slot; // bin index -> 1 + position in m_bins, 0 when empty
    std::vector<Bin> m_bins;
    // The exact colours seen and their counts, while there are few: an open-addressed set
    // (1 + position in m_distinct, 0 when empty) and its entries.
    std::vector<std::uint32_t> m_distinctSet;
    std::vector<Distinct> m_distinct;
    bool m_manyColours = false;
    double m_meanSquaredError = 0;
};

} // namespace mimora
