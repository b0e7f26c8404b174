#pragma once

#include "canvas/ImageData.h"
#include "history/session/SessionRecord.h"

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace mimora {

/** Where compositions are kept: $XDG_STATE_HOME/mimora, else ~/.local/state/mimora. */
QString SessionFolderPath();

/** Pictures up to this size are kept as bytes beside the state, larger ones by their file. */
inline constexpr qint64 kStorePicturesUpTo = qint64(8) << 20;

/**
 * This program's own place in the session folder: a state file, the picture it needs kept, and
 * a lock held from the first write until the object ends, so that a program started meanwhile
 * neither offers nor removes it. Nothing is created before the first write. Used from one
 * thread at a time.
 */
class SessionSlot
{
public:
    explicit SessionSlot(QString folder, qint64 storeUpTo = kStorePicturesUpTo);
    ~SessionSlot();
    SessionSlot(const SessionSlot &) = delete;
    SessionSlot &operator=(const SessionSlot &) = delete;

    /**
     * Writes record (its source is worked out here) with picture, each file replaced whole:
     * the picture only when it is to be kept as bytes and differs from the one kept. A picture
     * whose file still holds the same bytes is kept by reference when large. False, with the
     * reason, when a file could not be written.
     */
    bool write(SessionRecord record, const ImageData &picture, QString *problem = nullptr);

    /** The slot's name: its files are name.json, name-DIGEST.picture and name.lock. */
    const QString &name() const { return m_name; }

private:
    PictureSource sourceOf(const SessionRecord &record, const ImageData &picture);

    QString m_folder;
    QString m_name;
    qint64 m_storeUpTo;
    std::unique_ptr<QLockFile> m_lock;
    ImageData m_stored; // the picture kept beside the state, shared
    QByteArray m_storedDigest;
};

/** A composition left by a program that has ended, with its picture's bytes. */
struct KeptSession
{
    SessionRecord record; ///< record.field.canvas holds the picture and its file
    QString name;
};

/**
 * The newest composition in folder that no running program holds and whose picture can be
 * brought back (a file that changed or is gone cannot). Every state passed over on the way
 * (damaged, foreign, its picture lost) is told through complain, one line each; those and the
 * older free states are removed, except states of another version. templatePicture gives a
 * built-in template's bytes, empty for a row that does not exist. Reads files: not for the UI
 * thread.
 */
std::optional<KeptSession> TakeLastSession(const QString &folder, const QString &ownName,
                                           const std::function<QByteArray(int)> &templatePicture,
                                           const std::function<void(const QString &)> &complain);

} // namespace mimora
