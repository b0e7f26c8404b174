#pragma once

#include "export/dragout/DragOutFile.h"
#include "export/still/PictureSnapshot.h"
#include "export/still/SnapshotKey.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <optional>

class QMimeData;

namespace mimora {

/**
 * The finished picture as a drag carries it out: PNG data and a file holding the same bytes,
 * both exactly the pixels copy puts on the clipboard. The picture is painted from its snapshot
 * and encoded on another thread from the moment the drag starts, so the drag starts at once; a
 * receiver asking for it at the drop waits for what is left. A drag of the picture the last
 * drag showed, unchanged, reuses its PNG and its file.
 */
class DragOutPicture
{
public:
    /** Files go to folder (see DragOutFiles), made at the first drop that asks for a file. */
    explicit DragOutPicture(QString folder);
    /** An encoding still running ends at its next strip; it does not wait for it. */
    ~DragOutPicture();
    DragOutPicture(const DragOutPicture &) = delete;
    DragOutPicture &operator=(const DragOutPicture &) = delete;

    /**
     * Makes snapshot the picture dragged; when is the time its file is named after. Cheap: the
     * painting and encoding start on another thread, and only when the picture differs from
     * the last one prepared. Returns false, keeping nothing, for an empty picture or one larger
     * than a copy takes (kMaxCapturePixels).
     */
    bool prepare(PictureSnapshot snapshot, const QDateTime &when);

    /** The PNG of the picture prepared, waiting for its encoding; empty when it failed. */
    QByteArray png() const;

    /** A file holding png(), written at the first call for each picture; empty on failure. */
    QString file();

    /**
     * Data for a QDrag: "image/png" and "text/uri-list" (the file), read from this object when
     * the receiver asks, so this object must outlive it.
     */
    QMimeData *offer();

private:
    bool holdsEncodingOf(const SnapshotKey &key) const;

    DragOutFiles m_files;
    std::optional<SnapshotKey> m_key;
    QDateTime m_when;
    std::shared_future<QByteArray> m_png;
    std::shared_ptr<std::atomic<bool>> m_cancel; // the running encoding's
    QString m_file;
};

} // namespace mimora
