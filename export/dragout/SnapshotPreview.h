#pragma once

#include "export/still/PictureSnapshot.h"

#include <QImage>

namespace mimora {

/**
 * The snapshot made to fit side × side (never enlarged), as a strip would paint it, for the
 * pointer to carry in a drag. Its cost follows side, not the picture's size. Null for an empty
 * snapshot.
 */
QImage SnapshotPreview(const PictureSnapshot &snapshot, int side);

} // namespace mimora
