/*
 * Records the picture field's undo history as FieldStep commands on a QUndoStack, each holding the
 * FieldState before and after it by value. noteChange opens a step at m_committed and queues a
 * zero-delay close that reads the field at that point. A held gesture keeps its step open while
 * its changes fit the allowed aspects. Undo and redo go through applyState, whose m_applying flag
 * makes the field's notes in the meantime be ignored. offerEarlier and keepWithinBudget rebuild
 * the stack from copies with m_rebuilding set, so the redo and undo calls that push and setIndex
 * make apply nothing.
 */
#include "history/FieldHistory.h"

#include "history/StepName.h"

#include <QSet>
#include <QTimer>
#include <QUndoCommand>

#include <utility>

namespace mimora {

/** One step: the field before and after it. */
class FieldStep : public QUndoCommand
{
public:
    // undone runs after each undo. push gives none; only the step offerEarlier adds has one, and
    // rebuilds copy it along.
    FieldStep(FieldHistory &history, FieldState before, FieldState after, const QString &name,
              std::function<void()> undone = {})
        : QUndoCommand(name), m_history(history), m_before(std::move(before)),
          m_after(std::move(after)), m_undone(std::move(undone))
    {}

    const FieldState &before() const { return m_before; }
    const FieldState &after() const { return m_after; }
    const std::function<void()> &undone() const { return m_undone; }

