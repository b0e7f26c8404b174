#include "canvas/view/FieldView.h"

#include "canvas/Geometry.h"
#include "canvas/view/FieldGeometry.h"
#include "canvas/view/ScrollIndicators.h"
#include "canvas/view/ViewScale.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include <cmath>

namespace mimora {

namespace {

constexpr int kNotch = 120; // eighths of a degree in one wheel notch
constexpr int kScaleLabelInset = 10;

// The farthest the scene reaches: a canvas of the largest size at the farthest place.
constexpr int kSceneLimit = 2 * kMaxExtent + 64;

// How far the scene must reach along one axis: past the canvas and its margin, and to the
// field's far edge, but not to a far edge that zooming far out puts many canvases away.
int SceneReach(int canvasEnd, int fieldEnd)
{
    const int withMargin = canvasEnd + 8;
    return std::clamp(std::min(fieldEnd, 4 * std::max(withMargin, 400)), withMargin, kSceneLimit);
}

} // namespace

FieldView::FieldView(QWidget *parent)
    : QWidget(parent), m_graphicsScene(new QGraphicsScene(this)),
      m_view(new QGraphicsView(m_graphicsScene, this)), m_scene(new QWidget),
      m_indicators(new ScrollIndicators(this)), m_scaleLabel(new QLabel(this))
{
    // Paints nothing itself: the field's frame and title show through around the picture.
    setAttribute(Qt::WA_NoSystemBackground);
    m_scene->setObjectName(QStringLiteral("fieldScene"));
    m_scene->setAttribute(Qt::WA_NoSystemBackground);
    m_proxy = m_graphicsScene->addWidget(m_scene);

    // The view only maps the scene onto the field: it scrolls, takes the keyboard and takes
    // drops never, so the field's own handling of those stays as it is.
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setAcceptDrops(false);
    m_view->viewport()->setAcceptDrops(false);
    m_view->setBackgroundBrush(Qt::NoBrush);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
    m_view->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    m_view->viewport()->installEventFilter(this);

    // A click on the picture, a caption or the bare field takes the keyboard from the edit
    // boxes (their text stays), so that the window's keys (undo, paste, delete a caption, ...)
    // then act on the picture. The view itself never holds the keyboard: this does.
    setFocusPolicy(Qt::ClickFocus);

    m_scaleLabel->setObjectName(QStringLiteral("viewScale"));
    m_scaleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scaleLabel->setAutoFillBackground(true);
    m_scaleLabel->setMargin(2);
    m_scaleLabel->hide();
    m_indicators->raise();
    m_scaleLabel->raise();
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

FieldView::~FieldView()
{
    // The scene's widgets go before the view that shows them.
    m_graphicsScene->removeItem(m_proxy);
    m_proxy->setWidget(nullptr);
    delete m_proxy;
    delete m_scene;
}

void FieldView::addToScene(QWidget *widget)
{
    widget->setParent(m_scene);
    // The scene is shown from the start, so a widget put in it shows at once.
    widget->show();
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
    // The frame's, which this covers: right even while a hidden window holds back the resize.
    const QWidget *frame = parentWidget();
    return QRect(frame->mapTo(window(), QPoint(0, 0)), frame->size());
}

QRect FieldView::canvasRect() const
{
    return m_canvas ? m_canvas->geometry() : QRect();
}

QRect FieldView::scaledCanvas() const
{
    return ScaledCanvas(canvasRect(), m_scale);
}

void FieldView::scrollTo(QPoint offset)
{
    m_scroll = ClampScroll(offset, scaledCanvas(), fieldInModel());
    placeScene();
    m_indicators->setThumbs(ScrollIndicatorThumbs(m_scroll, scaledCanvas(), fieldInModel()));
}

void FieldView::setViewScale(double scale, QPoint anchor)
{
    const QRect before = scaledCanvas();
    const double old = m_scale;
    m_scale = scale;
    scrollTo(AnchoredScroll(m_scroll, anchor, before, scaledCanvas(), fieldInModel()));
    if (m_scale != old)
        emit viewScaleChanged(m_scale);
}

void FieldView::fitView()
{
    m_following = Following::Fit;
    followField();
}

void FieldView::showActualPixels()
{
    m_following = Following::Nothing;
    setViewScale(1, rect().center());
}

void FieldView::showNewPicture()
{
    m_following = Following::Opening;
    followField();
}

void FieldView::followField()
{
    const QSize canvas = canvasRect().size();
    const QSize room = PictureRoom(fieldInModel().size());
    if (m_following == Following::Nothing)
        return;
    setViewScale(m_following == Following::Fit ? FitScale(canvas, room)
                                               : OpeningScale(canvas, room),
                 QPoint());
    scrollTo(QPoint());
}

QRect FieldView::visiblePicture() const
{
    const QRect canvas = canvasRect();
    const QRect shown = fieldInModel().translated(m_scroll) & scaledCanvas();
    if (shown.isEmpty())
        return canvas;
    const QPointF from = FromScaled(shown.topLeft(), canvas, m_scale);
    const QPointF to = FromScaled(shown.bottomRight() + QPoint(1, 1), canvas, m_scale);
    return QRectF(from, to).toAlignedRect() & canvas;
}

QPoint FieldView::toModel(QPoint inWindow) const
{
    const QPoint scaled = mapFrom(window(), inWindow) + fieldInModel().topLeft() + m_scroll;
    return FromScaled(scaled, canvasRect(), m_scale).toPoint();
}

QPoint FieldView::toWindow(const QWidget *inScene, QPoint at) const
{
    const QPointF model = inScene->mapTo(m_scene, at);
    const QPointF scaled = ToScaled(model, canvasRect(), m_scale);
    return mapTo(window(), (scaled - fieldInModel().topLeft() - m_scroll).toPoint());
}

QPoint FieldView::toGlobal(const QWidget *inScene, QPoint at) const
{
    return window()->mapToGlobal(toWindow(inScene, at));
}

void FieldView::showContextMenu(QContextMenuEvent::Reason reason, QPoint at, QPoint global,
                                Qt::KeyboardModifiers modifiers)
{
    // Handed on here, not through the graphics scene, which gives its widgets a menu only
    // while they hold the keyboard focus: the widget under the pointer first (a caption's
    // own menu), else the field's.
    const QPoint model = toModel(mapTo(window(), at));
    if (QWidget *target = m_scene->childAt(model)) {
        QContextMenuEvent inner(reason, target->mapFrom(m_scene, model), global, modifiers);
        QCoreApplication::sendEvent(target, &inner); // a widget without a menu ignores it
        if (inner.isAccepted())
            return;
    }
    QContextMenuEvent outer(reason, at, global, modifiers);
    QCoreApplication::sendEvent(this, &outer);
}

void FieldView::forgetPress()
{
    if (QGraphicsItem *grabber = m_graphicsScene->mouseGrabberItem())
        grabber->ungrabMouse();
}

void FieldView::placeScene()
{
    // field point = canvas corner + (model − corner) × scale − the field's place − scroll
    const QPointF shift = QPointF(canvasRect().topLeft()) * (1 - m_scale) -
                          QPointF(fieldInModel().topLeft() + m_scroll);
    m_proxy->setTransform(QTransform(m_scale, 0, 0, m_scale, shift.x(), shift.y()));
    // Only as large as what can show: the toolkit keeps a (never painted) buffer of its size.
    const QPointF far = FromScaled(fieldInModel().bottomRight() + m_scroll, canvasRect(), m_scale);
    const QSize reach(SceneReach(canvasRect().right(), int(std::ceil(far.x())) + 1),
                      SceneReach(canvasRect().bottom(), int(std::ceil(far.y())) + 1));
    if (m_scene->size() != reach)
        m_scene->resize(reach);

    const bool actual = m_scale == 1;
    m_scaleLabel->setVisible(!actual);
    if (!actual) {
        m_scaleLabel->setText(ViewScaleText(m_scale));
        m_scaleLabel->adjustSize();
        m_scaleLabel->move(width() - m_scaleLabel->width() - kScaleLabelInset,
                           height() - m_scaleLabel->height() - kScaleLabelInset);
    }
}

bool FieldView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_view->viewport()) {
        if (type == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent *>(event));
            return true;
        }
        if (type == QEvent::ContextMenu) {
            // Once the press has been handled in full: a second right click soon after the
            // first is a double click, whose event would otherwise close the menu at once.
            const auto *menu = static_cast<QContextMenuEvent *>(event);
            QMetaObject::invokeMethod(
                this,
                [this, reason = menu->reason(), at = menu->pos(), global = menu->globalPos(),
                 modifiers = menu->modifiers()] { showContextMenu(reason, at, global, modifiers); },
                Qt::QueuedConnection);
            return true;
        }
        // A fresh press: whatever the view still holds from an earlier one is stale.
        if (type == QEvent::MouseButtonPress &&
            QGuiApplication::mouseButtons() == static_cast<QMouseEvent *>(event)->button())
            forgetPress();
    } else if (watched == parent() && type == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (watched == parent() && type == QEvent::Move) {
        scrollTo(m_scroll);
    } else if (watched == m_canvas && (type == QEvent::Resize || type == QEvent::Move)) {
        scrollTo(m_scroll); // a smaller canvas may leave less to scroll to
    }
    return QWidget::eventFilter(watched, event);
}

void FieldView::resizeEvent(QResizeEvent *event)
{
    m_view->setGeometry(rect());
    m_view->setSceneRect(QRectF(rect()));
    m_indicators->setGeometry(rect());
    scrollTo(m_scroll);
    followField();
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
            zoomAt(anchor, kViewZoomStep);
        for (; m_zoomRest <= -kNotch; m_zoomRest += kNotch)
            zoomAt(anchor, 1 / kViewZoomStep);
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
    m_following = Following::Nothing;
    setViewScale(ZoomedViewScale(m_scale, factor), anchor);
}

} // namespace mimora
