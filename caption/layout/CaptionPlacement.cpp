/*
 * Places new captions and builds the classic caption look: white, bold, in capitals, sized to its
 * box, in a box inset from the picture's top or bottom edge. The margin is about 2 percent of the
 * picture width and the box height a fifth of the picture height, with floors of 2 and 16 pixels.
 */
#include "caption/layout/CaptionPlacement.h"

#include <algorithm>

namespace mimora {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kBold = 700;

int ClassicHeight(const QRect &picture)
{
    return std::max(16, picture.height() / 5);
}

} // namespace

CaptionValue NewCaption(const CaptionValue &like, QPoint centre, const QString &text)
{
    CaptionValue caption = like;
    caption.text = text;
    caption.classicRole = ClassicRole::None; // a caption of its own, whatever like was
    caption.band = BandEdge::None;
    const QSize size = like.box.size();
    // Integer halves place the box; width 4 with centre x 10 spans x 8 to 11.
    caption.box = QRect(centre - QPoint(size.width() / 2, size.height() / 2), size);
    return caption;
}

CaptionValue ClassicLook(CaptionValue caption, const QRect &box)
{
    caption.box = box;
    caption.font = LogFontWithFaceName(LogFont{}, QString::fromLatin1(kClassicFace));
    // A negative height asks for a character height, so the text is as tall as the box.
    caption.font.height = -box.height();
    caption.font.weight = kBold;
    caption.colour = kWhite;
    caption.effects = CaptionEffects{true, false, kBlack};
    caption.allCaps = true;
    caption.autoSize = true;
    caption.band = BandEdge::None; // over the picture now, not in a band
    return caption;
}

int ClassicMargin(const QRect &picture)
{
    // Rounds 2 percent of the width to the nearest pixel: a 640-wide picture gives (1280 + 50) /
    // 100 = 13.
    return std::max(2, (picture.width() * 2 + 50) / 100);
}

QRect ClassicTopBox(const QRect &picture)
{
    const int margin = ClassicMargin(picture);
    return {picture.left() + margin, picture.top() + margin,
            std::max(0, picture.width() - 2 * margin), ClassicHeight(picture)};
}

QRect ClassicBottomBox(const QRect &picture)
{
    const int margin = ClassicMargin(picture);
    const int height = ClassicHeight(picture);
    return {picture.left() + margin, picture.top() + picture.height() - margin - height,
            std::max(0, picture.width() - 2 * margin), height};
}

} // namespace mimora
