// When a press on the canvas turns into a drag out.
#include "canvas/DragOutGesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace mimora;

namespace {

// Delivers the event synchronously, so the gesture has handled it before Send returns. `button` is
// the button that changed and `held` is the set still down after the event, which matches Qt's
// convention for press, release and move events.
void Send(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

} // namespace

class DragOutGestureTest : public QObject
{
    Q_OBJECT
private slots:
    void gesture_data();
    void gesture();
};

void DragOutGestureTest::gesture_data()
{
    // Every offset below is built from the platform's drag distance d, so the rows hold whatever
    // that setting is. With d = 10, "diagonally" moves to (45, 44). That is 11 px counted along
    // the axes but under 8 px in a straight line, and the row expects a drag.
    const int d = QApplication::startDragDistance();
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<QPoint>>("moves"); // from a press at (50, 50)
    QTest::addColumn<bool>("releaseFirst");
    QTest::addColumn<int>("drags");
    QTest::newRow("past the distance")
        << Qt::LeftButton << QList<QPoint>{{50 + d, 50}} << false << 1;
    QTest::newRow("diagonally") << Qt::LeftButton << QList<QPoint>{{50 - d / 2, 50 - d / 2 - 1}}
                                << false << 1;
    QTest::newRow("short of it") << Qt::LeftButton << QList<QPoint>{{50 + d - 1, 50}} << false << 0;
    // The later moves go further still, but the count stays at 1: one press can start only one
    // drag.
    QTest::newRow("once per press")
        << Qt::LeftButton << QList<QPoint>{{50 + d, 50}, {50 + 3 * d, 50}, {50, 50 + 4 * d}}
        << false << 1;
    QTest::newRow("right button") << Qt::RightButton << QList<QPoint>{{50 + 3 * d, 50}} << false
                                  << 0;
    // The release ends the press, so a move that goes far enough afterwards must not start a drag.
    QTest::newRow("after the release")
        << Qt::LeftButton << QList<QPoint>{{50 + 3 * d, 50}} << true << 0;
}

void DragOutGestureTest::gesture()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<QPoint>, moves);
    QFETCH(bool, releaseFirst);
    QFETCH(int, drags);
    QWidget canvas;
    canvas.resize(200, 200);
    DragOutGesture gesture;
    // The first bind to a widget succeeds; binding the same widget again returns false.
    QVERIFY(gesture.bind(&canvas));
    QVERIFY(!gesture.bind(&canvas));
    QSignalSpy started(&gesture, &DragOutGesture::dragStarted);

    Send(&canvas, QEvent::MouseButtonPress, {50, 50}, button, button);
    if (releaseFirst)
        Send(&canvas, QEvent::MouseButtonRelease, {50, 50}, button, Qt::NoButton);
    // Once the button is released no button is held, so the moves carry NoButton. Otherwise they
    // carry the pressed button.
    const Qt::MouseButtons held = releaseFirst ? Qt::NoButton : Qt::MouseButtons(button);
    for (const QPoint &at : moves)
        Send(&canvas, QEvent::MouseMove, at, Qt::NoButton, held);
    // The spy counts dragStarted over every move, so this checks both whether a drag started and
    // that it started once at most.
    QCOMPARE(started.count(), drags);
}

QTEST_MAIN(DragOutGestureTest)
#include "tst_canvas_drag_out_gesture.moc"
