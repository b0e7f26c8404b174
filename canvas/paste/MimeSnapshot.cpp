/*
 * Copies an offer's type list and the bytes of at most two types, the URI list and the first
 * picture format, so a worker can read them later.
 */
#include "canvas/paste/MimeSnapshot.h"

#include "canvas/loading/DropRules.h"
#include "canvas/paste/PastedPicture.h"

#include <QMimeData>

namespace mimora {

MimeSnapshot::MimeSnapshot(const QMimeData *offer)
{
    if (!offer)
        return;
    m_types = offer->formats();
    for (const QString &type : {kUriListType, OfferedPictureFormats(m_types).value(0)}) {
        if (m_types.contains(type))
            m_bytes.insert(type, offer->data(type));
    }
}

std::optional<QByteArray> MimeSnapshot::bytes(const QString &type, qint64 maxBytes)
{
    const auto found = m_bytes.constFind(type);
    if (found == m_bytes.constEnd())
        return std::nullopt;
    // The TooLarge problem set here becomes the paste's message when no picture comes.
    if (found->size() > maxBytes) {
        m_problem = ClipboardProblem::TooLarge;
        return std::nullopt;
    }
    return *found;
}

} // namespace mimora
