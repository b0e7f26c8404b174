#include "export/animation/DragOutAnimation.h"

#include "export/DragOutData.h"
#include "export/animation/AnimationFiles.h"

#include <QThreadPool>

namespace mimora {

namespace {

// Larger canvases are dragged without a picture under the pointer: rendering one would hold
// the drag's start.
constexpr qint64 kMaxPreviewPixels = qint64(4096) * 4096;

} // namespace

DragOutAnimation::DragOutAnimation(QString folder) : m_files(std::move(folder)) {}

DragOutAnimation::~DragOutAnimation()
{
    if (m_gif.valid())
        m_gif.wait();
}

bool DragOutAnimation::prepare(AnimationSnapshot snapshot, const QDateTime &when)
{
    const QSize size = snapshot.shown.size();
    if (size.isEmpty())
        return false;
    m_preview = QImage();
    if (qint64(size.width()) * size.height() <= kMaxPreviewPixels)
        m_preview = SnapshotFrames(AnimationSnapshot{snapshot.shown, {}})->next()->image;
    m_when = when;
    m_file.clear();
    // Each drag has its own promise: a new drag never waits for the old one's encoding.
    auto promise = std::make_shared<std::promise<QByteArray>>();
    m_gif = promise->get_future().share();
    QThreadPool::globalInstance()->start([promise, snapshot = std::move(snapshot)] {
        AnimationExportControl control;
        promise->set_value(EncodeGif(snapshot, control).bytes);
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
