/*
 * Builds a snapshot's comparable key from the canvas frame's cache key and plain copies of every
 * other input. It adds one entry per caption in back-to-front order, so reordering captions
 * changes the key.
 */
#include "export/still/SnapshotKey.h"

namespace mimora {

SnapshotKey KeyOf(const PictureSnapshot &snapshot)
{
    const CanvasPicture &canvas = snapshot.canvas;
    SnapshotKey key;
    key.frame = canvas.frame.cacheKey();
    key.size = canvas.size;
    key.stretched = canvas.stretched;
    key.background = canvas.background;
    key.band = canvas.band;
    key.dpiX = snapshot.dpiX;
    key.dpiY = snapshot.dpiY;
    for (const PlacedCaption &placed : snapshot.captions) {
        const CaptionLook &look = placed.picture.look;
        key.captions.append(
            {look.text, look.font, look.colour, look.effects, placed.picture.box, placed.at});
    }
    return key;
}

} // namespace mimora
