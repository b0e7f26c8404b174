#pragma once

#include <QString>

namespace mimora {

/**
 * The letters a name is found by when typed: each Chinese character gives the first letter of
 * its pinyin (熊猫头1 gives "xmt1"), Latin letters and digits stay, lower case; anything else is
 * left out. The pinyin comes from the Chinese collation of the ICU library Qt is built with,
 * which orders characters by their pinyin (one reading for characters with several); where the
 * collation is not at hand, Chinese characters give nothing.
 */
QString PinyinInitials(const QString &name);

/**
 * Whether a list entry is shown for what has been typed: an empty query shows all; otherwise
 * the name contains the query, ignoring case, or the name's initials do.
 */
bool MatchesFilter(const QString &name, const QString &initials, const QString &query);

} // namespace mimora
