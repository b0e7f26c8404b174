#pragma once

namespace mimora {

struct Controls;
class EventRules;

/**
 * Points the caption controls at the selected caption: 编辑框1, the two box sliders with
 * their edit boxes, the font-size slider, 粗体 and the colour picker show its values. The
 * writes change no caption: slider, check and colour writes raise nothing, and the edit
 * boxes' content-changed handlers write back the values they were given.
 */
void ShowSelectedCaption(const Controls &c, EventRules &rules);

/** Keeps the controls on the selected caption whenever the selection changes. */
void FollowCaptionSelection(const Controls &c, EventRules &rules);

} // namespace mimora
