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

int LossyQuality(const std::function<double(int)> &psnrAt)
{
    const double target = std::min(kLooksLosslessDb, psnrAt(100) - kUnseenDb);
    // Indices into kQualities: lo falls short (or is below them), hi reaches the target.
    int lo = -1;
    int hi = int(std::size(kQualities)) - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (psnrAt(kQualities[mid]) >= target)
            hi = mid;
        else
            lo = mid;
    }
    return kQualities[hi];
}

} // namespace mimora
