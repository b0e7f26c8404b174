#pragma once

#include "export/DragOutFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <future>

class QMimeData;

namespace mimora {

/**
 * The finished picture as a drag carries it out: PNG data and a file holding the same bytes,
 * both exactly the pixels copy puts on the clipboard. The PNG is encoded once per picture
 * shown, on another thread from the moment the drag starts, so the drag starts at once; a
 * receiver asking for it at the drop waits for what is left. A drag of the picture the last
 * drag showed reuses its PNG and its file.
 */
class DragOutPicture
{
public:
    /** Files go to folder (see DragOutFiles), made at the first drop that asks for a file. */
    explicit DragOutPicture(QString folder);
    DragOutPicture(const DragOutPicture &) = delete;
    DragOutPicture &operator=(const DragOutPicture &) = delete;

    /**
     * Makes capture (see CaptureFormat.h) the picture dragged; when is the time its file is
     * named after. Returns false, keeping nothing, for a capture that holds no picture.
     */
    bool prepare(const QByteArray &capture, const QDateTime &when);

    /**
     * The picture prepared, made to fit side × side (never enlarged), for the pointer to carry;
     * cheap at any size. Null before a prepare().
     */
    QImage preview(int side) const;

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
    DragOutFiles m_files;
    QByteArray m_capture;
    QDateTime m_when;
    std::shared_future<QByteArray> m_png;
    QString m_file;
};

} // namespace mimora
