#include "export/dragout/DragOutPicture.h"

#include "export/dragout/DragOutData.h"
#include "export/still/CaptureFormat.h"
#include "export/still/EncodePng.h"
#include "export/still/SnapshotStripSource.h"
#include "threads/HandOver.h"

#include <QThreadPool>

#include <chrono>
#include <memory>

namespace mimora {

namespace {

// Hands out a snapshot's strips until cancelled; then a null strip ends the encoding.
class CancellableStrips : public StripSource
{
public:
    CancellableStrips(PictureSnapshot snapshot, std::shared_ptr<const std::atomic<bool>> cancel)
        : m_picture(std::move(snapshot)), m_cancel(std::move(cancel))
    {}

    QSize size() const override { return m_picture.size(); }
    QImage renderStrip(int top, int rows) override
    {
        return m_cancel->load(std::memory_order_relaxed) ? QImage()
                                                         : m_picture.renderStrip(top, rows);
    }

private:
    SnapshotStripSource m_picture;
    std::shared_ptr<const std::atomic<bool>> m_cancel;
};

} // namespace

DragOutPicture::DragOutPicture(QString folder) : m_files(std::move(folder)) {}

DragOutPicture::~DragOutPicture()
{
    if (m_cancel)
        m_cancel->store(true);
}

bool DragOutPicture::holdsEncodingOf(const SnapshotKey &key) const
{
    if (!m_png.valid() || m_key != key)
        return false;
    // A failed encoding is tried again.
    using namespace std::chrono_literals;
    return m_png.wait_for(0s) != std::future_status::ready || !m_png.get().isEmpty();
}

bool DragOutPicture::prepare(PictureSnapshot snapshot, const QDateTime &when)
{
    const QSize size = snapshot.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxCapturePixels)
        return false;
    SnapshotKey key = KeyOf(snapshot);
    // The same picture as last time: its PNG and file are already there, or on their way.
    if (holdsEncodingOf(key))
        return true;
    // Nobody asks for the last picture any more: its drag has ended.
    if (m_cancel)
        m_cancel->store(true);
    m_key = std::move(key);
    m_when = when;
    m_file.clear();
    // Painted and encoded by the task, which holds the snapshot and its own promise: a new
    // picture never waits for the old one's encoding.
    auto promise = std::make_shared<std::promise<QByteArray>>();
    m_png = promise->get_future().share();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    auto strips = std::make_shared<CancellableStrips>(std::move(snapshot), m_cancel);
    StartOnPool(*QThreadPool::globalInstance(),
                [promise, strips] { promise->set_value(EncodePngQuickly(*strips)); });
    return true;
}

QByteArray DragOutPicture::png() const
{
    return m_png.valid() ? m_png.get() : QByteArray();
}

QString DragOutPicture::file()
{
    if (m_file.isEmpty() || !m_files.holds(m_file))
        m_file = m_files.write(png(), m_when);
    return m_file;
}

QMimeData *DragOutPicture::offer()
{
    // Asked for when the receiver wants it: the encoding is waited for only then.
    return new DragOutData(
        QStringLiteral("image/png"), [this] { return png(); }, [this] { return file(); });
}

} // namespace mimora
