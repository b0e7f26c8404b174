#pragma once

#include "canvas/library/ThumbnailMaker.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QLabel;
class QListWidget;

namespace mimora {

/**
 * Shows a list entry's picture, small, where a tooltip would show when the pointer rests on the
 * entry. The thumbnail is made off the UI thread the first time and kept; it shows once made if
 * the pointer is still there. Any key, click, wheel or leaving the entry hides it.
 */
class ThumbnailTips : public QObject
{
    Q_OBJECT
public:
    using SourceOf = std::function<ThumbnailMaker::Source(int row)>;

    /** Owned by list. */
    ThumbnailTips(QListWidget *list, SourceOf sourceOf);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFor(int row, QPoint globalPos);
    void hide();

    QListWidget *m_list;
    SourceOf m_sourceOf;
    ThumbnailMaker m_maker;
    QPointer<QLabel> m_tip;
    int m_row = -1;    // the entry the tip is for
    QString m_awaited; // the key of a thumbnail still being made for it
    QPoint m_at;
};

} // namespace mimora
