#pragma once

#include <QFont>
#include <QStringList>

namespace mimora {

/**
 * A font as plain values, for whatever paints on another thread: copies of a QFont share one
 * private part whose font engines each thread fills in and swaps out unguarded, so a worker
 * makes its own QFont from these values and never shares the window's. Of pixelSize and
 * pointSize, as in QFont, the one that is not -1 applies; what is not described is the
 * application font's.
 */
struct FontDescription
{
    QStringList families;
    int pixelSize = -1;
    qreal pointSize = -1;
    int weight = QFont::Normal; ///< 1 … 1000
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int stretch = QFont::AnyStretch; ///< percent; AnyStretch: the face's own

    bool operator==(const FontDescription &) const = default;
};

/** What font asks for, as values. */
FontDescription DescribeFont(const QFont &font);

/** A QFont of the calling thread's own, asking for what description says. */
QFont MakeFont(const FontDescription &description);

} // namespace mimora
