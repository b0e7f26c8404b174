#pragma once

#include <QPoint>
#include <QRect>

namespace mimora {

/**
 * The arithmetic of the picture field seen through a scrolling view. Model points are the
 * window's client coordinates as the layout gives them (the canvas at home is 5, 16); the
 * field is the rectangle the view shows, in the same coordinates when not scrolled. A scroll
 * offset is added to a field point to get the model point under it.
 */

/** What can be scrolled to: the canvas with a margin around it like its home's, and the field. */
QRect FieldContent(const QRect &canvas, const QRect &field);

/** The scroll offset kept within what content lets the field show. */
QPoint ClampScroll(QPoint scroll, const QRect &canvas, const QRect &field);

/** Pixels one wheel notch (120 eighths of a degree) scrolls along a field side of this extent. */
int WheelStep(int fieldExtent);

/**
 * The scroll offset after the canvas changed from before to after, such that the canvas point
 * that lay under anchor (a point of the field, relative to its top-left corner) lies there
 * again where the limits allow.
 */
QPoint AnchoredScroll(QPoint scroll, QPoint anchor, const QRect &before, const QRect &after,
                      const QRect &field);

/** The thumbs of the thin scroll indicators, relative to the field; null where all shows. */
struct ScrollThumbs
{
    QRect horizontal;
    QRect vertical;
};
ScrollThumbs ScrollIndicatorThumbs(QPoint scroll, const QRect &canvas, const QRect &field);

} // namespace mimora
