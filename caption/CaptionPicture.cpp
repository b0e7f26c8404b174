#include "caption/CaptionPicture.h"

#include "caption/Colorref.h"

#include <QPainter>

#include <cmath>

namespace mimora {

void CaptionPicture::paint(QPainter &painter)
{
    if (look.text.isEmpty())
        return;
    if (look.effects.any()) {
        // Device pixels per caption pixel: the screen's ratio, or 1 in a capture.
        const QTransform device = painter.deviceTransform();
        const qreal scale = std::hypot(device.m11(), device.m12());
        if (rendered.isNull() || rendered.devicePixelRatio() != scale)
            rendered = RenderCaption(look, box, scale, painter.device());
        painter.drawImage(QPointF(0, 0), rendered);
        return;
    }
    painter.setFont(look.font);
    painter.setPen(ColorrefToQColor(look.colour));
    // A word wider than the box stays whole and centred, so it is cut at both sides.
    painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     look.text);
}

} // namespace mimora
