#include "app/handlers/CaptionListHandlers.h"

#include "app/widgets/Controls.h"
#include "app/widgets/EditBoxes.h"
#include "canvas/CanvasView.h"
#include "canvas/FieldView.h"
#include "caption/CaptionList.h"
#include "caption/CaptionPlacement.h"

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
    const QRect picture = c.canvas->geometry();
    const int top = captions.selected();
    captions.set(top, ClassicLook(captions.at(top), ClassicTopBox(picture)));
    if (top + 1 < captions.count()) {
        captions.set(top + 1, ClassicLook(captions.at(top + 1), ClassicBottomBox(picture)));
    } else {
        CaptionValue bottom = captions.at(top);
        bottom.text = QString::fromUtf16(kBottomCaptionText);
        captions.add(ClassicLook(bottom, ClassicBottomBox(picture)));
    }
    // The top caption is the one the user was editing; the controls stay on it and show its
    // new looks.
    captions.select(top);
    captions.announceSelection();
}

} // namespace mimora
