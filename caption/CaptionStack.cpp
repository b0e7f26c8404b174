/*
 * Keeps one CaptionLabel per CaptionList entry, in step with the list. The list's added, removed
 * and changed signals insert, drop or refresh the view at the same index, so m_views and the list
 * always share indices. After each change the SelectionFrame is moved onto the selected view's
 * geometry, or cleared when one view is left. New views get the stored picture and the first
 * view's parent.
 */
#include "caption/CaptionStack.h"

#include "caption/CaptionLabel.h"
#include "caption/CaptionList.h"
#include "caption/look/SelectionFrame.h"

namespace mimora {

CaptionStack::CaptionStack(CaptionList &list, CaptionLabel *first)
    : QObject(first->parentWidget()), m_list(list), m_views{first},
      m_frame(new SelectionFrame(first->parentWidget()))
{
    connect(&list, &CaptionList::added, this, &CaptionStack::addView);
    connect(&list, &CaptionList::removed, this, &CaptionStack::removeView);
    connect(&list, &CaptionList::changed, this, [this](int index) {
        // Views are addressed by the list's own index; the refresh relies on the two staying
        // aligned.
        m_views.at(index)->showValue(m_list.at(index));
        frameSelected();
    });
    connect(&list, &CaptionList::selectionChanged, this, &CaptionStack::frameSelected);
}

CaptionLabel *CaptionStack::selectedView() const
{
    return m_views.at(m_list.selected());
}

int CaptionStack::indexOf(const QObject *view) const
{
    for (int i = 0; i < m_views.size(); ++i) {
        if (m_views.at(i) == view)
            return i;
    }
    return -1;
}

QList<QWidget *> CaptionStack::widgets() const
{
    return {m_views.begin(), m_views.end()};
}

void CaptionStack::setPicture(QWidget *picture)
{
    m_picture = picture;
    for (CaptionLabel *view : m_views)
        view->setPicture(picture);
}

void CaptionStack::addView(int index)
{
    // The stack's parent is the first view's parent widget, so every new view is its sibling.
    auto *view = new CaptionLabel(qobject_cast<QWidget *>(parent()));
    view->setPicture(m_picture);
    // Names count from one, so the view at index 0 is named caption1.
    view->setObjectName(QStringLiteral("caption%1").arg(index + 1));
    view->setFocusPolicy(Qt::NoFocus);
    view->showValue(m_list.at(index));
    // Inserted at the list's index before anything reads m_views again, keeping the indices
    // aligned.
    m_views.insert(index, view);
    view->raise();
    view->show();
    emit viewAdded(view);
    frameSelected();
}

void CaptionStack::removeView(int index)
{
    // Taken out of m_views first, so indexOf no longer finds it; hiding it removes it from the
    // screen at once, and it is deleted later.
    CaptionLabel *view = m_views.takeAt(index);
    view->deleteLater();
    view->hide();
    frameSelected();
}

void CaptionStack::frameSelected()
{
    // With a single caption there is nothing to tell apart, so an empty rectangle is passed.
    m_frame->frame(m_views.size() > 1 ? selectedView()->geometry() : QRect());
}

} // namespace mimora