    void undo() override
    {
        // While the stack is rebuilt, setIndex undoes the copies above the index; the field
        // already shows that state, so nothing is applied.
        if (m_history.m_rebuilding)
            return;
        m_history.applyState(m_before);
        if (m_undone)
            m_undone();
    }
    // The first redo comes with the push, when the field already shows the step.
    void redo() override
    {
        if (m_pushed && !m_history.m_rebuilding)
            m_history.applyState(m_after);
        m_pushed = true;
    }

private:
    FieldHistory &m_history;
    FieldState m_before;
    FieldState m_after;
    std::function<void()> m_undone;
    bool m_pushed = false;
};

namespace {

const FieldStep *StepAt(const QUndoStack &stack, int index)
{
    return static_cast<const FieldStep *>(stack.command(index));
}

// The distinct buffers among the pictures of steps first … count − 1.
qint64 DistinctPictureBytes(const QUndoStack &stack, int first)
{
    // Buffers are told apart by data pointer, so pictures shared through heldPicture count once,
    // while equal bytes in two separate buffers count twice.
    QSet<const char *> seen;
    qint64 bytes = 0;
    const auto add = [&](const ImageData &picture) {
        if (!picture.isEmpty() && !seen.contains(picture.constData())) {
            seen.insert(picture.constData());
            bytes += picture.size();
        }
    };
    for (int i = first; i < stack.count(); ++i) {
        add(StepAt(stack, i)->before().canvas.picture);
        add(StepAt(stack, i)->after().canvas.picture);
    }
    return bytes;
}

} // namespace

FieldHistory::FieldHistory(Capture capture, Apply apply, QObject *parent, qint64 pictureBudget)
    : QObject(parent), m_capture(std::move(capture)), m_apply(std::move(apply)),
      m_pictureBudget(pictureBudget)
{
    m_stack.setUndoLimit(kStepLimit);
    connect(&m_stack, &QUndoStack::indexChanged, this, &FieldHistory::changed);
}

void FieldHistory::reset()
{
    m_stack.clear();
    m_open.reset();
    m_openHeld = false;
    m_committed = m_capture();
    emit changed();
}

FieldState FieldHistory::oldestState() const
{
    if (m_stack.count() > 0)
        return StepAt(m_stack, 0)->before();
    return m_open ? *m_open : m_committed;
}

void FieldHistory::offerEarlier(FieldState earlier, const QString &name,
                                std::function<void()> undone)
{
    struct Kept
    {
        FieldState before, after;
        QString name;
        std::function<void()> undone;
    };
    QList<Kept> kept;
    for (int i = 0; i < m_stack.count(); ++i)
        kept.append({StepAt(m_stack, i)->before(), StepAt(m_stack, i)->after(), m_stack.text(i),
                     StepAt(m_stack, i)->undone()});
    // This counts the steps done so far, and the new bottom step raises it by one: 3 steps with 1
    // undone give index 2, restored as 3 of 4.
    const int index = m_stack.index();
    const FieldState oldest = oldestState();
    earlier.canvas.picture = heldPicture(earlier.canvas.picture);
    // The stack adds only on top, so the steps go onto it afresh above the new one.
    m_rebuilding = true;
    m_stack.clear();
    // The new step leads from earlier to the old oldest state, so undoing it below every other
    // step brings earlier back.
    m_stack.push(new FieldStep(*this, std::move(earlier), oldest, name, std::move(undone)));
    for (Kept &step : kept)
        m_stack.push(new FieldStep(*this, std::move(step.before), std::move(step.after), step.name,
                                   std::move(step.undone)));
    m_stack.setIndex(index + 1);
    m_rebuilding = false;
    keepWithinBudget();
    emit changed();
}

void FieldHistory::noteChange()
{
    if (m_applying)
        return;
    if (m_deferred > 0) {
        m_notedMeanwhile = true;
        return;
    }
    const FieldState now = m_capture();
    if (m_open && m_openHeld) {
        // The change since the step began fits the hold, as when a hold allows Place while one
        // caption is dragged. The step stays open and m_committed follows the field.
        if (DescribeChange(*m_open, now).onlyIn(*m_held)) {
            m_committed = now;
            return;
        }
        // Something else changed mid-gesture: the gesture's step ends where it stood.
        if (!SameContent(*m_open, m_committed))
            push(*m_open, m_committed);
        m_open.reset();
    }
    if (!m_open) {
        // A new step starts at the last committed state, which lags behind the field by the change
        // just noted.
        m_open = m_committed;
        m_openHeld = m_held && DescribeChange(m_committed, now).onlyIn(*m_held);
    }
    // A held step's last good state: where it ends if something else interrupts it.
    if (m_openHeld)
        m_committed = now;
    else
        queueClose();
}

void FieldHistory::resumeNotes()
{
    // Only the outermost resume reads the field, and only if a note came in the meantime; a resume
    // without a matching defer does nothing.
    if (m_deferred > 0 && --m_deferred == 0 && std::exchange(m_notedMeanwhile, false))
        noteChange();
}

void FieldHistory::hold(const void *owner, unsigned allowed)
{
    closeStep();
    m_held = allowed;
    m_holder = owner;
}

void FieldHistory::release(const void *owner)
{
    if (owner != m_holder)
        return;
    m_held.reset();
    m_holder = nullptr;
    closeStep();
}

void FieldHistory::nameStep(const QString &name)
{
    // Earlier changes close under their own name first. If this event changes nothing, the queued
    // close finds no open step and forgets the name.
    closeStep();
    m_stepName = name;
    queueClose();
}

void FieldHistory::closeStep()
{
    if (!m_open) {
        m_stepName.clear();
        return;
    }
    const FieldState before = std::move(*m_open);
    m_open.reset();
    m_openHeld = false;
    // The field is read at this point rather than taken from m_committed, so changes not yet noted
    // are part of the step.
    const FieldState after = m_capture();
    if (!SameContent(before, after))
        push(before, after);
    else
        m_committed = after;
    m_stepName.clear();
}

void FieldHistory::undo()
{
    closeStep();
    m_stack.undo();
}

void FieldHistory::redo()
{
    closeStep();
    m_stack.redo();
}

qint64 FieldHistory::pictureBytes() const
{
    return DistinctPictureBytes(m_stack, 0);
}

void FieldHistory::push(FieldState before, const FieldState &after)
{
    FieldState kept = after;
    // Both pictures take the buffer of any equal picture already on the stack, which keeps the
    // budget count low.
    before.canvas.picture = heldPicture(before.canvas.picture);
    kept.canvas.picture = heldPicture(kept.canvas.picture);
    const QString name = m_stepName.isEmpty() ? StepName(DescribeChange(before, kept))
                                              : std::exchange(m_stepName, QString());
    m_committed = kept;
    m_stack.push(new FieldStep(*this, std::move(before), std::move(kept), name));
    keepWithinBudget();
}

void FieldHistory::applyState(const FieldState &state)
{
    m_open.reset();
    m_openHeld = false;
    // What applying changes is not a step.
    m_applying = true;
    m_apply(state);
    m_applying = false;
    // The state asked for, not read back: a large picture may still be decoding.
    m_committed = state;
}

// Equal bytes from a second drop of the same file are held once.
ImageData FieldHistory::heldPicture(const ImageData &picture) const
{
    for (int i = m_stack.count() - 1; i >= 0; --i) {
        for (const FieldState *state :
             {&StepAt(m_stack, i)->after(), &StepAt(m_stack, i)->before()}) {
            if (SamePicture(state->canvas.picture, picture))
                return state->canvas.picture;
        }
    }
    return picture;
}

void FieldHistory::keepWithinBudget()
{
    int first = 0;
    // This drops the oldest steps one at a time until the rest fit: three steps with distinct 100
    // MiB pictures against a 224 MiB budget drop the first. If the newest step alone is too large,
    // every step goes.
    while (first < m_stack.count() && DistinctPictureBytes(m_stack, first) > m_pictureBudget)
        ++first;
    if (first == 0)
        return;
    // The stack drops only whole histories, so the steps kept go onto it afresh.
    QList<const FieldStep *> kept;
    QStringList names;
    for (int i = first; i < m_stack.count(); ++i) {
        kept.append(StepAt(m_stack, i));
        names.append(m_stack.text(i));
    }
    // The copies are made before clear, because clear deletes the commands that kept points to.
    QList<FieldStep *> copies;
    for (qsizetype i = 0; i < kept.size(); ++i)
        copies.append(
            new FieldStep(*this, kept[i]->before(), kept[i]->after(), names[i], kept[i]->undone()));
    // This counts the steps done among those kept; it is clamped to 0 when fewer steps were done
    // than were dropped.
    const int index = m_stack.index() - first;
    m_rebuilding = true;
    m_stack.clear();
    for (FieldStep *copy : copies)
        m_stack.push(copy);
    m_stack.setIndex(std::max(index, 0));
    m_rebuilding = false;
}

void FieldHistory::queueClose()
{
    if (m_closeQueued)
        return;
    m_closeQueued = true;
    // A zero delay runs once control returns to the event loop; with this object as context, the
    // call is dropped if the history is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_closeQueued = false;
        // A gesture held since holds its step on.
        if (!m_openHeld)
            closeStep();
    });
}

} // namespace mimora
