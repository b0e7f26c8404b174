#pragma once

namespace mimora {

struct Controls;
class EventRules;

/**
 * Shows own template index like a built-in one: at the size it was added at, the captions kept.
 * Read and decoded off the UI thread; a later choice wins. A picture that can no longer be read
 * changes nothing and is reported on standard error.
 */
void ApplyOwnTemplate(const Controls &c, int index);

/**
 * "添加为模板": asks for a name (the picture's file name or the date and time to start with) and
 * keeps the canvas's picture, as it was at the click, as a template at the canvas's size.
 */
void AddAsTemplate(const Controls &c);

/** Whether "添加为模板" has something to keep and room for it. */
bool CanAddAsTemplate(const Controls &c);

/**
 * The list's side of own templates: new ones appear after the built-in entries; a right click
 * on one offers "重命名模板" and "删除模板"; resting the pointer on any entry shows its picture.
 */
void WireOwnTemplates(const Controls &c, EventRules &rules);

} // namespace mimora
