#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace mimora {

/** Which side of the picture a caption band lies on. */
enum class BandEdge : std::uint8_t
{
    None,
    Top,
    Bottom
};

/**
 * The white band grown onto the canvas above or below the picture to carry a caption. The
 * canvas is the picture and the band: its height is the picture's plus the band's.
 */
struct PictureBand
{
    BandEdge edge = BandEdge::None;
    int height = 0; ///< 0 while its caption says nothing

    bool operator==(const PictureBand &) const = default;
};

/** How far the picture lies below the canvas's top edge: a top band's height, else 0. */
int PictureOffset(const PictureBand &band);

/** Where the picture lies in a canvas of this size (the canvas's own coordinates). */
QRect PictureArea(QSize canvas, const PictureBand &band);
/** Where the band lies in a canvas of this size; empty without one. */
QRect BandArea(QSize canvas, const PictureBand &band);

/** The room between the band's edges and its caption: 3 % of the picture's width, at least 4. */
int BandMargin(int pictureWidth);
/** The width a band caption wraps at on a picture this wide: the width less a margin each side. */
int BandWrapWidth(int pictureWidth);

/** A band and the box its caption takes in it. */
struct BandLayout
{
    PictureBand band;
    QRect captionBox; ///< in the scene; the text's height, a margin in from the band's edges
};

/**
 * The band on edge for a picture of pictureSize on a canvas whose top-left corner lies at
 * corner (scene coordinates), for a caption textHeight high when wrapped at BandWrapWidth: the
 * text and a margin above and below it, no band at all for no text (height 0). The band never
 * takes the canvas past kMaxExtent.
 */
BandLayout LayOutBand(BandEdge edge, QPoint corner, QSize pictureSize, int textHeight);

} // namespace mimora
