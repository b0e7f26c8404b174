#include "caption/look/SelectionFrame.h"

#include <QPainter>

namespace mimora {

SelectionFrame::SelectionFrame(QWidget *scene) : QWidget(scene)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("captionSelectionFrame"));
    hide();
}

void SelectionFrame::frame(const QRect &box)
{
    if (box.isNull()) {
        hide();
        return;
    }
    // One pixel outside the box, so the frame covers none of the caption's own pixels.
    setGeometry(box.adjusted(-1, -1, 1, 1));
    raise();
    show();
}

void SelectionFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black dashes over white ones read on any picture.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace mimora
