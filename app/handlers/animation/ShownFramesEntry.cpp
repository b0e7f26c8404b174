#include "app/handlers/animation/ShownFramesEntry.h"

#include "app/widgets/ShownFramesDialog.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionList.h"

#include <QMenu>
#include <QPointer>

namespace mimora {

namespace {

// The dialog opens from the frame on screen, up to the caption's own last frame when that
// comes later, else to the end.
ShownFrames FromFrameOnScreen(const ShownFrames &caption, int frame)
{
    const bool lastLater = caption.last != ShownFrames::kToTheEnd && caption.last >= frame;
    return {frame, lastLater ? caption.last : ShownFrames::kToTheEnd};
}

void ChooseShownFrames(CaptionList &captions, int index, const CanvasView &canvas, QWidget *parent)
{
    const int frameCount = canvas.frameCount();
    const ShownFrames start =
        FromFrameOnScreen(captions.at(index).shownFrames, canvas.currentFrame());
    // The captions may go while the dialog waits (the window closes).
    const QPointer<CaptionList> alive(&captions);
    const std::optional<ShownFrames> chosen = AskShownFrames(parent, start, frameCount);
    if (!chosen || !alive || index >= captions.count())
        return;
    CaptionValue changed = captions.at(index);
    changed.shownFrames = *chosen;
    captions.set(index, changed);
}

} // namespace

void AddShownFramesEntry(QMenu *menu, CaptionList &captions, const CanvasView &canvas)
{
    const int index = captions.selected();
    QWidget *parent = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    QAction *entry = menu->addAction(QStringLiteral("显示时段..."));
    entry->setEnabled(canvas.frameCount() > 1);
    QObject::connect(entry, &QAction::triggered, &captions, [&captions, index, &canvas, parent] {
        ChooseShownFrames(captions, index, canvas, parent);
    });
}

} // namespace mimora
