#include "canvas/loading/FileDropTarget.h"

#include "canvas/loading/DropRules.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace mimora {

namespace {

// A drag with a source started in this program: the picture dragged out of the canvas
// would otherwise land back on it.
bool CarriesForeignFiles(const QDropEvent *drop)
{
    const QMimeData *data = drop->mimeData();
    return !drop->source() && data && data->hasUrls() && !LocalFilePaths(data->urls()).isEmpty();
}

// What a drag over the target or its drop is answered while it is dragged and when it lands.
Qt::DropAction ProposedFor(const QDropEvent *drop)
{
    return CarriesForeignFiles(drop)
               ? ProposedDropAction(drop->possibleActions(), drop->modifiers())
               : Qt::IgnoreAction;
}

} // namespace

FileDropTarget::FileDropTarget(QObject *parent) : QObject(parent) {}

bool FileDropTarget::bind(QWidget *target)
{
    if (m_target || !target)
        return false;
    m_target = target;
    target->setAcceptDrops(true);
    target->installEventFilter(this);
    return true;
}

bool FileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const Qt::DropAction action = ProposedFor(drag);
        drag->setDropAction(action);
        if (action == Qt::IgnoreAction)
            drag->ignore();
        else
            drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const Qt::DropAction action = ProposedFor(drop);
        if (action == Qt::IgnoreAction) {
            drop->ignore();
            return true;
        }
        emit filesDropped(LocalFilePaths(drop->mimeData()->urls()));
        // Never answer a move: the source would delete the file it still owns.
        if (drop->possibleActions().testFlag(Qt::CopyAction)) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace mimora
