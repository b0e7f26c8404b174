#pragma once

#include "caption/font/FontDescription.h"
#include "caption/look/CaptionEffects.h"

#include <QImage>

class QPaintDevice;

namespace mimora {

/**
 * What the caption shows: its text, font, text colour and effects. Values only: whoever paints it
 * makes its own QFont (see FontDescription).
 */
struct CaptionLook
{
    QString text;
    FontDescription font;
    std::uint32_t colour = 0; ///< 0x00BBGGRR
    CaptionEffects effects;
};

/**
 * The caption with its effects as a transparent picture of the box, scale device pixels to
 * one box pixel: the soft shadow under the outline, the outline stroked under the fill, the
 * text laid out as the plain caption lays it out, everything cut at the box's edges. Emoji
 * are drawn as the pictures they are, casting the shadow but never outlined nor tinted.
 * device gives the font its resolution.
 */
QImage RenderCaption(const CaptionLook &look, QSize box, qreal scale, QPaintDevice *device);

} // namespace mimora
