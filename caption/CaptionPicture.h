#pragma once

#include "caption/CaptionRenderer.h"

#include <QImage>
#include <QSize>

class QPainter;

namespace mimora {

/**
 * What the caption shows, without the widget: its look in its box, the text broken into lines
 * at the box width, each line centred, the first at the top, cut at the box edges; with
 * effects on, the picture RenderCaption makes. A value: copies share the font and the
 * rendered pixels, so a copy taken at a click paints later, on another thread, exactly as the
 * caption painted it then.
 */
struct CaptionPicture
{
    CaptionLook look;
    QSize box;
    /** The look with its effects, kept until something it shows changes (see paint()). */
    QImage rendered;

    /**
     * Paints the caption with its box's top-left corner at the painter's origin. The
     * painter's device gives the font its resolution. May fill in rendered.
     */
    void paint(QPainter &painter);
};

} // namespace mimora
