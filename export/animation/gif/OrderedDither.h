#pragma once

namespace mimora {

/**
 * The threshold of an 8 × 8 Bayer matrix at screen position (x, y), in (-0.5, 0.5). It is
 * tied to the screen, not to the content, so an area that does not change is dithered alike in
 * every frame and the pattern does not crawl.
 */
inline double DitherThreshold(int x, int y)
{
    static constexpr unsigned char kBayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    return (kBayer[y & 7][x & 7] + 0.5) / 64.0 - 0.5;
}

} // namespace mimora
