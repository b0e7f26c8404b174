#include "caption/CaptionLabel.h"

#include "caption/layout/CaptionFit.h"
#include "caption/layout/CaptionLayout.h"
#include "caption/look/CaptionRenderer.h"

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

CaptionLabel::~CaptionLabel() = default;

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
    CaptionValue value;
    value.text = m_text;
    value.font = m_logFont;
    value.colour = m_colour;
    value.effects = m_effects;
    value.allCaps = m_allCaps;
    value.autoSize = m_autoSize;
    value.box = geometry();
    value.shownFrames = m_shownFrames;
    return value;
}

void CaptionLabel::showFrame(int index, int frameCount)
{
    m_frame = index;
    m_frameCount = frameCount;
    const bool shows = m_shownFrames.showsOn(index, frameCount);
    if (shows == m_showsNow)
        return;
    m_showsNow = shows;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shows);
    update();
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
    if (m_shownFrames != value.shownFrames) {
        m_shownFrames = value.shownFrames;
        showFrame(m_frame, m_frameCount);
    }
}

void CaptionLabel::setPicture(QWidget *picture)
{
    if (m_picture)
        m_picture->removeEventFilter(this);
    m_picture = picture;
    if (m_picture)
        m_picture->installEventFilter(this);
    update();
}

bool CaptionLabel::eventFilter(QObject *watched, QEvent *event)
{
    // Whoever moves or sizes the picture (zoom, a template, a photo), the dimmed part follows.
    if (watched == m_picture) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            update();
            break;
        default:
            break;
        }
    }
    return ClampedWidget::eventFilter(watched, event);
}

QRect CaptionLabel::pictureRect() const
{
    const QWidget *top = window();
    if (!m_picture || m_picture->window() != top)
        return rect();
    // Through the window, so that any parents between the two do not matter.
    return {m_picture->mapTo(top, QPoint(0, 0)) - mapTo(top, QPoint(0, 0)), m_picture->size()};
}

void CaptionLabel::dropRendered()
{
    m_layout.reset();
    m_rendered = QImage();
    m_fittedFont.reset();
}

QString CaptionLabel::shownText() const
{
    return m_allCaps ? m_text.toUpper() : m_text;
}

const QFont &CaptionLabel::paintFont() const
{
    if (!m_autoSize)
        return m_screenFont;
    if (!m_fittedFont) {
        QFont fitted = m_screenFont;
        const int chosen = QFontInfo(m_screenFont).pixelSize();
        fitted.setPixelSize(FittedPixelSize(shownText(), m_screenFont, chosen, size(),
                                            const_cast<CaptionLabel *>(this)));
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
    if (m_text.isEmpty() || !m_showsNow)
        return;
    QPainter painter(this);
    const QRect over = pictureRect() & rect();
    if (over == rect()) {
        paintText(painter);
        return;
    }
    // Cut exactly at the picture's edge, so that every pixel over it is painted as before
    // (and exported so), the edges' antialiased pixels included.
    if (!over.isEmpty()) {
        painter.setClipRect(over);
        paintText(painter);
    }
    painter.setClipRegion(QRegion(rect()).subtracted(over));
    painter.setOpacity(kOutsidePictureOpacity);
    // As a picture: text drawn straight at an opacity blends its edges unevenly, and colour
    // glyphs would ignore the opacity.
    painter.drawImage(QPointF(0, 0), rendered(painter));
}

CaptionPicture CaptionLabel::snapshot() const
{
    // The laid-out text stays here: it was made for this widget, on this thread.
    return {
        {shownText(), DescribeFont(paintFont()), m_colour, m_effects}, size(), m_rendered, nullptr};
}

void CaptionLabel::paintText(QPainter &painter)
{
    // The same painting a snapshot does, so that what is exported is what shows here.
    CaptionPicture shown = snapshot(); // shares the pixels: nothing is copied
    shown.layout = m_layout;
    shown.paint(painter);
    m_rendered = shown.rendered;
    m_layout = shown.layout;
}

const QImage &CaptionLabel::rendered(QPainter &painter)
{
    // Device pixels per caption pixel: the screen's ratio, or 1 when the capture renders us.
    const QTransform device = painter.deviceTransform();
    const qreal scale = std::hypot(device.m11(), device.m12());
    if (m_rendered.isNull() || m_rendered.devicePixelRatio() != scale)
        m_rendered = RenderCaption({shownText(), DescribeFont(paintFont()), m_colour, m_effects},
                                   size(), scale, this);
    return m_rendered;
}

void CaptionLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        emit leftPressed(p.x(), p.y());
    }
}

} // namespace mimora
