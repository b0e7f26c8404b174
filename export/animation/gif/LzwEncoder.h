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

/** What the encoder does once its dictionary holds 4096 strings. */
enum class FullDictionary
{
    StartOver,       // a clear code at once: best where the picture keeps changing (noise, dither)
    KeepWhileItPacks // go on with the strings it has while they pack as well as before
};

/**
 * GIF's variable-length LZW over a rectangle of palette indices, as the bytes of an image's
 * data before they are cut into sub-blocks. minCodeSize is 2 … 8 and every index is below
 * 1 << minCodeSize. When the dictionary is full it starts over as `whenFull` says.
 *
 * Where `alternatives` is given (laid out as the indices, -1 for none), a pixel may be written
 * as its alternative instead, which shows the same (a see-through pixel or the colour already
 * on screen): whichever makes the longer string. The indices written, and with a lossy
 * tolerance the ones chosen, are put back into `indices`.
 */
std::vector<std::uint8_t> LzwEncode(std::uint8_t *indices, int width, int height, int stride,
                                    int minCodeSize, const LossyLzw &lossy = {},
                                    const std::int16_t *alternatives = nullptr,
                                    FullDictionary whenFull = FullDictionary::StartOver);

} // namespace mimora
