#pragma once

#include <QRect>
#include <QRgb>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace mimora {

/** Bits a GIF colour table of at least `entries` entries takes (1 … 8: 2 … 256 entries). */
int TableBits(int entries);

/** A frame's indices rewritten for the colour table it is written with. */
struct TableChoice
{
    std::array<std::uint8_t, 256> remap{}; // the frame's index -> the table's index
    int transparentIndex = -1;             // in the table; -1: none
};

/**
 * A colour table of exactly the colours a frame uses (each once), the transparent entry
 * last; `used` counts each of the frame's indices in the rectangle written.
 */
TableChoice LocalTable(const std::vector<QRgb> &palette, const std::array<int, 256> &used,
                       int transparentIndex, std::vector<QRgb> &table);

/** The colour table every frame without its own shares: the first frame's colours. */
class GlobalTable
{
public:
    void assign(std::vector<QRgb> colours);
    const std::vector<QRgb> &colours() const { return m_colours; }
    int bits() const { return TableBits(int(m_colours.size())); }

    /**
     * The frame's indices in this table, when every colour the frame uses is in it and, for
     * a frame with see-through pixels, an entry the frame does not use is left to mark them.
     */
    std::optional<TableChoice> serve(const std::vector<QRgb> &palette,
                                     const std::array<int, 256> &used, int transparentIndex) const;

private:
    std::vector<QRgb> m_colours;
    std::unordered_map<QRgb, int> m_index;
};

} // namespace mimora
