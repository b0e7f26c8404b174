#pragma once

#include "history/FieldState.h"

#include <QString>

namespace mimora {

/** What a change touched, aspect by aspect; a caption's aspects name the one that changed. */
enum class ChangeAspect : unsigned
{
    Picture = 1u << 0,
    CanvasSize = 1u << 1,
    CaptionAdded = 1u << 2,
    CaptionRemoved = 1u << 3,
    Text = 1u << 4,
    Place = 1u << 5,
    BoxSize = 1u << 6,
    Bold = 1u << 7,
    FontSize = 1u << 8,
    Font = 1u << 9, ///< the face or any other field of the font
    Colour = 1u << 10,
    Outline = 1u << 11,
    Shadow = 1u << 12,
    OutlineColour = 1u << 13,
    AllCaps = 1u << 14,
    AutoSize = 1u << 15,
    Band = 1u << 16,        ///< a caption went into the white band, out of it, or to its other side
    Timing = 1u << 17,      ///< the animation's order or delays
    ShownFrames = 1u << 18, ///< the frames a caption shows on
};

/** The aspects that changed from before to after, and in how many captions. */
struct FieldChange
{
    unsigned aspects = 0;
    int captionsChanged = 0; ///< entries present on both sides that differ

    bool has(ChangeAspect aspect) const { return aspects & unsigned(aspect); }
    /** Nothing but the given aspects changed, in at most one caption. */
    bool onlyIn(unsigned allowed) const
    {
        return (aspects & ~allowed) == 0 && captionsChanged <= 1;
    }
};

FieldChange DescribeChange(const FieldState &before, const FieldState &after);

/** The step's name in the menu, as a person would call what they did: "拖动文字", "粗体". */
QString StepName(const FieldChange &change);

} // namespace mimora
