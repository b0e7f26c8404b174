/*
 * Builds the colour tables that GIF frames are written with. TableBits gives the size field for a
 * count of entries. LocalTable compacts a frame's palette to the indices it uses, merging equal
 * colours. GlobalTable tries to serve a frame from the shared table and fails when a colour is
 * missing or no entry is left for see-through pixels. Both give a remap from the frame's indices
 * to the table's.
 */
#include "export/animation/gif/ColourTables.h"

#include <algorithm>

namespace mimora {

int TableBits(int entries)
{
    int bits = 1;
    // For 5 entries: 2 bits hold 4 < 5 and 3 bits hold 8, so 3; 0 or 1 entries still give 1 bit,
    // and more than 256 stop at 8.
    while ((1 << bits) < entries && bits < 8)
        ++bits;
    return bits;
}

TableChoice LocalTable(const std::vector<QRgb> &palette, const std::array<int, 256> &used,
                       int transparentIndex, std::vector<QRgb> &table)
{
    TableChoice choice;
    table.clear();
    std::unordered_map<QRgb, int> seen;
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
        if (used[i] == 0 || int(i) == transparentIndex)
            continue;
        // Alpha is forced opaque, so palette entries that differ only in alpha share one table
        // entry and both indices remap to it.
        const QRgb colour = palette[i] | 0xFF000000;
        const auto [it, added] = seen.emplace(colour, int(table.size()));
        if (added)
            table.push_back(colour);
        choice.remap[i] = std::uint8_t(it->second);
    }
    // The transparent entry is appended, last, only when the frame uses it.
    if (transparentIndex >= 0 && transparentIndex < 256 && used[size_t(transparentIndex)] > 0) {
        choice.transparentIndex = int(table.size());
        choice.remap[size_t(transparentIndex)] = std::uint8_t(table.size());
        table.push_back(qRgb(0, 0, 0));
    }
    // A frame that uses nothing still gets a one-entry table.
    if (table.empty())
        table.push_back(qRgb(0, 0, 0));
    return choice;
}

void GlobalTable::assign(std::vector<QRgb> colours)
{
    m_colours = std::move(colours);
    m_index.clear();
    // For a duplicate colour, emplace keeps the first index.
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        m_index.emplace(m_colours[i] | 0xFF000000, int(i));
}

std::optional<TableChoice> GlobalTable::serve(const std::vector<QRgb> &palette,
                                              const std::array<int, 256> &used,
                                              int transparentIndex) const
{
    if (m_colours.empty())
        return std::nullopt;
    TableChoice choice;
    // taken covers the table's full power of two, so the padding past m_colours counts as free: 5
    // colours take 3 bits, and entries 5 to 7 are free.
    std::vector<bool> taken(size_t(1) << bits(), false);
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
        if (used[i] == 0 || int(i) == transparentIndex)
            continue;
        const auto it = m_index.find(palette[i] | 0xFF000000);
        if (it == m_index.end())
            return std::nullopt;
        choice.remap[i] = std::uint8_t(it->second);
        taken[size_t(it->second)] = true;
    }
    if (transparentIndex >= 0 && transparentIndex < 256 && used[size_t(transparentIndex)] > 0) {
        const auto free = std::find(taken.begin(), taken.end(), false);
        if (free == taken.end())
            return std::nullopt;
        // The first entry that none of the frame's colours maps to, so marking it see-through
        // hides no colour the frame shows.
        choice.transparentIndex = int(free - taken.begin());
        choice.remap[size_t(transparentIndex)] = std::uint8_t(choice.transparentIndex);
    }
    return choice;
}

} // namespace mimora
