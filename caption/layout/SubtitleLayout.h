#pragma once

#include "caption/CaptionValue.h"

#include <QRect>

namespace mimora {

/** What a new subtitle says until the line is typed over it. */
inline constexpr char16_t kSubtitleText[] = u"台词";

/**
 * A line of dialogue over an animation: white text with a thin black outline in a CJK sans,
 * shrinking to fit, in a box along the bottom of picture (a margin in from its sides and
 * bottom), shown from firstFrame to the last frame.
 */
CaptionValue SubtitleCaption(const QRect &picture, int firstFrame);

} // namespace mimora
