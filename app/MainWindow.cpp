#include "app/MainWindow.h"

#include "app/ProgramGlobals.h"
#include "app/Version.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/HistoryWiring.h"
#include "app/widgets/ControlPlacement.h"
#include "app/widgets/ListBox.h"
#include "app/widgets/WindowBuilder.h"
#include "app/widgets/WindowLayout.h"
#include "canvas/loading/FileDropTarget.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "history/FieldHistory.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QScreen>

namespace mimora {

MainWindow::MainWindow(ProgramGlobals &globals, QWidget *parent)
    : QWidget(parent), m_globals(globals), m_controls(BuildControls(this)),
      m_dragger(globals.dragState, *m_controls.captions, this)
{
    setUpWindow();
    wireHandlers();
    // Built completely: from here on events reach their handlers.
    m_rules.open();
}

void MainWindow::setUpWindow()
{
    setWindowTitle(QString::fromLatin1(kApplicationName));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, kWindowClientWidth, kWindowClientHeight);
    setGeometry(screen.x() + (screen.width() - kWindowClientWidth) / 2,
                screen.y() + (screen.height() - kWindowClientHeight) / 2, kWindowClientWidth,
                kWindowClientHeight);
    // The laid-out size is the smallest: the picture's field takes whatever more there is.
    setMinimumSize(kWindowClientSize);

    // Esc closes the window whichever control has the focus.
    qApp->installEventFilter(this);
}

void MainWindow::InitMainWindow()
{
    const Controls &c = m_controls;
    // The whole field takes drops: a small or zoomed-out canvas is hard to hit.
    c.dropTarget->bind(c.field);
    m_rules.writeContent(c.widthEdit, QStringLiteral("192"));
    m_rules.writeContent(c.heightEdit, QStringLiteral("40"));
    c.canvas->setStretched(true);
    m_rules.writeChecked(c.boldBox, true);
    m_rules.writeSelection(c.templateList, 0);
    ApplyTemplate(c);
    StartFieldHistory(c);
}

void MainWindow::endCaptionDrag()
{
    m_dragger.end();
    m_controls.history->release(&m_dragger);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // A drag whose release never arrived (the grab was taken away) ends here.
    if (m_dragger.isDragging() && !event->buttons().testFlag(Qt::LeftButton)) {
        endCaptionDrag();
        return;
    }
    emit mouseMoved(p.x(), p.y());
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        emit leftReleased(p.x(), p.y());
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    // A window manager keeps the window at its minimum; without one, or with one that ignores
    // the size hints, the window asks once for its minimum back, and gives in when the same
    // size comes again so that it never argues without end.
    const QSize size = event->size();
    if (size != size.expandedTo(minimumSize()) && size != m_refusedSize) {
        m_refusedSize = size;
        resize(size.expandedTo(minimumSize()));
    }
    PlaceControls(this);
    QWidget::resizeEvent(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    // Another program took the pointer away mid-drag: end the drag.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_dragger.isDragging())
        endCaptionDrag();
    QWidget::changeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto held =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Escape && held == Qt::NoModifier && widget &&
            widget->window() == this) {
            // A template filter being typed takes the Esc first, to clear itself.
            if (!m_controls.templateList->clearFilter())
                close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace mimora
