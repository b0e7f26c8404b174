#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace mimora {

/**
 * Where the files of pictures dragged out are kept: "drag" in the user's cache folder for this
 * program. Empty when there is no cache folder.
 */
QString DragOutFolderPath();

/** DragOutFolderPath(), created private (mode 0700) when missing; empty when it cannot be. */
QString DragOutFolder();

/**
 * Writes png into a new folder of its own inside folder, as DateTimeText(when) + ".png", so
 * that a receiver that keeps the name (a file manager) gets a readable one and no two drags
 * clash. Returns the file's path, or an empty string when nothing could be written.
 */
QString WriteDragOutFile(const QString &folder, const QByteArray &png, const QDateTime &when);

/**
 * Removes what earlier drags left in folder, last changed at least maxAgeSeconds before now.
 * Younger entries may still be read by a receiver (or belong to another running copy).
 */
void CleanDragOutFolder(const QString &folder, const QDateTime &now, qint64 maxAgeSeconds);

} // namespace mimora
