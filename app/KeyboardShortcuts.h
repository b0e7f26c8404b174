#pragma once

namespace mimora {

struct Controls;
class EventRules;

/**
 * The window's own keyboard shortcuts: Ctrl+S saves and Ctrl+Shift+C copies,
 * each exactly as its button does. Ctrl+C and the other edit keys stay the edit
 * boxes' own; like every user action they obey the event rules.
 */
void WireKeyboardShortcuts(const Controls &c, EventRules &rules);

} // namespace mimora
