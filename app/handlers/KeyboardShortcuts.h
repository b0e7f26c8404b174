#pragma once

class QKeySequence;
class QShortcut;
class QWidget;

namespace mimora {

struct AnimationExports;
struct Controls;
class EventRules;
class ExportQueue;

/**
 * The window's own keyboard shortcuts: Ctrl+S saves and Ctrl+Shift+C copies, each
 * exactly as its button does (an animation too); Ctrl+V pastes a picture and Ctrl+O opens one;
 * Ctrl+T adds a caption, Ctrl+Shift+T lays out the classic top and bottom captions and Ctrl+Delete
 * deletes the selected caption when the focus is not in an edit box. Inside an
 * edit box Ctrl+C, Ctrl+V and the other edit keys stay the box's own; like every user
 * action the shortcuts obey the event rules.
 */
void WireKeyboardShortcuts(const Controls &c, EventRules &rules, ExportQueue &exports,
                           AnimationExports &animations);

/**
 * A shortcut for the whole window, whichever control has the focus; an edit box claims its own
 * keys (Ctrl+C, Ctrl+V, ...) before a shortcut sees them. Bind its activated() through the
 * event rules.
 */
QShortcut *AddWindowShortcut(QWidget *window, const QKeySequence &keys);

} // namespace mimora
