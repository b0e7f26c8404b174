#include "canvas/view/ScrollIndicators.h"

#include <QPainter>

namespace mimora {

ScrollIndicators::ScrollIndicators(QWidget *parent) : QWidget(parent)
{
    // Only shows: clicks, wheel turns and drops go to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ScrollIndicators::setThumbs(const ScrollThumbs &thumbs)
{
    if (thumbs.horizontal == m_thumbs.horizontal && thumbs.vertical == m_thumbs.vertical)
        return;
    update(m_thumbs.horizontal);
    update(m_thumbs.vertical);
    m_thumbs = thumbs;
    update(m_thumbs.horizontal);
    update(m_thumbs.vertical);
}

void ScrollIndicators::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1));
    painter.setBrush(QColor(0, 0, 0, 130));
    // Dark with a light rim, so a thumb shows over any picture.
    for (const QRect &thumb : {m_thumbs.horizontal, m_thumbs.vertical}) {
        if (!thumb.isNull())
            painter.drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
}

} // namespace mimora
