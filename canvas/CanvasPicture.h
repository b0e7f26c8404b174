#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;
class QRect;

namespace mimora {

/**
 * What the canvas shows, without the widget: one frame stretched to the canvas's whole
 * rectangle (each axis on its own) or at its natural size from the top-left corner, over the
 * background. A value: copies share the frame's pixels, so a copy taken at a click can be
 * painted later, on another thread, exactly as the canvas painted it then.
 */
struct CanvasPicture
{
    QImage frame; ///< null: only the background
    QSize size;   ///< the canvas's size
    bool stretched = false;
    QColor background;
    /** The frame scaled to the canvas once, kept while the size is moderate (see paint()). */
    QImage scaled;

    /**
     * Paints the part exposed (canvas coordinates) of the picture, with the canvas's top-left
     * corner at the painter's origin. Only exposed is painted, so a band of a huge canvas costs
     * what it holds, and every band maps the picture exactly alike. May fill in scaled.
     */
    void paint(QPainter &painter, const QRect &exposed);

private:
    const QImage &scaledFrame(qreal dpr);
};

} // namespace mimora
