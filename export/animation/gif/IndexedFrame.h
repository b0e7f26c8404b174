#pragma once

#include <QRect>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <vector>

namespace mimora {

/** One GIF frame as palette indices over the whole screen, ready for the writer. */
struct IndexedFrame
{
    QSize size;
    std::vector<std::uint8_t> indices; // size.width() × size.height(), row by row
    std::vector<QRgb> palette;         // at most 256 entries, the transparent one included
    int transparentIndex = -1;         // pixels that keep what the frames before showed; -1: none
    QRect changed;                     // where any pixel is not transparent; empty: none is
    int delayMs = 0;
};

} // namespace mimora
