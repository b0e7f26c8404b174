#pragma once

#include "caption/CaptionValue.h"

#include <QRect>

namespace mimora {

/** What a new caption says until the user types. */
inline constexpr char16_t kNewCaptionText[] = u"输入文字";
/** What the classic layout's bottom caption says when it is new. */
inline constexpr char16_t kBottomCaptionText[] = u"底部文字";

/**
 * A new caption: like's font, colour, effects, capitals, auto size and box size, centred on
 * centre (rounded towards the top left), saying text.
 */
CaptionValue NewCaption(const CaptionValue &like, QPoint centre, const QString &text);

/** The face of the classic layout, from fonts-bebas-neue; CJK text falls back to a sans. */
inline constexpr char kClassicFace[] = "Bebas Neue";

/**
 * A caption in the classic look: white fill, black outline, capitals, the classic face in
 * bold at the box's height, shrinking to fit. The text stays.
 */
CaptionValue ClassicLook(CaptionValue caption, const QRect &box);

/** The classic layout's margin around its captions: 2 % of the picture's width, at least 2. */
int ClassicMargin(const QRect &picture);

/**
 * The classic layout's top and bottom boxes in picture: as wide as the picture less a
 * margin at each side, a fifth of its height high (at least 16 pixels), a margin in from its
 * top and bottom edges.
 */
QRect ClassicTopBox(const QRect &picture);
QRect ClassicBottomBox(const QRect &picture);

} // namespace mimora
