#pragma once

#include <cstddef>

namespace mimora {

/** What one frame took encoded each way, to choose how the animation is written. */
struct WebpTrial
{
    std::size_t losslessBytes = 0;
    std::size_t lossyBytes = 0;
    /** The lossy file's PSNR against the frame, in dB (all channels). */
    double lossyPsnr = 0;
};

/**
 * Whether an animated WebP is better lossless, by quality per byte. Where the lossy file looks
 * as good as the original (photographs, film, soft gradients: PSNR at least 42 dB), lossless
 * buys nothing the eye sees and is kept only when hardly larger (1.25 ×). Where lossy visibly
 * falls short (text, line art and flat colours, whose edges its colour subsampling blurs),
 * lossless is worth up to 3 × the bytes. Lossless also when the lossy encode failed.
 */
bool PreferLossless(const WebpTrial &trial);

} // namespace mimora
