#pragma once

#include "canvas/band/PictureBand.h"
#include "caption/ShownFrames.h"
#include "caption/font/LogFont.h"
#include "caption/look/CaptionEffects.h"

#include <QRect>
#include <QString>

#include <cstdint>

namespace mimora {

/** The part a caption plays in the classic layout, which lays out the same two again. */
enum class ClassicRole : std::uint8_t
{
    None,
    Top,
    Bottom
};

/** Everything one caption is: what it says, how it looks, where it lies in the scene. */
struct CaptionValue
{
    QString text;
    LogFont font;
    std::uint32_t colour = 0; ///< 0x00BBGGRR
    CaptionEffects effects;
    bool allCaps = false;  ///< shown in capitals; the text itself keeps its case
    bool autoSize = false; ///< the font shrinks until the whole text fits the box
    QRect box;             ///< place and size in the scene, which is the model's coordinates
    ClassicRole classicRole = ClassicRole::None;
    BandEdge band = BandEdge::None; ///< the caption of the white band on this side of the picture
    ShownFrames shownFrames;        ///< on an animation, the frames it shows on

    bool operator==(const CaptionValue &) const = default;
};

/** The text as the caption shows it. */
inline QString ShownText(const CaptionValue &value)
{
    return value.allCaps ? value.text.toUpper() : value.text;
}

} // namespace mimora
