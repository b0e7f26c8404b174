#pragma once

#include <QSize>

namespace mimora {

inline constexpr double kZoomInFactor = 1.1;
inline constexpr double kZoomOutFactor = 0.9;
inline constexpr int kCanvasHomeLeft = 5;
inline constexpr int kCanvasHomeTop = 16;
/** The picture field a fitted canvas fills: the canvas's laid-out box, from its home. */
inline constexpr int kCanvasFieldWidth = 379;
inline constexpr int kCanvasFieldHeight = 384;

/**
 * One side after a zoom step: the product in double precision truncated toward
 * zero. The caller's control clamps the result.
 */
long long ZoomedSide(int side, double factor);

/**
 * The largest size inside field with picture's aspect ratio, each side at least 1: one side
 * fills the field, the other is rounded to the nearest pixel (which never passes the field).
 * An empty picture or field gives an empty size.
 */
QSize FittedSize(QSize picture, QSize field);

} // namespace mimora
