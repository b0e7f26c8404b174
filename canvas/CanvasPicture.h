#pragma once

#include "canvas/band/PictureBand.h"

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;
class QRect;

namespace mimora {

/**
 * What the canvas shows, without the widget: one frame stretched to the picture's rectangle
 * (each axis on its own) or at its natural size from its top-left corner, over the background,
 * and the white caption band, if any, above or below it. A value: copies share the frame's pixels,
 * so a copy taken at a click can be painted later, on another thread, exactly as the canvas painted
 * it then.
 */
struct CanvasPicture
{
    QImage frame; ///< null: only the background
    QSize size;   ///< the canvas's size, the band's included
    bool stretched = false;
    QColor background;
    /** The frame scaled to the canvas once, kept while the size is moderate (see paint()). */
    QImage scaled;
    PictureBand band;

    /**
     * Paints the part exposed (canvas coordinates) of the picture, with the canvas's top-left
     * corner at the painter's origin. Only exposed is painted, so a strip of a huge canvas costs
     * what it holds, and every band maps the picture exactly alike. May fill in scaled.
     */
    void paint(QPainter &painter, const QRect &exposed);

private:
    const QImage &scaledFrame(QSize area, qreal dpr);
    void paintPicture(QPainter &painter, const QRect &exposed, QSize area);
};

} // namespace mimora
