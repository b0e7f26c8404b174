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
    // Where the screen changes; outside it every pixel is transparent. Inside, a pixel that does
    // not change may be transparent or repeat the colour shown. Empty: nothing changes.
    QRect changed;
    // Where the screen goes back to see-through once the frame has shown, because the next
    // frame leaves pixels there see-through that show something now. It holds `changed` and
    // is what is encoded; outside `changed` its pixels are transparent. Empty: nothing.
    QRect clearAfter;
    int delayMs = 0;
};

} // namespace mimora
