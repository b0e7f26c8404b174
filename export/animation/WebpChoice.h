#pragma once

#include <cstddef>
#include <functional>

namespace mimora {

/**
 * The PSNR (dB, RGB, of the decoded file against the frame) at and above which a lossy WebP
 * looks like the original to the eye, side by side at 100 %.
 */
inline constexpr double kLooksLosslessDb = 42.0;

/** What one frame took encoded each way, to choose how the picture is written. */
struct WebpTrial
{
    std::size_t losslessBytes = 0;
    /** Lossy at the quality chosen by LossyQuality; 0 when that failed. */
    std::size_t lossyBytes = 0;
};

/**
 * Whether a WebP is better lossless, by quality per byte: lossless is kept only where it is not
 * much larger than the lossy file that looks the same (or as near as lossy gets: text and line
 * art, whose edges lossy blurs at every quality, are smaller lossless anyway). Lossless also
 * when the lossy encode failed.
 */
bool PreferLossless(const WebpTrial &trial);

/**
 * The lowest lossy quality (50–100, in steps of 5, finer above 90) whose file looks like the
 * original (kLooksLosslessDb), given psnrAt(quality). Where not even 100 does (grain, fine lines),
 * the lowest within half a dB of 100's: more quality there buys bytes, not looks. Tries few
 * qualities: the PSNR grows with the quality, so it halves the range each time.
 */
int LossyQuality(const std::function<double(int)> &psnrAt);

} // namespace mimora
