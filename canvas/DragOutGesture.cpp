/*
 * Watches the bound widget through an event filter. A left press arms the gesture and records
 * where it happened. A move with the left button held, once it reaches the platform's drag
 * distance, disarms it and emits dragStarted. A release also disarms it.
 */
#include "canvas/DragOutGesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace mimora {

DragOutGesture::DragOutGesture(QObject *parent) : QObject(parent) {}

bool DragOutGesture::bind(QWidget *source)
{
    // A null widget is refused, and so is any widget while one is still bound.
    if (m_source || !source)
        return false;
    m_source = source;
    source->installEventFilter(this);
    return true;
}

bool DragOutGesture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_source)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        // A press of any other button disarms the gesture, so only a left press can lead to a
        // drag.
        m_armed = press->button() == Qt::LeftButton;
        m_pressedAt = press->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (!m_armed || !move->buttons().testFlag(Qt::LeftButton))
            break;
        const QPoint travelled = move->position().toPoint() - m_pressedAt;
        // A press at (10,10) and a move to (14,13) travel 4+3 = 7 pixels. Disarming before the
        // emit means later moves of the same press emit nothing.
        if (travelled.manhattanLength() >= QApplication::startDragDistance()) {
            m_armed = false;
            emit dragStarted();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_armed = false;
        break;
    default:
        break;
    }
    return false; // the widget and its parents see every event as before
}

} // namespace mimora
