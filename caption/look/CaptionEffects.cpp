#include "caption/look/CaptionEffects.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// pixelSize / divisor rounded half up, at least 1.
int Fraction(int pixelSize, int divisor)
{
    return std::max(1, (std::max(pixelSize, 0) + divisor / 2) / divisor);
}

double Linear(std::uint32_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

int OutlineWidth(int pixelSize)
{
    return Fraction(pixelSize, 12);
}

int ShadowOffset(int pixelSize)
{
    return Fraction(pixelSize, 16);
}

int ShadowBlurRadius(int pixelSize)
{
    // Softer would smear the letters' shapes at the small offsets captions use.
    return (ShadowOffset(pixelSize) + 1) / 2;
}

double RelativeLuminance(std::uint32_t colorref)
{
    return 0.2126 * Linear(colorref & 0xFF) + 0.7152 * Linear((colorref >> 8) & 0xFF) +
           0.0722 * Linear((colorref >> 16) & 0xFF);
}

std::uint32_t ContrastingOutline(std::uint32_t textColour)
{
    // Contrast ratios (L1 + 0.05) / (L2 + 0.05): black beats white exactly when
    // (L + 0.05)² > 1.05 × 0.05, that is above a luminance of about 0.179.
    const double l = RelativeLuminance(textColour);
    return (l + 0.05) * (l + 0.05) > 1.05 * 0.05 ? 0x000000 : 0xFFFFFF;
}

std::uint32_t OutlineColour(const CaptionEffects &effects, std::uint32_t textColour)
{
    return effects.outlineColour ? *effects.outlineColour & 0xFFFFFF
                                 : ContrastingOutline(textColour);
}

} // namespace mimora
