#pragma once

#include <QByteArray>
#include <QLatin1StringView>

namespace mimora {

/**
 * A small mark of ours, listed first among what a copy offers: xfce4-clipman keeps a copy of
 * every format offered and gives all back when the program exits, all but the first one listed.
 */
inline constexpr QLatin1StringView kClipboardMark("application/x-mimora-copy");

/** What the mark holds. */
inline QByteArray ClipboardMarkData()
{
    return QByteArrayLiteral("Mimora");
}

} // namespace mimora
