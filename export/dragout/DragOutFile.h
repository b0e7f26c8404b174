#pragma once

#include "export/files/PrivateFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <deque>

namespace mimora {

/**
 * Where the files of pictures dragged out are kept: "drag" in the user's cache folder for this
 * program. Empty when there is no cache folder.
 */
QString DragOutFolderPath();

/**
 * Whether name is one DragOutFiles gives a file: DateTimeText, perhaps " (N)", then ".png" or
 * ".gif".
 */
bool IsDragOutFileName(const QString &name);

/**
 * The files of pictures dragged out, in a folder of this user's alone (see PrivateFolder::Make;
 * made at the first write). Of the files this object wrote, only the newest few are kept: at
 * most maxFiles, together at most maxBytes (the newest is always kept); older ones are removed
 * as new ones come, so a long session does not fill the disk.
 */
class DragOutFiles
{
public:
    static constexpr int kMaxFiles = 4;
    static constexpr qint64 kMaxBytes = qint64(256) << 20;

    explicit DragOutFiles(QString folder, int maxFiles = kMaxFiles, qint64 maxBytes = kMaxBytes);

    /**
     * Writes bytes as DateTimeText(when) + extension (" (2)" before it, ... when taken), so that
     * a receiver that keeps the name (a file manager) gets a readable one. Returns the file's
     * path, or an empty string when nothing could be written.
     */
    QString write(const QByteArray &bytes, const QDateTime &when,
                  const QString &extension = QStringLiteral(".png"));

    /** Whether path is a file this object wrote and still keeps. */
    bool holds(const QString &path) const;

    /** The folder in use; empty before the first write, or when none could be made. */
    QString folder() const { return m_folder.path(); }

private:
    struct Written
    {
        QByteArray name;
        qint64 size = 0;
    };

    void keepNewest();

    QString m_preferred;
    int m_maxFiles;
    qint64 m_maxBytes;
    PrivateFolder m_folder;
    std::deque<Written> m_written; // oldest first
};

/**
 * Removes what earlier runs left in folder: files named as DragOutFiles names them, owned by
 * this user, last changed at least maxAgeSeconds before now. Younger files may still be read by
 * a receiver (or belong to another running copy). Does nothing unless folder is a private
 * folder of this user; removes no folder, follows no symbolic link.
 */
void CleanDragOutFolder(const QString &folder, const QDateTime &now, qint64 maxAgeSeconds);

} // namespace mimora
