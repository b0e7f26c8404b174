#pragma once

#include "caption/CaptionValue.h"
#include "caption/layout/CaptionUnits.h"

#include <QList>
#include <QObject>

namespace mimora {

/**
 * The captions, in the order they were added (the last lies in front), and which one the
 * controls show. Never empty: the first entry is the window's own caption and the last one
 * left cannot be removed. Every change is announced; views and controls follow the signals.
 */
class CaptionList : public QObject
{
    Q_OBJECT
public:
    explicit CaptionList(const CaptionValue &first, QObject *parent = nullptr);

    int count() const { return int(m_values.size()); }
    const QList<CaptionValue> &values() const { return m_values; }
    const CaptionValue &at(int index) const { return m_values.at(index); }
    int selected() const { return m_selected; }
    const CaptionValue &selectedValue() const { return at(m_selected); }

    /** Appends value in front of the others and selects it; returns its index. */
    int add(const CaptionValue &value);
    /** Removes the entry; false for an index out of range or the only entry. */
    bool remove(int index);
    /** Selects index; out of range is ignored. */
    void select(int index);
    /** Announces the selection again: the selected entry changed as a whole, not by a control. */
    void announceSelection() { emit selectionChanged(m_selected); }
    /** Replaces an entry; announced only when something changed. */
    void set(int index, const CaptionValue &value);

    /**
     * Makes the list values (not empty) with selected selected, through the announced changes:
     * entries set in place, the surplus removed from the end, the missing added.
     */
    void assign(const QList<CaptionValue> &values, int selected);

    /** The unit the controls count the captions' sizes in. */
    const CaptionUnits &units() const { return m_units; }
    void setUnits(const CaptionUnits &units) { m_units = units; }
    /**
     * Counts in units from now on, every caption kept as big and as far from origin (the
     * canvas's corner) in them as it was in the units before.
     */
    void changeUnits(const CaptionUnits &units, QPoint origin);

    /** Changes the selected entry in place through change(CaptionValue &). */
    template <typename Change> void editSelected(Change change)
    {
        CaptionValue value = selectedValue();
        change(value);
        set(m_selected, value);
    }

signals:
    /** A new entry at index; selectionChanged follows. */
    void added(int index);
    /** The entry at index is gone and later ones moved down by one. */
    void removed(int index);
    void changed(int index);
    void selectionChanged(int index);

private:
    QList<CaptionValue> m_values;
    int m_selected = 0;
    CaptionUnits m_units;
};

} // namespace mimora
