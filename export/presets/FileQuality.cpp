/*
 * Scores how closely an encoded file matches a sequence of reference frames, as PSNR in decibels.
 * FilePsnr decodes the file from memory, steps through the references in time, and compares each
 * with the file frame on show at that reference's midpoint. Content cuts that frame down to the
 * fitted picture and scales it to the reference's size, and SquaredError sums the RGB differences.
 */
#include "export/presets/FileQuality.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cmath>

namespace mimora {

namespace {

// The picture inside a file frame, scaled to the reference's size.
QImage Content(const QImage &frame, QSize fitted, QSize reference)
{
    // The fitted picture is centred in the frame: a 240 × 160 picture in a 240 × 240 frame starts
    // at (0, 40).
    const QRect inside(
        QPoint((frame.width() - fitted.width()) / 2, (frame.height() - fitted.height()) / 2),
        fitted);
    QImage picture =
        (inside == frame.rect() ? frame : frame.copy(inside)).convertToFormat(QImage::Format_RGB32);
    if (picture.size() != reference)
        picture = picture.scaled(reference, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

double SquaredError(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        qint64 row = 0;
        for (int x = 0; x < a.width(); ++x) {
            const int dr = qRed(ra[x]) - qRed(rb[x]);
            const int dg = qGreen(ra[x]) - qGreen(rb[x]);
            const int db = qBlue(ra[x]) - qBlue(rb[x]);
            row += dr * dr + dg * dg + db * db;
        }
        sum += double(row);
    }
    return sum;
}

} // namespace

double FilePsnr(const QByteArray &file, const QByteArray &format, QSize fileFitted,
                const std::function<std::optional<PictureFrame>()> &nextReference)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage shown;
    qint64 shownUntil = 0; // ms from the start
    qint64 now = 0;
    bool more = true;
    double error = 0;
    double samples = 0;
    while (std::optional<PictureFrame> reference = nextReference()) {
        const QImage target = reference->image.convertToFormat(QImage::Format_RGB32);
        // A negative delay counts as 0; a 100 ms reference starting at 300 ms is judged at 350 ms.
        const qint64 middle = now + std::max(reference->delayMs, 0) / 2;
        while (more && (shown.isNull() || shownUntil <= middle)) {
            QImage frame;
            if (!reader.read(&frame)) {
                more = false;
                break;
            }
            const int delay = reader.nextImageDelay();
            // A still, or a frame without a delay, stays.
            shownUntil = delay > 0 ? shownUntil + delay : LLONG_MAX;
            shown = Content(frame, fileFitted, target.size());
        }
        // With no decodable frame to compare, the file scores 0.
        if (shown.isNull())
            return 0;
        error += SquaredError(shown, target);
        samples += 3.0 * target.width() * target.height();
        now += std::max(reference->delayMs, 0);
    }
    if (samples == 0)
        return 0;
    if (error == 0)
        return 100;
    // Example: a mean squared error per sample of 65.025 gives 10 · log10(65025 / 65.025) = 30 dB.
    return 10.0 * std::log10(255.0 * 255.0 * samples / error);
}

} // namespace mimora
