#pragma once

#include "history/FieldState.h"

#include <QByteArray>
#include <QPoint>

namespace mimora {

/** Where the picture of a kept composition comes back from. */
struct PictureSource
{
    enum class Kind
    {
        Template, ///< one of the built-in templates, by its row
        File,     ///< the file it was read from, if that still holds the same bytes
        Stored,   ///< its bytes, kept once beside the state file
    };

    Kind kind = Kind::Stored;
    int templateIndex = -1;
    QByteArray path;     ///< the file's native path (File)
    qint64 size = 0;     ///< the picture's bytes
    qint64 modified = 0; ///< the file's modification time, ms since the epoch (File)
    QByteArray digest;   ///< SHA-256 of the file's first kHeadBytes (File), of all (Stored)

    bool operator==(const PictureSource &) const = default;
};

/** How much of a referenced file is hashed to tell that it still holds the same picture. */
inline constexpr qint64 kHeadBytes = 64 * 1024;

/**
 * A composition as the state file keeps it: the field's values without the picture's bytes,
 * where those come back from, and the view the person had.
 */
struct SessionRecord
{
    FieldState field; ///< field.canvas.picture stays empty in the record
    PictureSource source;
    double viewScale = 1;
    QPoint scroll;
    qint64 savedAt = 0; ///< ms since the epoch

    bool operator==(const SessionRecord &other) const
    {
        const FieldState &a = field;
        const FieldState &b = other.field;
        return a.canvas.rect == b.canvas.rect && a.canvas.band == b.canvas.band &&
               a.canvas.pictureSize == b.canvas.pictureSize &&
               a.canvas.timeline == b.canvas.timeline && a.captions == b.captions &&
               a.captionUnits == b.captionUnits && a.selectedCaption == b.selectedCaption &&
               a.templateSelection == b.templateSelection && a.controls == b.controls &&
               source == other.source && viewScale == other.viewScale && scroll == other.scroll &&
               savedAt == other.savedAt;
    }
};

} // namespace mimora
