/*
 * Shows a row's thumbnail in a tool-tip window. An event filter turns a ToolTip event over a row
 * into showFor, which asks sourceOf for the row's source and the maker for its pixmap. A pixmap
 * not yet made leaves its key in m_awaited, and the maker's made signal then repeats showFor at
 * the stored row and position. hide clears both, so a thumbnail that arrives late is dropped.
 */
#include "app/widgets/ThumbnailTips.h"

#include "app/TestHooks.h"

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

namespace mimora {

ThumbnailTips::ThumbnailTips(QListWidget *list, SourceOf sourceOf)
    : QObject(list), m_list(list), m_sourceOf(std::move(sourceOf))
{
    // The viewport gets tooltip and mouse events; the list itself gets keys, focus and hiding.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    connect(&m_maker, &ThumbnailMaker::made, this, [this](const QString &key) {
        if (key == m_awaited && m_row >= 0)
            showFor(m_row, m_at);
    });
}

bool ThumbnailTips::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        if (watched == m_list->viewport()) {
            auto *help = static_cast<QHelpEvent *>(event);
            const int row = m_list->indexAt(help->pos()).row();
            if (row >= 0)
                showFor(row, help->globalPos());
            else
                hide();
            // The event is consumed, so Qt's own tooltip for the row never shows.
            return true;
        }
        break;
    case QEvent::MouseMove:
        // Moving onto another row, or off every row (row -1), hides the tip.
        if (m_row >= 0 && watched == m_list->viewport() &&
            m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row() != m_row)
            hide();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::FocusOut:
    case QEvent::Hide:
        hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ThumbnailTips::showFor(int row, QPoint globalPos)
{
    m_row = row;
    m_at = globalPos;
    const ThumbnailMaker::Source source = m_sourceOf(row);
    // An empty key means the row has nothing to show.
    if (source.key.isEmpty()) {
        hide();
        return;
    }
    const QPixmap thumbnail = m_maker.thumbnail(source);
    if (thumbnail.isNull()) {
        m_awaited = source.key;
        return;
    }
    m_awaited.clear();
    if (!m_tip) {
        m_tip = new QLabel(m_list, Qt::ToolTip);
        m_tip->setFrameShape(QFrame::Box);
        m_tip->setMargin(2);
    }
    m_tip->setPixmap(thumbnail);
    m_tip->adjustSize();
    m_tip->move(globalPos + QPoint(12, 16));
    m_tip->show();
    TellTestHarness(QStringLiteral("thumbnail %1 shown").arg(row));
}

void ThumbnailTips::hide()
{
    m_row = -1;
    m_awaited.clear();
    if (m_tip)
        m_tip->hide();
}

} // namespace mimora
