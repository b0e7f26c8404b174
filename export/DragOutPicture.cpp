#include "export/DragOutPicture.h"

#include "export/CaptureFormat.h"
#include "export/DragOutData.h"
#include "export/EncodePng.h"

#include <QThreadPool>

#include <memory>

namespace mimora {

namespace {

// Every pixel from one point of the capture, so the cost follows the size asked for, not the
// picture's; the result is then smoothed down to side, which blends those samples.
QImage SampledPreview(const QImage &view, int side)
{
    constexpr int kSamplesPerPixel = 4;
    const QSize sampled = view.size().boundedTo(
        view.size().scaled(side * kSamplesPerPixel, side * kSamplesPerPixel, Qt::KeepAspectRatio));
    QImage image(sampled.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The view is upside down.
        const uchar *row =
            view.constScanLine(view.height() - 1 - int(qint64(y) * view.height() / image.height()));
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uchar *pixel = row + 3 * (qint64(x) * view.width() / image.width());
            out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    if (image.width() <= side && image.height() <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

DragOutPicture::DragOutPicture(QString folder) : m_files(std::move(folder)) {}

bool DragOutPicture::prepare(const QByteArray &capture, const QDateTime &when)
{
    // The same pixels as last time: their PNG and file are already there.
    if (m_png.valid() && capture == m_capture)
        return true;
    if (CaptureView(capture).isNull())
        return false;
    m_capture = capture;
    m_when = when;
    m_file.clear();
    // Decoded and encoded by the task, which holds its own reference to the capture's bytes
    // and its own promise: a new picture never waits for the old one's encoding.
    auto promise = std::make_shared<std::promise<QByteArray>>();
    m_png = promise->get_future().share();
    QThreadPool::globalInstance()->start(
        [promise, capture] { promise->set_value(EncodePngQuickly(DecodeCapture(capture))); });
    return true;
}

QImage DragOutPicture::preview(int side) const
{
    const QImage view = CaptureView(m_capture);
    return view.isNull() ? QImage() : SampledPreview(view, side);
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
