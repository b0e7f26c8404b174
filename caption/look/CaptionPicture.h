#pragma once

#include "caption/look/CaptionRenderer.h"

#include <QImage>
#include <QSize>

#include <memory>

class QPainter;

namespace mimora {

class CaptionLayout;

/**
 * What the caption shows, without the widget: its look in its box, the text broken into lines
 * at the box width, each line centred, the first at the top, cut at the box edges; with
 * effects on, the picture RenderCaption makes. A value: copies share the rendered pixels,
 * which nobody changes in place, and describe the font, which each paint makes anew, so a copy
 * taken at a click paints later, on another thread, exactly as the caption painted it then.
 */
struct CaptionPicture
{
    CaptionLook look;
    QSize box;
    /** The look with its effects, kept until something it shows changes (see paint()). */
    QImage rendered;
    /**
     * The plain text laid out for the device it was painted on, kept likewise. Only the thread
     * that made it draws with it: a snapshot for another thread leaves it empty.
     */
    std::shared_ptr<const CaptionLayout> layout;

    /**
     * Paints the caption with its box's top-left corner at the painter's origin. The
     * painter's device gives the font its resolution. May fill in rendered or layout.
     */
    void paint(QPainter &painter);
};

} // namespace mimora
