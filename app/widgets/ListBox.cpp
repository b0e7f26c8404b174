#include "app/widgets/ListBox.h"

#include "canvas/library/NameFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace mimora {

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // Typed text, Chinese from an input method too, goes into the filter.
    setAttribute(Qt::WA_InputMethodEnabled);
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
    for (const QString &text : texts)
        addItem(text);
    if (!m_filter.isEmpty())
        setFilter(m_filter);
}

void ListBox::addItem(const QString &text)
{
    // Only the height is ours; a list row spans the list's width whatever the hint says,
    // and measuring every text here would shape them all before the first frame.
    auto *item = new QListWidgetItem(text, this);
    item->setSizeHint(QSize(1, fontMetrics().height() + 5));
}

bool ListBox::matchesFilter(QListWidgetItem *entry, const QString &filter)
{
    if (filter.isEmpty())
        return true;
    // Worked out when first filtered: opening the Chinese collation costs start-up nothing.
    QVariant initials = entry->data(Qt::UserRole);
    if (!initials.isValid()) {
        initials = PinyinInitials(entry->text());
        entry->setData(Qt::UserRole, initials);
    }
    return MatchesFilter(entry->text(), initials.toString(), filter);
}

void ListBox::appendItem(const QString &text)
{
    const QSignalBlocker silent(this);
    const QScopedValueRollback writing(m_writing, true);
    addItem(text);
    setRowHidden(count() - 1, !matchesFilter(item(count() - 1), m_filter));
}

void ListBox::setItemText(int index, const QString &text)
{
    if (QListWidgetItem *entry = item(index)) {
        entry->setText(text);
        entry->setData(Qt::UserRole, QVariant());
        setRowHidden(index, !matchesFilter(entry, m_filter));
    }
}

void ListBox::removeItem(int index)
{
    const QSignalBlocker silent(this);
    const QScopedValueRollback writing(m_writing, true);
    delete takeItem(index);
}

bool ListBox::clearFilter()
{
    if (m_filter.isEmpty())
        return false;
    setFilter({});
    return true;
}

void ListBox::setFilter(const QString &filter)
{
    m_filter = filter;
    int shown = 0;
    int first = -1;
    for (int i = 0; i < count(); ++i) {
        const bool match = matchesFilter(item(i), filter);
        setRowHidden(i, !match);
        if (match && first < 0)
            first = i;
        shown += match;
    }
    const int selected = selection();
    if (selected >= 0 && !isRowHidden(selected)) {
        const QScopedValueRollback writing(m_writing, true);
        setCurrentRow(selected);
        scrollToItem(item(selected));
    } else if (first >= 0 && !filter.isEmpty()) {
        // Highlighted, not chosen: the canvas changes only when the person says so.
        const QScopedValueRollback writing(m_writing, true);
        selectionModel()->setCurrentIndex(model()->index(first, 0), QItemSelectionModel::NoUpdate);
        scrollToItem(item(first));
    }
    if (!filter.isEmpty() && !m_filterLine) {
        m_filterLine = new QLabel(this);
        m_filterLine->setAutoFillBackground(true);
        m_filterLine->setForegroundRole(QPalette::ToolTipText);
        m_filterLine->setBackgroundRole(QPalette::ToolTipBase);
        m_filterLine->setContentsMargins(3, 1, 3, 1);
    }
    if (m_filterLine) {
        m_filterLine->setText(shown > 0 ? QStringLiteral("筛选：%1").arg(filter)
                                        : QStringLiteral("筛选：%1（无）").arg(filter));
        m_filterLine->setVisible(!filter.isEmpty());
        placeFilterLine();
    }
    emit filterChanged(filter, shown);
}

bool ListBox::chooseHighlightedMatch()
{
    const int current = currentRow();
    if (current < 0 || isRowHidden(current) || current == selection())
        return false;
    setCurrentRow(current); // selects it, which chooses it
    return true;
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    const bool commandHeld =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = event->text();
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!m_filter.isEmpty() && !commandHeld) {
            setFilter(m_filter.chopped(1));
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (chooseHighlightedMatch())
            return;
        break;
    default:
        // Space keeps its own meaning until a filter has begun (names may hold spaces).
        if (!commandHeld && !text.isEmpty() && text.at(0).isPrint() &&
            (text != QStringLiteral(" ") || !m_filter.isEmpty())) {
            setFilter(m_filter + text);
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

void ListBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty())
        setFilter(m_filter + event->commitString());
    event->accept();
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    placeFilterLine();
}

void ListBox::placeFilterLine()
{
    if (m_filterLine) {
        const int height = m_filterLine->sizeHint().height();
        const QRect inside = contentsRect();
        m_filterLine->setGeometry(inside.left(), inside.bottom() + 1 - height, inside.width(),
                                  height);
    }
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
