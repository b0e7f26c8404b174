#include "caption/CaptionLabel.h"

#include "caption/CaptionFit.h"
#include "caption/CaptionRenderer.h"
#include "caption/Colorref.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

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

void CaptionLabel::setAllCaps(bool on)
{
    if (m_allCaps == on)
        return;
    m_allCaps = on;
    dropRendered();
    update();
}

void CaptionLabel::setAutoSize(bool on)
{
    if (m_autoSize == on)
        return;
    m_autoSize = on;
    dropRendered();
    update();
}

CaptionValue CaptionLabel::value() const
{
    return {m_text, m_logFont, m_colour, m_effects, m_allCaps, m_autoSize, geometry()};
}

void CaptionLabel::showValue(const CaptionValue &value)
{
    if (geometry() != value.box)
        setGeometry(value.box);
    if (m_text != value.text)
        setText(value.text);
    if (!(m_logFont == value.font))
        setLogFont(value.font);
    if (m_colour != value.colour)
        setColour(value.colour);
    if (!(m_effects == value.effects))
        setEffects(value.effects);
    setAllCaps(value.allCaps);
    setAutoSize(value.autoSize);
}

void CaptionLabel::dropRendered()
{
    m_rendered = QImage();
    m_fittedFont.reset();
}

QString CaptionLabel::shownText() const
{
    return m_allCaps ? m_text.toUpper() : m_text;
}

const QFont &CaptionLabel::paintFont()
{
    if (!m_autoSize)
        return m_screenFont;
    if (!m_fittedFont) {
        QFont fitted = m_screenFont;
        const int chosen = QFontInfo(m_screenFont).pixelSize();
        fitted.setPixelSize(FittedPixelSize(shownText(), m_screenFont, chosen, size(), this));
        m_fittedFont = fitted;
    }
    return *m_fittedFont;
}

void CaptionLabel::resizeEvent(QResizeEvent *event)
{
    dropRendered();
    ClampedWidget::resizeEvent(event);
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    if (m_effects.any()) {
        paintWithEffects(painter);
        return;
    }
    painter.setFont(paintFont());
    painter.setPen(ColorrefToQColor(m_colour));
    // A word wider than the box stays whole and centred, so it is cut at both sides.
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shownText());
}

void CaptionLabel::paintWithEffects(QPainter &painter)
{
    // Device pixels per caption pixel: the screen's ratio, or 1 when the capture renders us.
    const QTransform device = painter.deviceTransform();
    const qreal scale = std::hypot(device.m11(), device.m12());
    if (m_rendered.isNull() || m_rendered.devicePixelRatio() != scale)
        m_rendered =
            RenderCaption({shownText(), paintFont(), m_colour, m_effects}, size(), scale, this);
    painter.drawImage(QPointF(0, 0), m_rendered);
}

void CaptionLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        emit leftPressed(p.x(), p.y());
    }
}

} // namespace mimora
