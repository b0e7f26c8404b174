#pragma once

#include <QRgb>

#include <cstdint>
#include <vector>

namespace mimora {

/**
 * Lets the LZW encoder take a longer string where its next colour is close to the pixel's
 * own: fewer codes for slightly different colours. The error a pixel takes is carried on to
 * the next one, so a run of small errors does not add up to a visible shift.
 */
struct LossyLzw
{
    const std::vector<QRgb> *palette = nullptr; // the colours of the indices
    int transparentIndex = -1;                  // matched exactly, never stands for a colour
    int tolerance = 0; // how far (RGB distance in levels) a colour may stand for another
};

/**
 * GIF's variable-length LZW over a rectangle of palette indices, as the bytes of an image's
 * data before they are cut into sub-blocks. minCodeSize is 2 … 8 and every index is below
 * 1 << minCodeSize. The dictionary starts over with a clear code when it is full.
 */
std::vector<std::uint8_t> LzwEncode(const std::uint8_t *indices, int width, int height, int stride,
                                    int minCodeSize, const LossyLzw &lossy = {});

} // namespace mimora
