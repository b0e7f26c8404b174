/*
 * Gives the picture's field playback keys for animations and keeps the caption views on the frame
 * the canvas shows. An event filter on the field acts only while the canvas is animated. Each
 * frame change, and each newly added caption view, calls showFrame with the current frame and the
 * frame count.
 */
#include "app/handlers/animation/PlayWiring.h"

#include "app/handlers/animation/TimeEditHandlers.h"
#include "app/widgets/Controls.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionLabel.h"
#include "caption/CaptionStack.h"

#include <QKeyEvent>

namespace mimora {

namespace {

class PlayKeys : public QObject
{
public:
    // Parented to the field it filters, so it lives as long as the field; it keeps a copy of the
    // Controls.
    PlayKeys(const Controls &c) : QObject(c.field), m_c(c) { c.field->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !CanvasIsAnimated(m_c))
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad and Shift are masked out. Any other modifier returns false, so the field and the
        // window shortcuts still get the key.
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (modifiers != Qt::NoModifier)
            return false;
        CanvasView &canvas = *m_c.canvas;
        switch (key->key()) {
        case Qt::Key_Space:
            // Auto-repeat is consumed without toggling, so holding Space does not flip between
            // pause and play.
            if (!key->isAutoRepeat())
                canvas.setPaused(!canvas.isPaused());
            return true;
        case Qt::Key_Comma:
            canvas.stepFrames(-1);
            return true;
        case Qt::Key_Period:
            canvas.stepFrames(1);
            return true;
        case Qt::Key_BracketLeft:
            TimeSelectedCaptionHere(m_c, CaptionEnd::First);
            return true;
        case Qt::Key_BracketRight:
            TimeSelectedCaptionHere(m_c, CaptionEnd::Last);
            return true;
        default:
            // Keys not handled here pass on to the field.
            return false;
        }
    }

private:
    Controls m_c;
};

void CaptionsFollowFrames(const Controls &c)
{
    CanvasView *canvas = c.canvas;
    CaptionStack *views = c.captionViews;
    QObject::connect(canvas, &CanvasView::frameShown, views, [canvas, views](int index) {
        for (QWidget *view : views->widgets())
            static_cast<CaptionLabel *>(view)->showFrame(index, canvas->frameCount());
    });
    QObject::connect(views, &CaptionStack::viewAdded, canvas, [canvas](CaptionLabel *view) {
        view->showFrame(canvas->currentFrame(), canvas->frameCount());
    });
}

} // namespace

void WireAnimationPlay(const Controls &c)
{
    new PlayKeys(c);
    CaptionsFollowFrames(c);
}

} // namespace mimora
