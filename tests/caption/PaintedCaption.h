#pragma once

#include "caption/CaptionLabel.h"

#include <QPainter>

// A caption set up as the tests write it.
inline void SetUpCaption(mimora::CaptionLabel &caption, const QString &text,
                         const mimora::LogFont &font, quint32 colour, QSize box)
{
    caption.resize(box);
    caption.setText(text);
    caption.setLogFont(font);
    caption.setColour(colour);
}

// The caption painted over a plain backdrop of one colour, as the canvas capture paints it:
// no background of its own, only what its paint event draws.
inline QImage PaintedOver(mimora::CaptionLabel &caption, const QColor &backdrop)
{
    QImage image(caption.size(), QImage::Format_RGB32);
    image.fill(backdrop);
    QPainter painter(&image);
    caption.render(&painter, QPoint(), QRegion(caption.rect()), QWidget::DrawChildren);
    return image;
}
