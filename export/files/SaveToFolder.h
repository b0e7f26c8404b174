#pragma once

#include "export/files/FolderFile.h"
#include "export/still/StripSource.h"

#include <QDateTime>

namespace mimora {

/**
 * Saves the picture as a JPEG (see JpegWriter) named DateTimeText(when) + ".jpg" in
 * folder. An existing file is never replaced: the name then gets " (2)", " (3)", ...
 * before ".jpg". Written as WriteFolderFile writes, so a failure (empty picture, missing or
 * read-only folder, full disk, ...) and even a crash or kill leave nothing behind.
 */
SaveResult SaveToFolder(StripSource &source, const QString &folder, const QDateTime &when,
                        TemporaryFile temporaryFile = TemporaryFile::Unnamed);

} // namespace mimora
