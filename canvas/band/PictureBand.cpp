/*
 * Splits a canvas into a picture row and an optional caption band above or below it.
 * PictureOffset, PictureArea and BandArea give each part's rectangle in the canvas's own
 * coordinates. LayOutBand sizes a band for a caption from a margin taken from the picture's width
 * and from the room the picture leaves under kMaxExtent.
 */
#include "canvas/band/PictureBand.h"

#include "canvas/Geometry.h"

#include <algorithm>

namespace mimora {

int PictureOffset(const PictureBand &band)
{
    return band.edge == BandEdge::Top ? band.height : 0;
}

QRect PictureArea(QSize canvas, const PictureBand &band)
{
    const int bandHeight = band.edge == BandEdge::None ? 0 : band.height;
    // With a 40-high band on a 300-high canvas the picture gets the other 260 rows; the max keeps
    // a band taller than the canvas from giving a negative height.
    return QRect(0, PictureOffset(band), canvas.width(), std::max(0, canvas.height() - bandHeight));
}

QRect BandArea(QSize canvas, const PictureBand &band)
{
    if (band.edge == BandEdge::None || band.height <= 0)
        return {};
    const int height = std::min(band.height, canvas.height());
    const int top = band.edge == BandEdge::Top ? 0 : canvas.height() - height;
    return QRect(0, top, canvas.width(), height);
}

int BandMargin(int pictureWidth)
{
    // Integer percent: a 200-wide picture gives 600 / 100 = 6, while any picture narrower than 167
    // gets the floor of 4.
    return std::max(4, pictureWidth * 3 / 100);
}

int BandWrapWidth(int pictureWidth)
{
    return std::max(1, pictureWidth - 2 * BandMargin(pictureWidth));
}

BandLayout LayOutBand(BandEdge edge, QPoint corner, QSize pictureSize, int textHeight)
{
    BandLayout layout;
    layout.band.edge = edge;
    if (edge == BandEdge::None)
        return layout;
    const int margin = BandMargin(pictureSize.width());
    // A picture already at kMaxExtent leaves no room, so its band gets height 0 even with text.
    const int room = std::max(0, kMaxExtent - pictureSize.height());
    layout.band.height = textHeight > 0 ? std::min(textHeight + 2 * margin, room) : 0;
    // A bottom band starts on the row just under the picture.
    const int bandTop = edge == BandEdge::Top ? corner.y() : corner.y() + pictureSize.height();
    layout.captionBox = QRect(corner.x() + margin, bandTop + margin,
                              BandWrapWidth(pictureSize.width()), std::max(0, textHeight));
    return layout;
}

} // namespace mimora
