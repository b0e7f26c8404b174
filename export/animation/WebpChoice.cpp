#include "export/animation/WebpChoice.h"

#include <algorithm>
#include <iterator>

namespace mimora {

namespace {

// Lossless is worth this much more than a lossy file that looks the same: past it the bytes buy
// nothing the eye sees. A clear sky's first frame is 1.44 × lossy (and its animation far more),
// flat drawings and text are smaller lossless; see bench/README.md.
constexpr double kWorthExactness = 1.25;
// Half a dB is below what one sees side by side.
constexpr double kUnseenDb = 0.5;
// Below 50 lossy WebP shows blocks that PSNR underrates; a step of 5 is a just-seen difference,
// and near the top, where photographs reach the target, each step costs more bytes.
constexpr int kQualities[] = {50, 55, 60, 65, 70, 75, 80, 85, 90, 93, 96, 100};

} // namespace

bool PreferLossless(const WebpTrial &trial)
{
    if (trial.lossyBytes == 0)
        return true;
    if (trial.losslessBytes == 0)
        return false;
    return double(trial.losslessBytes) <= kWorthExactness * double(trial.lossyBytes);
}

WebpPlan ChooseWebp(std::size_t losslessBytes, const std::function<LossyTrial(int)> &lossyAt)
{
    const LossyTrial best = lossyAt(100);
    const double target = std::min(kLooksLosslessDb, best.psnr - kUnseenDb);
    // Indices into kQualities: lo falls short (or is below them), hi reaches the target.
    int lo = -1;
    int hi = int(std::size(kQualities)) - 1;
    LossyTrial atHi = best;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const LossyTrial trial = lossyAt(kQualities[mid]);
        if (trial.psnr >= target) {
            hi = mid;
            atHi = trial;
            continue;
        }
        lo = mid;
        // The quality that reaches the target is higher and so no smaller.
        if (losslessBytes > 0 && PreferLossless({losslessBytes, trial.bytes}))
            return {true, kQualities[hi]};
    }
    return {PreferLossless({losslessBytes, atHi.bytes}), kQualities[hi]};
}

} // namespace mimora
