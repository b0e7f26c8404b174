#pragma once

#include "caption/CaptionValue.h"

#include <QPoint>

namespace mimora {

/**
 * The unit the caption controls count in (font size, box width and height), as canvas pixels.
 * A picture that opens larger than the field is shown fitted; one unit is then one pixel of the
 * field at that fit, so a caption looks on screen the size its controls say. It is fixed when
 * the picture opens, and exactly 1 for every picture that fits the field.
 */
class CaptionUnits
{
public:
    CaptionUnits() = default;
    /** Units for a picture that opened at viewScale (at most 1). */
    static CaptionUnits ForOpeningScale(double viewScale);
    /** Units of the given size, as pixelsPerUnit() gave them; anything not above 1 gives 1. */
    static CaptionUnits FromPixelsPerUnit(double pixels);

    double pixelsPerUnit() const { return m_pixels; }

    /** A count of units as canvas pixels, rounded; 64-bit so that the caller's clamp decides. */
    long long toPixels(long long units) const;
    /** Canvas pixels as units, rounded. */
    int toUnits(int pixels) const;
    /** The resolution at which points of a font size give canvas pixels of this unit. */
    int dpi(int screenDpi) const;

    bool operator==(const CaptionUnits &) const = default;

private:
    explicit CaptionUnits(double pixels) : m_pixels(pixels) {}

    double m_pixels = 1;
};

/**
 * The caption as big, and as far from origin (the canvas's corner), in to's units as it was in
 * from's: place, box and font scaled alike; the effects follow the font.
 */
CaptionValue CaptionInUnits(const CaptionValue &caption, const CaptionUnits &from,
                            const CaptionUnits &to, QPoint origin);

} // namespace mimora
