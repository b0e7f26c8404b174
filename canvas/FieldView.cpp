#include "canvas/FieldView.h"

#include "canvas/ScrollIndicators.h"
#include "canvas/Zoom.h"

#include <QEvent>
#include <QWheelEvent>

#include <cmath>

namespace mimora {

namespace {

constexpr int kNotch = 120; // eighths of a degree in one wheel notch

} // namespace

FieldView::FieldView(QWidget *parent)
    : QWidget(parent), m_scene(new QWidget(this)), m_indicators(new ScrollIndicators(this))
{
    // Paints nothing itself: the field's frame and title show through around the picture.
    setAttribute(Qt::WA_NoSystemBackground);
    m_scene->setObjectName(QStringLiteral("fieldScene"));
    m_indicators->raise();
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

void FieldView::setCanvas(QWidget *canvas)
{
    if (m_canvas)
        m_canvas->removeEventFilter(this);
    m_canvas = canvas;
    if (m_canvas)
        m_canvas->installEventFilter(this);
    scrollTo(m_scroll);
}

QRect FieldView::fieldInModel() const
{
    return QRect(mapTo(window(), QPoint(0, 0)), size());
}

QRect FieldView::canvasRect() const
{
    return m_canvas ? m_canvas->geometry() : QRect();
}

void FieldView::scrollTo(QPoint offset)
{
    m_scroll = ClampScroll(offset, canvasRect(), fieldInModel());
    placeScene();
    m_indicators->setThumbs(ScrollIndicatorThumbs(m_scroll, canvasRect(), fieldInModel()));
}

QRect FieldView::visiblePicture() const
{
    const QRect shown = fieldInModel().translated(m_scroll) & canvasRect();
    return shown.isEmpty() ? canvasRect() : shown;
}

QPoint FieldView::toModel(QPoint inWindow) const
{
    return m_scene->mapFrom(window(), inWindow);
}

void FieldView::placeScene()
{
    // The scene's origin is the model's origin; it reaches at least to the field's far corner.
    const QPoint origin = fieldInModel().topLeft() + m_scroll;
    m_scene->setGeometry(QRect(-origin, QSize(origin.x() + width(), origin.y() + height())));
}

bool FieldView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == parent() && type == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == parent() && type == QEvent::Move)
        scrollTo(m_scroll);
    else if (watched == m_canvas && (type == QEvent::Resize || type == QEvent::Move))
        scrollTo(m_scroll); // a smaller canvas may leave less to scroll to
    return QWidget::eventFilter(watched, event);
}

void FieldView::resizeEvent(QResizeEvent *event)
{
    m_indicators->setGeometry(rect());
    scrollTo(m_scroll);
    QWidget::resizeEvent(event);
}

void FieldView::wheelEvent(QWheelEvent *event)
{
    QPoint delta = event->angleDelta();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        m_zoomRest += delta.y() != 0 ? delta.y() : delta.x();
        const QPoint anchor = event->position().toPoint();
        // One zoom step per whole notch; a touchpad's small turns add up to one.
        for (; m_zoomRest >= kNotch; m_zoomRest -= kNotch)
            zoomAt(anchor, kZoomInFactor);
        for (; m_zoomRest <= -kNotch; m_zoomRest += kNotch)
            zoomAt(anchor, kZoomOutFactor);
        event->accept();
        return;
    }
    // Shift turns the wheel sideways; the horizontal wheel scrolls sideways by itself.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    m_wheelPixels +=
        QPointF(delta.x() * WheelStep(width()), delta.y() * WheelStep(height())) / kNotch;
    // Whole pixels move now; a touchpad's fractions are kept for the next turn.
    const QPoint steps(int(m_wheelPixels.x()), int(m_wheelPixels.y()));
    m_wheelPixels -= steps;
    if (!steps.isNull())
        scrollTo(m_scroll - steps); // turning away from oneself shows what lies below
    event->accept();
}

void FieldView::zoomAt(QPoint anchor, double factor)
{
    const QPoint scroll = m_scroll;
    const QRect before = canvasRect();
    emit zoomRequested(factor);
    scrollTo(AnchoredScroll(scroll, anchor, before, canvasRect(), fieldInModel()));
}

} // namespace mimora
