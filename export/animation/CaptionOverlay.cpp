#include "export/animation/CaptionOverlay.h"

#include "caption/colour/Colorref.h"

#include <QPainter>

namespace mimora {

namespace {

QImage PlainCaption(const CaptionLook &look, QSize box)
{
    QImage image(box, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(0);
    QPainter painter(&image);
    painter.setFont(MakeFont(look.font));
    painter.setPen(ColorrefToQColor(look.colour));
    // As the caption widget: a word wider than the box stays whole and centred.
    painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     look.text);
    return image;
}

} // namespace

FrameOverlay CaptionOverlay(const CaptionLook &look, const QRect &place)
{
    if (look.text.isEmpty() || place.isEmpty())
        return [](QImage &, int) {};
    // Drawn once: the caption is the same on every frame.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QImage caption = look.effects.any() ? RenderCaption(look, place.size(), 1.0, &device)
                                              : PlainCaption(look, place.size());
    const QPoint at = place.topLeft();
    return [caption, at](QImage &frame, int) {
        QPainter painter(&frame);
        painter.drawImage(at, caption);
    };
}

} // namespace mimora
