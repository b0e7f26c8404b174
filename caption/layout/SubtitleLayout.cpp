/*
 * Builds one subtitle caption from the picture's size alone. It uses a fixed face, white bold text
 * and a black outline with no shadow, and sizes itself to fit its box. It stays shown from the
 * given frame to the end.
 */
#include "caption/layout/SubtitleLayout.h"

#include "caption/layout/CaptionPlacement.h"

#include <algorithm>

namespace mimora {

namespace {

constexpr char16_t kSubtitleFace[] = u"微软雅黑";
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kBold = 700;

} // namespace

CaptionValue SubtitleCaption(const QRect &picture, int firstFrame)
{
    const int margin = ClassicMargin(picture);
    // One line about an eighth of the picture high: large enough to read on a phone.
    const int height = std::max(16, picture.height() / 8);
    CaptionValue caption;
    caption.text = QString::fromUtf16(kSubtitleText);
    // For an 800×600 picture at the origin, the margin is 16 and the height 75, so the box is 768
    // wide with its top at 509.
    caption.box = {picture.left() + margin, picture.top() + picture.height() - margin - height,
                   std::max(0, picture.width() - 2 * margin), height};
    caption.font = LogFontWithFaceName(LogFont{}, QString::fromUtf16(kSubtitleFace));
    caption.font.height = -height;
    caption.font.weight = kBold;
    caption.colour = kWhite;
    // Setting the outline colour fixes it at black instead of letting it contrast with the text
    // colour.
    caption.effects = CaptionEffects{true, false, kBlack};
    caption.autoSize = true;
    // A negative first frame starts the subtitle at frame 0.
    caption.shownFrames = {std::max(0, firstFrame), ShownFrames::kToTheEnd};
    return caption;
}

} // namespace mimora
