#include "export/dragout/DragOutAnimation.h"

#include "export/animation/AnimationFiles.h"
#include "export/dragout/DragOutData.h"
#include "threads/HandOver.h"

#include <QThreadPool>

namespace mimora {

namespace {

// Larger canvases are dragged without a picture under the pointer: rendering one would hold
// the drag's start.
constexpr qint64 kMaxPreviewPixels = qint64(2048) * 2048;

} // namespace

DragOutAnimation::DragOutAnimation(QString folder) : m_files(std::move(folder)) {}

DragOutAnimation::~DragOutAnimation()
{
    // Nobody can receive it any more.
    if (m_control)
        m_control->cancel();
    if (m_gif.valid())
        m_gif.wait();
}

bool DragOutAnimation::prepare(AnimationSnapshot snapshot, const QDateTime &when)
{
    const QSize size = snapshot.shown.size();
    if (size.isEmpty())
        return false;
    m_preview = QImage();
    if (qint64(size.width()) * size.height() <= kMaxPreviewPixels) {
        AnimationSnapshot still; // the frame shown, as a still
        still.shown = snapshot.shown;
        if (std::optional<PictureFrame> shown = SnapshotFrames(still)->next())
            m_preview = std::move(shown->image);
    }
    m_when = when;
    m_file.clear();
    // The drag before has ended: what it still encodes is of no use.
    if (m_control)
        m_control->cancel();
    m_control = std::make_shared<AnimationExportControl>();
    // Each drag has its own promise: a new drag never waits for the old one's encoding.
    auto promise = std::make_shared<std::promise<QByteArray>>();
    m_gif = promise->get_future().share();
    StartOnPool(*QThreadPool::globalInstance(),
                [promise, control = m_control, snapshot = std::move(snapshot)] {
                    promise->set_value(EncodeGif(snapshot, *control).bytes);
                });
    return true;
}

QImage DragOutAnimation::preview(int side) const
{
    if (m_preview.isNull())
        return {};
    return m_preview.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QByteArray DragOutAnimation::gif() const
{
    return m_gif.valid() ? m_gif.get() : QByteArray();
}

QString DragOutAnimation::file()
{
    if (m_file.isEmpty() || !m_files.holds(m_file))
        m_file = m_files.write(gif(), m_when, QStringLiteral(".gif"));
    return m_file;
}

QMimeData *DragOutAnimation::offer()
{
    return new DragOutData(
        QStringLiteral("image/gif"), [this] { return gif(); }, [this] { return file(); });
}

} // namespace mimora
