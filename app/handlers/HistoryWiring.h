#pragma once

namespace mimora {

struct Controls;
class EventRules;

/**
 * The field's undo history, following every change of the canvas and the captions. A caption
 * drag, a slider drag and the typing in 编辑框1 since it took the focus each make one step.
 * Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, outside the edit boxes, which keep their own.
 * Sets c.history; the history starts empty, StartFieldHistory() marks where.
 */
void WireFieldHistory(Controls &c, EventRules &rules);

/** The field as it is now is where undoing stops. */
void StartFieldHistory(const Controls &c);

/** Ctrl+Z and "撤销": the field back to how it was before the last step. */
void UndoFieldStep(const Controls &c);
/** Ctrl+Y, Ctrl+Shift+Z and "重做": the step undone last done again. */
void RedoFieldStep(const Controls &c);

} // namespace mimora
