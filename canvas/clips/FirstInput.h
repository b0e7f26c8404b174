#pragma once

#include "canvas/loading/LoadedPicture.h"

#include <QByteArray>
#include <QList>

#include <atomic>

namespace mimora {

/**
 * The first of nativePaths that holds a readable picture or video: a picture decoded, a video
 * probed for the clip dialog (LoadResult::video). When none does, the problem says why where a
 * person would wonder: a video that does not decode, or a file named like a video that is none.
 * Blocks: call it on a worker.
 */
LoadResult LoadFirstPictureOrVideo(const QList<QByteArray> &nativePaths,
                                   const std::atomic_bool &cancelled);

} // namespace mimora
