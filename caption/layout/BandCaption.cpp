/*
 * Moves a caption into a band at a picture edge, gives it the band's plain look, and measures how
 * tall its wrapped text will be. WithBandCaption reuses a caption already in a band before turning
 * to the selection, so an existing band caption is moved rather than a second one made.
 */
#include "caption/layout/BandCaption.h"

#include "caption/layout/CaptionLayout.h"

#include <QFont>

#include <cmath>

namespace mimora {

namespace {
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kBold = 700;
} // namespace

int BandCaptionIndex(const QList<CaptionValue> &captions)
{
    for (int i = 0; i < captions.size(); ++i) {
        if (captions.at(i).band != BandEdge::None)
            return i;
    }
    return -1;
}

BandChoice WithBandCaption(QList<CaptionValue> captions, int selected, BandEdge edge)
{
    int index = BandCaptionIndex(captions);
    // The selection matters only when no caption is in a band; edge None with no band caption
    // changes nothing.
    if (index < 0) {
        if (edge == BandEdge::None || selected < 0 || selected >= captions.size())
            return {std::move(captions), -1};
        index = selected;
    }
    CaptionValue &caption = captions[index];
    caption = BandLook(caption);
    caption.band = edge;
    caption.classicRole = ClassicRole::None;
    return {std::move(captions), index};
}

CaptionValue BandLook(CaptionValue caption)
{
    caption.colour = kBlack;
    caption.font.weight = kBold;
    caption.effects = CaptionEffects{};
    caption.allCaps = false;
    caption.autoSize = false;
    return caption;
}

int BandTextHeight(const CaptionValue &caption, int wrapWidth, QPaintDevice *device)
{
    const QString text = ShownText(caption);
    if (text.isEmpty())
        return 0;
    const CaptionLayout layout(text, ScreenFont(caption.font), wrapWidth, device);
    return int(std::ceil(layout.extent().height()));
}

} // namespace mimora
