#pragma once

#include <QListWidget>

namespace mimora {

/**
 * A single-selection list box. itemChosen() is raised when the user selects an
 * item with the left button or the keyboard, after the selection has moved, and
 * also by clicking the item already selected; setSelection() from code is
 * silent. Once a row is selected, no user action leaves the list without one.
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

signals:
    void itemChosen();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void reportSelection();

    bool m_writing = false; // a write from code, which raises nothing
};

} // namespace mimora
