#include "export/animation/WebpChoice.h"

namespace mimora {

namespace {

// At and above this the lossy file is as good as the original to the eye.
constexpr double kLooksLossless = 42.0;
constexpr double kHardlyLarger = 1.25;
constexpr double kWorthForSharpness = 3.0;

} // namespace

bool PreferLossless(const WebpTrial &trial)
{
    if (trial.lossyBytes == 0)
        return true;
    if (trial.losslessBytes == 0)
        return false;
    const double ratio = double(trial.losslessBytes) / double(trial.lossyBytes);
    return ratio <= (trial.lossyPsnr >= kLooksLossless ? kHardlyLarger : kWorthForSharpness);
}

} // namespace mimora
