#include "caption/CaptionLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace mimora {

CaptionLabel::CaptionLabel(QWidget *parent) : ClampedWidget(parent)
{
    // No background of its own: the parent and the siblings beneath paint first.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setLogFont(CaptionDesignedLogFont());
}

void CaptionLabel::setText(const QString &text)
{
    m_text = text;
    dropRendered();
    update();
}

void CaptionLabel::setLogFont(const LogFont &font)
{
    m_logFont = font;
    m_screenFont = ScreenFont(font);
    dropRendered();
    update();
}

void CaptionLabel::setColour(std::uint32_t colorref)
{
    m_colour = colorref;
    dropRendered();
    update();
}

void CaptionLabel::setEffects(const CaptionEffects &effects)
{
    m_effects = effects;
    dropRendered();
    update();
}

void CaptionLabel::dropRendered()
{
    m_rendered = QImage();
}

void CaptionLabel::resizeEvent(QResizeEvent *event)
{
    dropRendered();
    ClampedWidget::resizeEvent(event);
}

CaptionPicture CaptionLabel::snapshot() const
{
    return {{m_text, m_screenFont, m_colour, m_effects}, size(), m_rendered};
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    CaptionPicture shown = snapshot(); // shares the font and the pixels: nothing is copied
    QPainter painter(this);
    shown.paint(painter);
    m_rendered = shown.rendered; // kept for the next paint
}

void CaptionLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        emit leftPressed(p.x(), p.y());
    }
}

} // namespace mimora
