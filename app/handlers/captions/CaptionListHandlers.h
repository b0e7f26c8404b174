#pragma once

namespace mimora {

struct Controls;

/**
 * Ctrl+T and "添加文字": a caption like the selected one (looks and box size) in the middle
 * of the part of the picture in view, selected, its text in 编辑框1 with the focus there and
 * the text selected, so typing replaces it.
 */
void AddCaption(const Controls &c);

/** Ctrl+Delete: removes the selected caption, unless it is the only one. */
void DeleteSelectedCaption(const Controls &c);

/**
 * Ctrl+Shift+T and "经典上下文字": the selected caption goes to the top of the picture and
 * the caption after it (a new one if there is none) to the bottom, both in the classic look.
 * Done again, it lays out the same two captions again.
 */
void ApplyClassicLayout(const Controls &c);

} // namespace mimora
