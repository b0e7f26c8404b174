/*
 * Connects the field's undo history to the window. FieldStateAccess supplies capture and apply,
 * and change signals from the canvas, the captions, the template list and the size boxes each call
 * noteChange. Pairs of hold and release, keyed by widget, fold typing and slider drags into one
 * step each. The undo and redo shortcuts are skipped while an edit box has the focus.
 */
#include "app/handlers/HistoryWiring.h"

#include "app/EventRules.h"
#include "app/handlers/FieldStateAccess.h"
#include "app/handlers/KeyboardShortcuts.h"
#include "app/widgets/Controls.h"
#include "app/widgets/EditBoxes.h"
#include "app/widgets/TrackBar.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionList.h"
#include "history/FieldHistory.h"
#include "history/StepName.h"

#include <QEvent>
#include <QShortcut>

namespace mimora {

namespace {

// Typing in a box is one step from the moment it takes the focus until it loses it.
class TypingSession : public QObject
{
public:
    // Parented to the box, so it is destroyed along with it.
    TypingSession(QWidget *box, FieldHistory &history)
        : QObject(box), m_box(box), m_history(history)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Focus in opens a hold keyed by the box and focus out releases that same key, so
        // everything typed in between becomes one step.
        if (event->type() == QEvent::FocusIn)
            m_history.hold(m_box, unsigned(ChangeAspect::Text));
        else if (event->type() == QEvent::FocusOut)
            m_history.release(m_box);
        // The event always passes on, since the filter only watches.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_box;
    FieldHistory &m_history;
};

// A whole drag of the slider's thumb is one step.
void HoldWhileDragged(TrackBar *slider, ChangeAspect aspect, FieldHistory &history,
                      EventRules &rules)
{
    // Press and release bracket the drag, so every value change in between folds into one step
    // under the given aspect.
    rules.bind(slider, &QAbstractSlider::sliderPressed,
               [slider, aspect, &history] { history.hold(slider, unsigned(aspect)); });
    rules.bind(slider, &QAbstractSlider::sliderReleased,
               [slider, &history] { history.release(slider); });
}

void FollowChanges(const Controls &c, FieldHistory &history)
{
    // history is the context object of each connection, so these connections end when it is
    // destroyed.
    const auto note = [&history] { history.noteChange(); };
    QObject::connect(c.canvas, &CanvasView::changed, &history, note);
    QObject::connect(c.captions, &CaptionList::added, &history, note);
    QObject::connect(c.captions, &CaptionList::removed, &history, note);
    QObject::connect(c.captions, &CaptionList::changed, &history, note);
    QObject::connect(c.captions, &CaptionList::selectionChanged, &history, note);
    QObject::connect(c.templateList, &ListBox::itemChosen, &history, note);
    // A number typed into a size box moves only its slider; an undo later puts that back too.
    QObject::connect(c.widthEdit, &LineEditBox::contentChanged, &history, note);
    QObject::connect(c.heightEdit, &LineEditBox::contentChanged, &history, note);
}

void WireHistoryKeys(const Controls &c, EventRules &rules)
{
    // The focus check runs when the shortcut fires, so an edit box that has the focus keeps its
    // own Ctrl+Z.
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::Key_Z)),
               &QShortcut::activated, [c] {
                   if (!EditBoxHasFocus())
                       UndoFieldStep(c);
               });
    // Each redo key sequence gets its own shortcut with the same focus guard.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        rules.bind(AddWindowShortcut(c.window, keys), &QShortcut::activated, [c] {
            if (!EditBoxHasFocus())
                RedoFieldStep(c);
        });
    }
}

} // namespace

void WireFieldHistory(Controls &c, EventRules &rules)
{
    // Both objects are parented to the window, which deletes them.
    auto *access = new FieldStateAccess(c, rules, c.window);
    auto *history =
        new FieldHistory([access] { return access->capture(); },
                         [access](const FieldState &state) { access->apply(state); }, c.window);
    FollowChanges(c, *history);
    new TypingSession(c.captionEdit, *history);
    HoldWhileDragged(c.widthSlider, ChangeAspect::BoxSize, *history, rules);
    HoldWhileDragged(c.heightSlider, ChangeAspect::BoxSize, *history, rules);
    HoldWhileDragged(c.fontSizeSlider, ChangeAspect::FontSize, *history, rules);
    // This must come before WireHistoryKeys, because its lambdas copy c, and an assignment made
    // after that would not reach them.
    c.history = history;
    WireHistoryKeys(c, rules);
}

void StartFieldHistory(const Controls &c)
{
    c.history->reset();
}

void UndoFieldStep(const Controls &c)
{
    c.history->undo();
}

void RedoFieldStep(const Controls &c)
{
    c.history->redo();
}

} // namespace mimora
