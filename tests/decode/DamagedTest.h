#pragma once

#include <QObject>

namespace mimora {

/**
 * Damaged and unusual files that the decoding libraries show: each is shown as they show it,
 * and what they refuse stays refused.
 */
class DamagedTest : public QObject
{
    Q_OBJECT

private slots:
    void shownAsTheLibrariesShowThem_data();
    void shownAsTheLibrariesShowThem();
    void jpegCutShortShowsWhatItHolds();
};

} // namespace mimora
