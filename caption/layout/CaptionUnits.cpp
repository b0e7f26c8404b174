/*
 * Converts caption control units to and from canvas pixels by one factor, pixels per unit, fixed
 * when a picture opens. The factor is at least 1, and 1 whenever the input is unusable.
 * CaptionInUnits rescales a whole caption between two such factors about a fixed origin.
 */
#include "caption/layout/CaptionUnits.h"

#include "canvas/Geometry.h"

#include <cmath>

namespace mimora {

// Only a shrunk view changes the unit: at viewScale 0.5 one unit is 2 pixels. A zero, negative or
// at-least-1 scale gives 1.
CaptionUnits CaptionUnits::ForOpeningScale(double viewScale)
{
    return viewScale > 0 && viewScale < 1 ? CaptionUnits(1 / viewScale) : CaptionUnits();
}

CaptionUnits CaptionUnits::FromPixelsPerUnit(double pixels)
{
    // NaN and infinities fail isfinite and fall back to 1.
    return pixels > 1 && std::isfinite(pixels) ? CaptionUnits(pixels) : CaptionUnits();
}

long long CaptionUnits::toPixels(long long units) const
{
    return std::llround(double(units) * m_pixels);
}

int CaptionUnits::toUnits(int pixels) const
{
    // Rounds half away from zero: at 2 pixels per unit, 25 pixels gives 12.5, which becomes 13
    // units.
    return int(std::lround(pixels / m_pixels));
}

int CaptionUnits::dpi(int screenDpi) const
{
    return int(std::lround(screenDpi * m_pixels));
}

CaptionValue CaptionInUnits(const CaptionValue &caption, const CaptionUnits &from,
                            const CaptionUnits &to, QPoint origin)
{
    if (from == to)
        return caption;
    // Going from 1 to 2 pixels per unit, a box whose left edge is 100 past origin moves to 200
    // past it.
    const double factor = to.pixelsPerUnit() / from.pixelsPerUnit();
    // A size never scales to nothing: 0 would mean the font's default.
    const auto scaled = [factor](long long v) {
        const long long r = std::llround(double(v) * factor);
        // Keeps the sign, so a negative font height stays negative: -1 at factor 0.4 stays -1
        // rather than 0.
        return r == 0 && v != 0 ? (v < 0 ? -1 : 1) : r;
    };
    CaptionValue value = caption;
    const QPoint offset = caption.box.topLeft() - origin;
    value.box = QRect(
        ClampPlace(origin.x() + scaled(offset.x())), ClampPlace(origin.y() + scaled(offset.y())),
        ClampExtent(scaled(caption.box.width())), ClampExtent(scaled(caption.box.height())));
    value.font.height = std::int32_t(scaled(caption.font.height));
    value.font.width = std::int32_t(scaled(caption.font.width));
    return value;
}

} // namespace mimora
