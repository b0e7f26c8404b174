#include "app/widgets/ListBox.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace mimora {

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // The choice is the selection, so it is reported once the selection has moved: a press
    // moves the current row first, when the old row is still the selected one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListBox::reportSelection);
}

int ListBox::selection() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::setSelection(int index)
{
    const QSignalBlocker silent(this);
    const QScopedValueRollback writing(m_writing, true);
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
}

void ListBox::setItems(const QStringList &texts)
{
    const QSignalBlocker silent(this);
    const QScopedValueRollback writing(m_writing, true);
    clear();
    // Only the height is ours; a list row spans the list's width whatever the hint says,
    // and measuring every text here would shape them all before the first frame.
    const QSize size(1, fontMetrics().height() + 5);
    for (const QString &text : texts)
        (new QListWidgetItem(text, this))->setSizeHint(size);
}

void ListBox::reportSelection()
{
    if (!m_writing && selection() >= 0)
        emit itemChosen();
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    // Only the left button chooses; a right click leaves the selection as it is.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int before = selection();
    QListWidget::mousePressEvent(event);
    // Choosing the item that is already selected moves no selection but is still a choice.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && hit.row() == before && selection() == before)
        emit itemChosen();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index,
                                                              const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // One row stays selected: Ctrl+click or Ctrl+Space on it would toggle it off.
    if (command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return index.isValid() ? QItemSelectionModel::ClearAndSelect
                               : QItemSelectionModel::NoUpdate;
    return command;
}

} // namespace mimora
