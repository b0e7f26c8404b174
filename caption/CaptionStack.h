#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace mimora {

class CaptionLabel;
class CaptionList;
class SelectionFrame;

/**
 * The captions on screen: one CaptionLabel per entry of the list, siblings in the scene,
 * stacked in the order added with the newest in front. The views follow the list: entries
 * added, changed and removed appear, change and go. While there are two or more captions,
 * the selected one is framed.
 */
class CaptionStack : public QObject
{
    Q_OBJECT
public:
    /** first shows the list's first entry; new views become its siblings. */
    CaptionStack(CaptionList &list, CaptionLabel *first);

    CaptionLabel *view(int index) const { return m_views.at(index); }
    CaptionLabel *selectedView() const;
    /** Index of a view, -1 for anything else. */
    int indexOf(const QObject *view) const;
    /** The views from back to front, as the export stacks them. */
    QList<QWidget *> widgets() const;

    /** The picture every caption, present and to come, dims itself outside of. */
    void setPicture(QWidget *picture);

signals:
    /** A view was made for a new entry; the caller gives it the first view's wiring. */
    void viewAdded(CaptionLabel *view);

private:
    void addView(int index);
    void removeView(int index);
    void frameSelected();

    CaptionList &m_list;
    QList<CaptionLabel *> m_views;
    QPointer<QWidget> m_picture;
    SelectionFrame *m_frame;
};

} // namespace mimora
