#pragma once

#include "caption/CaptionValue.h"

#include <QList>
#include <QRect>

namespace mimora {

/**
 * The captions after the classic layout on picture. The first time, the selected caption
 * becomes the top one and the caption after it (a new "底部文字" like it when there is none)
 * the bottom one. Once laid out, the same two are laid out again, their texts kept, whichever
 * caption is selected; only one that was deleted since is made anew (the selected caption
 * takes the top's place if it is not the bottom one). Captions are changed and appended,
 * never removed or reordered.
 */
QList<CaptionValue> WithClassicLayout(QList<CaptionValue> captions, int selected,
                                      const QRect &picture);

} // namespace mimora
