#pragma once

#include <cstddef>
#include <functional>

namespace mimora {

/**
 * The PSNR (dB, RGB, of the decoded file against the frame) at and above which a lossy WebP
 * looks like the original to the eye, side by side at 100 %.
 */
inline constexpr double kLooksLosslessDb = 42.0;

/** How a WebP is written: lossless, or lossy at quality. */
struct WebpPlan
{
    bool lossless = true;
    int quality = 0;
};

/** What one frame took encoded each way, to choose how the picture is written. */
struct WebpTrial
{
    std::size_t losslessBytes = 0;
    /** Lossy at the quality chosen (ChooseWebp); 0 when that failed. */
    std::size_t lossyBytes = 0;
};

/** One lossy encode of the frame: its bytes (0 when it failed) and PSNR against the frame. */
struct LossyTrial
{
    std::size_t bytes = 0;
    double psnr = 0;
};

/**
 * Whether a WebP is better lossless, by quality per byte: lossless is kept only where it is not
 * much larger than the lossy file that looks the same (or as near as lossy gets: text and line
 * art, whose edges lossy blurs at every quality, are smaller lossless anyway). Lossless also
 * when the lossy encode failed.
 */
bool PreferLossless(const WebpTrial &trial);

/**
 * Lossless or lossy, given the frame's lossless bytes and lossyAt(quality). The lossy quality is
 * the lowest (50–100, in steps of 5, finer above 90) whose file looks like the original
 * (kLooksLosslessDb); where not even 100 does (grain, fine lines), the lowest within half a dB
 * of 100's: more quality there buys bytes, not looks. Then PreferLossless. Encodes few
 * qualities: the PSNR and the bytes grow with the quality, so it halves the range each time,
 * and stops once a quality that falls short is already large enough for lossless to win.
 */
WebpPlan ChooseWebp(std::size_t losslessBytes, const std::function<LossyTrial(int)> &lossyAt);

} // namespace mimora
