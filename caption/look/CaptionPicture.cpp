#include "caption/look/CaptionPicture.h"

#include "caption/colour/Colorref.h"
#include "caption/layout/CaptionLayout.h"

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
    painter.setPen(ColorrefToQColor(look.colour));
    // Laid out as drawText lays it out (a word wider than the box stays whole and centred, so
    // it is cut at both sides), with emoji in their colour face.
    if (!layout)
        layout = std::make_shared<CaptionLayout>(look.text, MakeFont(look.font), box.width(),
                                                 painter.device());
    layout->draw(painter);
}

} // namespace mimora
