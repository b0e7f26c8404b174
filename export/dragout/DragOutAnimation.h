#pragma once

#include "export/animation/AnimationExport.h"
#include "export/animation/AnimationSnapshot.h"
#include "export/dragout/DragOutFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <future>
#include <memory>

class QMimeData;

namespace mimora {

/**
 * An animation as a drag carries it out: a GIF of every frame with the captions, as data and
 * as a file (chat programs take GIFs as files). The GIF is encoded on another thread from the
 * moment the drag starts, so the drag starts at once; a receiver asking for it at the drop
 * waits for what is left.
 */
class DragOutAnimation
{
public:
    /** Files go to folder (see DragOutFiles), made at the first drop that asks for a file. */
    explicit DragOutAnimation(QString folder);
    DragOutAnimation(const DragOutAnimation &) = delete;
    DragOutAnimation &operator=(const DragOutAnimation &) = delete;
    /** Cancels an encoding still running, and waits for it to end. */
    ~DragOutAnimation();

    /**
     * Makes snapshot the animation dragged, starting its encoding; when is the time its file is
     * named after. Returns false, keeping nothing, for a snapshot that shows nothing.
     */
    bool prepare(AnimationSnapshot snapshot, const QDateTime &when);

    /** The frame shown at prepare(), made to fit side × side, for the pointer to carry. */
    QImage preview(int side) const;

    /** The GIF, waiting for its encoding; empty when it failed. */
    QByteArray gif() const;

    /** A file holding gif(), written at the first call for each animation; empty on failure. */
    QString file();

    /**
     * Data for a QDrag: "image/gif" and "text/uri-list" (the file), read from this object when
     * the receiver asks, so this object must outlive it.
     */
    QMimeData *offer();

private:
    DragOutFiles m_files;
    QImage m_preview;
    QDateTime m_when;
    std::shared_future<QByteArray> m_gif;
    std::shared_ptr<AnimationExportControl> m_control; // the running encoding's
    QString m_file;
};

} // namespace mimora
