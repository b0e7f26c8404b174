#pragma once

#include <cstdint>
#include <optional>

namespace mimora {

/** The caption's optional effects. With both off the caption is drawn plain. */
struct CaptionEffects
{
    bool outline = false;
    bool shadow = false;
    /** Picked by the user; until then the outline contrasts with the text colour. */
    std::optional<std::uint32_t> outlineColour;

    bool any() const { return outline || shadow; }
    bool operator==(const CaptionEffects &) const = default;
};

/**
 * How far the outline reaches beyond each glyph's edge, in pixels, for a font of pixelSize:
 * a twelfth of it, rounded, at least 1. The stroke is twice this wide, half under the fill.
 */
int OutlineWidth(int pixelSize);

/** How far the shadow lies right and down of the text: a sixteenth, rounded, at least 1. */
int ShadowOffset(int pixelSize);

/** The shadow's blur radius in pixels: half its offset, rounded up. */
int ShadowBlurRadius(int pixelSize);

/** The shadow's opacity over what lies beneath: half-transparent black. */
inline constexpr int kShadowAlpha = 128;

/** Relative luminance (0 … 1) of a COLORREF 0x00BBGGRR, its channels taken as sRGB. */
double RelativeLuminance(std::uint32_t colorref);

/**
 * Black or white, whichever contrasts more with textColour by luminance: white around dark
 * text, black around light text.
 */
std::uint32_t ContrastingOutline(std::uint32_t textColour);

/** The outline colour in force: the one the user picked, else the contrasting one. */
std::uint32_t OutlineColour(const CaptionEffects &effects, std::uint32_t textColour);

} // namespace mimora
