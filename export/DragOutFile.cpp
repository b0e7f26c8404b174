/*
 * Keeps dragged-out pictures in an owner-only "drag" folder under the cache. Each PNG goes into a
 * fresh subfolder of its own, named after a time, and old entries are deleted by their
 * modification time.
 */
#include "export/DragOutFile.h"

#include "export/DateTimeText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace mimora {

QString DragOutFolderPath()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/drag");
}

QString DragOutFolder()
{
    const QString folder = DragOutFolderPath();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    // Other users have no business reading what this user dragged out.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString WriteDragOutFile(const QString &folder, const QByteArray &png, const QDateTime &when)
{
    if (folder.isEmpty() || png.isEmpty())
        return {};
    // A random subfolder per drag lets two drags in the same second share a file name. It is kept
    // only after the commit succeeds; otherwise its destructor removes it.
    QTemporaryDir own(folder + QStringLiteral("/XXXXXX"));
    if (!own.isValid())
        return {};
    const QString path = own.filePath(DateTimeText(when) + QStringLiteral(".png"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return {};
    own.setAutoRemove(false);
    return path;
}

void CleanDragOutFolder(const QString &folder, const QDateTime &now, qint64 maxAgeSeconds)
{
    if (folder.isEmpty())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        // Entries dated after now give a negative secsTo and stay. With maxAgeSeconds 600, an
        // entry 599 seconds old stays and one 600 seconds old goes.
        if (entry.lastModified().secsTo(now) < maxAgeSeconds)
            continue;
        // A symlink to a directory is removed as a link, never followed.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace mimora
