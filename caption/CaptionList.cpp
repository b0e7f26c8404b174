/*
 * Keeps the caption values in order, together with the selected index. Each signal is emitted
 * after the state has changed, so a handler already reads the new list. assign and changeUnits
 * work only through set, add and remove, so views see every step.
 */
#include "caption/CaptionList.h"

#include <algorithm>
#include <utility>

namespace mimora {

CaptionList::CaptionList(const CaptionValue &first, QObject *parent)
    : QObject(parent), m_values{first}
{}

int CaptionList::add(const CaptionValue &value)
{
    m_values.append(value);
    const int index = count() - 1;
    emit added(index);
    select(index);
    return index;
}

bool CaptionList::remove(int index)
{
    // Refusing the last entry keeps the list from ever being empty.
    if (index < 0 || index >= count() || count() == 1)
        return false;
    m_values.removeAt(index);
    // The selection stays on its entry; a removed selection passes to the caption in front.
    const bool wasSelected = index == m_selected;
    // With three entries and index 1 selected, removing index 1 selects the new last index, 1.
    // Removing index 0 while index 2 is selected shifts the selection to 1 without announcing it.
    if (wasSelected)
        m_selected = count() - 1;
    else if (index < m_selected)
        --m_selected;
    emit removed(index);
    if (wasSelected)
        emit selectionChanged(m_selected);
    return true;
}

void CaptionList::assign(const QList<CaptionValue> &values, int selected)
{
    if (values.isEmpty())
        return;
    // set announces only the entries that actually differ.
    for (int i = 0; i < std::min(count(), int(values.size())); ++i)
        set(i, values.at(i));
    while (count() > values.size())
        remove(count() - 1);
    while (count() < values.size())
        add(values.at(count()));
    // Each add has selected the entry it added, so an out-of-range selected leaves the last entry
    // selected.
    select(selected);
}

void CaptionList::select(int index)
{
    if (index < 0 || index >= count() || index == m_selected)
        return;
    m_selected = index;
    emit selectionChanged(index);
}

void CaptionList::set(int index, const CaptionValue &value)
{
    if (index < 0 || index >= count() || m_values.at(index) == value)
        return;
    m_values[index] = value;
    emit changed(index);
}

void CaptionList::changeUnits(const CaptionUnits &units, QPoint origin)
{
    const CaptionUnits before = std::exchange(m_units, units);
    for (int i = 0; i < count(); ++i)
        set(i, CaptionInUnits(at(i), before, units, origin));
}

} // namespace mimora
