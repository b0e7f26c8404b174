#include "app/handlers/captions/BandCaptionHandlers.h"

#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/Controls.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionList.h"
#include "caption/layout/BandCaption.h"
#include "history/FieldHistory.h"

#include <QMenu>

namespace mimora {

namespace {

// The band, the canvas and the captions it moves change as one: the history sees them at once.
class OneChange
{
public:
    explicit OneChange(FieldHistory *history) : m_history(history)
    {
        if (m_history)
            m_history->deferNotes();
    }
    ~OneChange()
    {
        if (m_history)
            m_history->resumeNotes();
    }
    OneChange(const OneChange &) = delete;
    OneChange &operator=(const OneChange &) = delete;

private:
    FieldHistory *m_history;
};

QSize PictureSizeNow(const Controls &c)
{
    return PictureArea(c.canvas->size(), c.canvas->band()).size();
}

// Whatever changed a caption, the band follows; not while a step is put back, which brings
// its own band.
void FollowCaptions(const Controls &c)
{
    if (c.history && c.history->isApplying())
        return;
    FitBandToPicture(c, PictureSizeNow(c));
}

} // namespace

void FitBandToPicture(const Controls &c, QSize pictureSize)
{
    CaptionList &captions = *c.captions;
    const PictureBand before = c.canvas->band();
    const int index = BandCaptionIndex(captions.values());
    if (index < 0 && before == PictureBand{} && c.canvas->height() == pictureSize.height())
        return; // the common case: no band, nothing to lay out
    const OneChange together(c.history);
    const BandEdge edge = index < 0 ? BandEdge::None : captions.at(index).band;
    CaptionValue caption;
    int textHeight = 0;
    if (index >= 0) {
        // As the person made it since: its look is only where it starts.
        caption = captions.at(index);
        textHeight = BandTextHeight(caption, BandWrapWidth(pictureSize.width()), c.canvas);
    }
    const BandLayout layout =
        LayOutBand(edge, c.canvas->geometry().topLeft(), pictureSize, textHeight);
    // The canvas first, so that the captions' own change signals find the band laid out.
    c.canvas->setBand(layout.band);
    if (c.canvas->height() != pictureSize.height() + layout.band.height)
        c.canvas->setHeight(pictureSize.height() + layout.band.height);
    if (index >= 0) {
        caption.box = layout.captionBox;
        captions.set(index, caption);
    }
    // The captions over the picture stay over the same part of it.
    const int shift = PictureOffset(layout.band) - PictureOffset(before);
    for (int i = 0; shift != 0 && i < captions.count(); ++i) {
        if (i == index)
            continue;
        CaptionValue moved = captions.at(i);
        moved.box.translate(0, shift);
        captions.set(i, moved);
    }
    RefreshDimensionReadout(c);
}

void ApplyBandCaption(const Controls &c, BandEdge edge)
{
    CaptionList &captions = *c.captions;
    const int selected = captions.selected();
    const BandChoice choice = WithBandCaption(captions.values(), selected, edge);
    if (choice.index < 0)
        return;
    const QSize picture = PictureSizeNow(c);
    // Only that caption changes; the band's signals move the others with the picture.
    captions.set(choice.index, choice.captions.at(choice.index));
    captions.select(choice.index);
    FitBandToPicture(c, picture);
    // The controls show the band caption's new looks.
    captions.announceSelection();
}

void WireBandCaption(const Controls &c)
{
    const auto follow = [c] { FollowCaptions(c); };
    QObject::connect(c.captions, &CaptionList::changed, c.canvas, follow);
    QObject::connect(c.captions, &CaptionList::removed, c.canvas, follow);
}

void AddBandCaptionEntries(QMenu *menu, const Controls &c)
{
    menu->addAction(QStringLiteral("上方白边文字"), menu,
                    [c] { ApplyBandCaption(c, BandEdge::Top); });
    menu->addAction(QStringLiteral("下方白边文字"), menu,
                    [c] { ApplyBandCaption(c, BandEdge::Bottom); });
}

} // namespace mimora
