#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace mimora {

/**
 * Tells when a drag should start from one widget: the left button pressed on it and the
 * pointer moved past the platform's drag distance. The widget's own mouse handling is left
 * as it was; each press starts at most one drag.
 */
class DragOutGesture : public QObject
{
    Q_OBJECT
public:
    explicit DragOutGesture(QObject *parent = nullptr);

    /** Watches source; a second binding while bound is refused. */
    bool bind(QWidget *source);

signals:
    void dragStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_source;
    QPoint m_pressedAt;
    bool m_armed = false;
};

} // namespace mimora
