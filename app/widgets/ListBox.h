#pragma once

#include <QListWidget>

class QLabel;

namespace mimora {

/**
 * A single-selection list box. itemChosen() is raised when the user selects an
 * item with the left button or the keyboard, after the selection has moved, and
 * also by clicking the item already selected; setSelection() from code is
 * silent. Once a row is selected, no user action leaves the list without one.
 *
 * Typing while the list has the focus filters it: only the rows whose text, or its pinyin
 * initials, contain what was typed stay shown (row numbers do not change), and a line at the
 * list's foot shows the filter. Backspace takes a character back; clearFilter() ends it. The
 * first arrow key or Return after filtering chooses the highlighted match.
 */
class ListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    /** The selected index, or -1. */
    int selection() const;
    void setSelection(int index);

    /** Replaces the items; each is 5 px taller than the font's normal item height. */
    void setItems(const QStringList &texts);
    /** Adds, renames and removes single items, silently like setItems. */
    void appendItem(const QString &text);
    void setItemText(int index, const QString &text);
    void removeItem(int index);

    const QString &filter() const { return m_filter; }
    /** Shows every row again; false when there was no filter to clear. */
    bool clearFilter();

signals:
    void itemChosen();
    /** The filter changed; shown is the number of rows it leaves. */
    void filterChanged(const QString &filter, int shown);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void reportSelection();
    void addItem(const QString &text);
    void setFilter(const QString &filter);
    static bool matchesFilter(QListWidgetItem *entry, const QString &filter);
    bool chooseHighlightedMatch();
    void placeFilterLine();

    bool m_writing = false; // a write from code, which raises nothing
    QString m_filter;
    QLabel *m_filterLine = nullptr; // made when first needed, so an unfiltered list is as it was
};

} // namespace mimora
