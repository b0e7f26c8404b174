#include "app/handlers/captions/CaptionListHandlers.h"

#include "app/widgets/Controls.h"
#include "app/widgets/EditBoxes.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionList.h"
#include "caption/layout/BandCaption.h"
#include "caption/layout/CaptionPlacement.h"
#include "caption/layout/ClassicLayout.h"

namespace mimora {

void AddCaption(const Controls &c)
{
    const QPoint centre = c.field->visiblePicture().center();
    CaptionList &captions = *c.captions;
    // Selecting it points the controls at it, 编辑框1 included.
    captions.add(NewCaption(captions.selectedValue(), centre, QString::fromUtf16(kNewCaptionText)));
    c.captionEdit->setFocus(Qt::ShortcutFocusReason);
    c.captionEdit->selectAll();
}

void DeleteSelectedCaption(const Controls &c)
{
    c.captions->remove(c.captions->selected());
}

void ApplyClassicLayout(const Controls &c)
{
    CaptionList &captions = *c.captions;
    const int selected = captions.selected();
    QList<CaptionValue> laid =
        WithClassicLayout(captions.values(), selected, c.canvas->pictureGeometry());
    // A caption leaving the band takes the band away first, so that the layout fits the
    // picture as it then lies.
    const int band = BandCaptionIndex(captions.values());
    if (band >= 0 && laid.at(band).band == BandEdge::None) {
        CaptionValue leaving = captions.at(band);
        leaving.band = BandEdge::None;
        captions.set(band, leaving);
        laid = WithClassicLayout(captions.values(), selected, c.canvas->pictureGeometry());
    }
    captions.assign(laid, selected);
    // The controls stay on the caption the user was on (the top one the first time) and show
    // its new looks.
    captions.announceSelection();
}

} // namespace mimora
