#pragma once

#include "canvas/loading/LoadedPicture.h"
#include "canvas/paste/ClipboardSource.h"

#include <QStringList>

#include <atomic>

namespace mimora {

/** The type under which a clipboard lists files (one URL a line). */
inline const QString kUriListType = QStringLiteral("text/uri-list");

/** Whether a clipboard offering types holds anything a paste would try: files or picture data. */
bool OffersPicture(const QStringList &types);

/**
 * The local files of a text/uri-list as the file system names them, in their order; comments
 * and web links are left out.
 */
QList<QByteArray> UriListPaths(const QByteArray &uriList);

/**
 * What a paste shows, tried like a drop: the offered files first (the first readable one), else
 * the bytes of the one best picture type offered (OfferedPictureFormats), through the same
 * decoders and limits as a dropped file. Runs off the UI thread: the source may be slow. When
 * nothing came, the problem says why in words for a person (nothing readable, or the source
 * gave up).
 */
LoadResult PastedPicture(ClipboardSource &source, const std::atomic_bool &cancelled);

} // namespace mimora
