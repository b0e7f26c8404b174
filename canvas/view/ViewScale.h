#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

namespace mimora {

/**
 * The arithmetic of the field's view scale, which changes how big the canvas looks and
 * nothing else. The view lays the canvas out scaled about its own top-left corner, so the
 * field's margins around it keep their size on screen; everything else about scrolling
 * (FieldGeometry) then works on that scaled layout as it would on the canvas itself.
 */

inline constexpr double kMinViewScale = 1.0 / 256;
inline constexpr double kMaxViewScale = 32;
/** One notch of Ctrl+wheel zooms the view in by this factor, or out by its inverse. */
inline constexpr double kViewZoomStep = 1.25;

/** The canvas as the view lays it out: the same top-left corner, each side scaled. */
QRect ScaledCanvas(const QRect &canvas, double scale);

/** A model point as a point of the scaled layout, and back. */
QPointF ToScaled(QPointF model, const QRect &canvas, double scale);
QPointF FromScaled(QPointF scaled, const QRect &canvas, double scale);

/**
 * The room a canvas has in a field of this size, as the laid-out canvas has in the laid-out
 * field: the field less the title row above and the narrow frame on the other sides.
 */
QSize PictureRoom(QSize field);

/** The scale that shows all of a canvas of this size in room; 1 for an empty canvas or room. */
double FitScale(QSize canvas, QSize room);

/** The scale a new picture opens at: all of it in view, never enlarged. */
double OpeningScale(QSize canvas, QSize room);

/** The scale after one zoom step by factor, within kMinViewScale … kMaxViewScale. */
double ZoomedViewScale(double scale, double factor);

/** The scale as the field's corner shows it, in whole percent: "38%". */
QString ViewScaleText(double scale);

} // namespace mimora
