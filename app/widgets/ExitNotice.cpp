#include "app/widgets/ExitNotice.h"

#include "app/Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace mimora {

std::unique_ptr<QWidget> ShowExitNotice(const QString &text)
{
    auto notice = std::make_unique<QWidget>(nullptr, Qt::Dialog);
    notice->setWindowTitle(QString::fromLatin1(kApplicationName));
    auto *layout = new QVBoxLayout(notice.get());
    layout->addWidget(new QLabel(text, notice.get()));
    auto *busy = new QProgressBar(notice.get());
    busy->setRange(0, 0); // no end to show: as long as the other program works
    busy->setTextVisible(false);
    layout->addWidget(busy);
    // Where the program's window was: the middle of the screen.
    notice->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        notice->move(screen->availableGeometry().center() - notice->rect().center());
    notice->show();
    notice->raise();
    return notice;
}

} // namespace mimora
