#pragma once

#include "history/FieldState.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>

namespace mimora {

/**
 * The picture field's undo history: every change to what the field shows becomes one step on
 * a QUndoStack, holding the states before and after it as values.
 *
 * The field reports that something changed (noteChange); the changes of one event form one
 * step, closed once control returns to the event loop, so no path of the program can change
 * the picture without a step. A gesture (a drag, typing in a box) holds its step open across
 * events until released, while it changes nothing but the aspects it may change; anything else
 * closes the gesture's step where it stood and starts its own. Steps are named after what
 * changed. Pictures are held as the bytes they were decoded from, one buffer for equal bytes;
 * at most kStepLimit steps and kPictureBudget bytes (or the budget given) of pictures are kept, the
 * oldest dropped.
 */
class FieldHistory : public QObject
{
    Q_OBJECT
public:
    using Capture = std::function<FieldState()>;
    using Apply = std::function<void(const FieldState &)>;

    static constexpr int kStepLimit = 200;
    // Below 256 MiB by the room the picture on show takes decoded (a 12 MP photo: 46 MiB), so
    // that the program stays within 300 MiB above idle however large the photos dropped.
    static constexpr qint64 kPictureBudget = qint64(224) << 20;

    /** capture reads the field as it is; apply makes it show a state. */
    FieldHistory(Capture capture, Apply apply, QObject *parent = nullptr,
                 qint64 pictureBudget = kPictureBudget);

    /** Takes the field as it is now as the start of the history, which is emptied. */
    void reset();

    /** The field as it is now. */
    FieldState current() const { return m_capture(); }

    /**
     * Puts earlier below every step as the oldest one, named name: undone, it brings earlier
     * back, and then undone runs. Steps already made, and undone, stay as they are.
     */
    void offerEarlier(FieldState earlier, const QString &name, std::function<void()> undone = {});

    /** The field changed, or may have; a no-op while a state is being applied. */
    void noteChange();
    /**
     * From now until owner releases it, changes that touch only allowed (ChangeAspect bits) in
     * at most one caption make one step. A later hold takes over.
     */
    void hold(const void *owner, unsigned allowed);
    /** Ends owner's hold and its step; nothing when another holds. */
    void release(const void *owner);
    /** Ends the step under way, if any, at the field's state now. */
    void closeStep();
    /**
     * The step the changes of this event make is called name, not after what changed: for
     * actions with a name of their own ("倒放", "台词字幕"). Forgotten when they change nothing.
     */
    void nameStep(const QString &name);

    void undo();
    void redo();
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }
    int count() const { return m_stack.count(); }

    /**
     * Changes noted from deferNotes until the matching resumeNotes count as one, the field read
     * once at the end: for a change made of several (a band and the captions it moves), whose
     * halves would look like other changes. Calls nest.
     */
    void deferNotes() { ++m_deferred; }
    void resumeNotes();

    /** A step's state is being put back: what the field does meanwhile is that state's. */
    bool isApplying() const { return m_applying; }

    /** The bytes of the distinct pictures the steps hold. */
    qint64 pictureBytes() const;

signals:
    /** The steps or the position in them changed: menus and actions follow. */
    void changed();

private:
    friend class FieldStep;

    void push(FieldState before, const FieldState &after);
    void applyState(const FieldState &state);
    ImageData heldPicture(const ImageData &picture) const;
    void keepWithinBudget();
    FieldState oldestState() const;
    void queueClose();

    Capture m_capture;
    Apply m_apply;
    qint64 m_pictureBudget;
    QUndoStack m_stack;
    FieldState m_committed;           // where the next step starts
    std::optional<FieldState> m_open; // the state before the step under way
    bool m_openHeld = false;          // that step belongs to the gesture held
    std::optional<unsigned> m_held;
    const void *m_holder = nullptr;
    bool m_applying = false;
    bool m_rebuilding = false;
    bool m_closeQueued = false;
    int m_deferred = 0;
    bool m_notedMeanwhile = false;
    QString m_stepName; // given by nameStep, for the step under way
};

} // namespace mimora
