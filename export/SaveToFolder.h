#pragma once

#include "export/StripSource.h"

#include <QDateTime>
#include <QString>

namespace mimora {

/** What a save did. */
struct SaveResult
{
    bool ok = false;
    /** The file written, when ok. */
    QString filePath;
    /**
     * Why nothing was saved, when not ok: the path concerned and the reason, for logs (the
     * window words its own message).
     */
    QString error;
};

/** How the file is written before it gets its name. */
enum class TemporaryFile
{
    Unnamed, // O_TMPFILE, falling back to Named where the file system has no unnamed files
    Named    // under a hidden name, renamed when complete
};

/**
 * Saves the picture as a JPEG (see JpegWriter) named DateTimeText(when) + ".jpg" in
 * folder. An existing file is never replaced: the name then gets " (2)", " (3)", ...
 * before ".jpg". The file is written without a name (O_TMPFILE) in the same folder and
 * linked to its name only when complete and synced, so a failure (empty picture, missing
 * or read-only folder, full disk, ...) and even a crash or kill leave nothing behind.
 * Where the file system has no unnamed files, it is written under a hidden temporary
 * name and renamed when complete. The new file's mode is 0666 less the umask.
 */
SaveResult SaveToFolder(StripSource &source, const QString &folder, const QDateTime &when,
                        TemporaryFile temporaryFile = TemporaryFile::Unnamed);

} // namespace mimora
